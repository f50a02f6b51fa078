#include "chartreadout.h"

#include "accessiblemenu.h"
#include "canvas.h"
#include "chartcopy.h"
#include "chartdescription.h"
#include "floatingtip.h"
#include "pathreading.h"
#include "pointerreading.h"
#include "startertable.h"
#include "startingpathlayer.h"
#include "windowprinter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>

#include <functional>

#include <new>

namespace chart {

namespace {

// The read-out sits below and to the right of the pointer's tip, clear of the cursor.
constexpr QPoint besidePointer(16, 20);

// Opened from the keyboard with the pointer elsewhere, the menu opens near the chart's corner.
constexpr QPoint insideCorner(16, 16);

// Watches every widget of the application for a context-menu request from the keyboard and hands
// it to `take`, which says whether it took it. Apart from the read-out's own watch on the canvas,
// so that the canvas's events are not looked at twice.
class KeyboardMenuRequests : public QObject {
public:
    KeyboardMenuRequests(QObject* owner, std::function<bool(QWidget&)> take)
        : QObject(owner)
        , take_(std::move(take)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu && watched->isWidgetType() &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
            take_(*static_cast<QWidget*>(watched)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QWidget&)> take_;
};

} // namespace

ChartReadout::ChartReadout(toolkit::Canvas& canvas)
    : QObject(&canvas)
    , canvas_(canvas)
    , tip_(new toolkit::FloatingTip(&canvas))
    , pathLayer_(new StartingPathLayer(canvas))
    , menu_(new QMenu(&canvas))
    , showPath_(new QAction(QStringLiteral("显示启动过程"), this))
    , closeDiagram_(new QAction(QStringLiteral("闭合启动图"), this))
    , sizing_(new QAction(QStringLiteral("启动器设计…"), this)) {
    tip_->setObjectName(QStringLiteral("CURVE_READOUT"));
    buildMenu();
    canvas_.setMouseTracking(true);
    canvas_.installEventFilter(this);

    showPath_->setCheckable(true);
    connect(showPath_, &QAction::toggled, this, [this](bool shown) {
        pathLayer_->setShown(shown);
        describePath(canvas_, pathLayer_->path());
        if (pointer_ && tip_->isVisible())
            showReadingAt(*pointer_);
    });
    // The menu is gone and the focus back in its field before the fields are written.
    connect(closeDiagram_, &QAction::triggered, this, &ChartReadout::closeDiagramChosen,
            Qt::QueuedConnection);
    connect(sizing_, &QAction::triggered, this, &ChartReadout::sizingChosen, Qt::QueuedConnection);

    // The keys people know for a context menu open the chart's when the pointer is over the chart
    // and the focused control's own elsewhere; F10 opens the chart's wherever the pointer is.
    QWidget* window = canvas_.window();
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, window);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (pointerOverCanvas()) {
                openMenuFromKeyboard();
            } else if (QWidget* focused = QApplication::focusWidget()) {
                const QPoint inside = focused->rect().center();
                QContextMenuEvent event(QContextMenuEvent::Keyboard, inside,
                                        focused->mapToGlobal(inside));
                QApplication::sendEvent(focused, &event);
            }
        });
    }
    auto* anywhere = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(anywhere, &QShortcut::activated, this, &ChartReadout::openMenuFromKeyboard);
    // Where the desktop turns the Menu key into a context-menu request of its own, Qt hands it to
    // the focused control; with the pointer over the chart it is the chart's.
    qApp->installEventFilter(new KeyboardMenuRequests(this, [this](QWidget& target) {
        if (target.window() != canvas_.window() || !pointerOverCanvas())
            return false;
        openMenuFromKeyboard();
        return true;
    }));
}

void ChartReadout::showChart(const DrawnChart& chart) {
    chart_ = chart;
    pathLayer_->showChart(chart);
    if (pointer_ && tip_->isVisible())
        showReadingAt(*pointer_);
}

bool ChartReadout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &canvas_) {
        switch (event->type()) {
        case QEvent::MouseMove:
            showReadingAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            hideReading();
            break;
        case QEvent::ContextMenu:
            openMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ChartReadout::showReadingAt(QPoint pointer) {
    pointer_ = pointer;
    if (!chart_ || !canvas_.rect().contains(pointer)) {
        hideReading();
        return;
    }
    const raster::CanvasScale scale = canvas_.scale();
    // The plot units over the widget's own pixels, not the image's device pixels.
    const raster::CanvasScale widgetScale{scale.scaleWidth, scale.scaleHeight, canvas_.width(),
                                          canvas_.height()};
    const PointerReading reading = readPointer(*chart_, QPointF(pointer), widgetScale);
    QString text = readoutText(reading);
    if (const StartingPath* path = pathLayer_->path())
        if (const std::optional<QString> point = pathPointText(*path, pointer, widgetScale))
            text = *point + u'\n' + text;
    tip_->setTipText(text);
    tip_->showAt(canvas_.mapToGlobal(pointer) + besidePointer);
}

void ChartReadout::hideReading() {
    pointer_.reset();
    tip_->hide();
}

// One menu for the chart's whole life, its items made once: each item keeps the one accessible
// object a screen reader is told about whenever the item is selected. A menu made anew at each
// opening would leave the items that outlive it (the path's, the closing's) announced through an
// object whose menu is gone, which assistive technology drops unread. Its checkable items are
// told of as check boxes, with their state.
void ChartReadout::buildMenu() {
    menu_->setObjectName(QStringLiteral("CURVE_MENU"));
    toolkit::announceMenuItems(*menu_);
    menu_->addAction(QStringLiteral("复制图表"), this, &ChartReadout::copyChart);
    menu_->addAction(QStringLiteral("复制窗口图像"), this, &ChartReadout::copyWindowImage);
    menu_->addAction(QStringLiteral("复制数据"), this, &ChartReadout::copyTable);
    menu_->addSeparator();
    menu_->addAction(showPath_);
    menu_->addAction(closeDiagram_);
    menu_->addAction(sizing_);
    // The labels may have been hidden or shown by other means since the menu was last open.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        if (labels_ && labelsShown_)
            labelsShown_->setChecked(!labels_->isHidden());
    });
}

void ChartReadout::offerLabels(QWidget& labels) {
    labels_ = &labels;
    if (labelsShown_)
        return;
    menu_->addSeparator();
    labelsShown_ = menu_->addAction(QStringLiteral("坐标标注"));
    labelsShown_->setCheckable(true);
    labelsShown_->setChecked(!labels.isHidden());
    connect(labelsShown_, &QAction::toggled, this, [this](bool shown) {
        if (labels_)
            labels_->setVisible(shown);
    });
}

void ChartReadout::openMenu(QPoint globalPosition) {
    hideReading();
    menu_->popup(globalPosition);
}

void ChartReadout::openMenuFromKeyboard() {
    const QPoint at = pointerOverCanvas().value_or(insideCorner);
    openMenu(canvas_.mapToGlobal(at));
    // A menu opened from the keyboard starts on its first item, which a screen reader then reads.
    if (menu_->isVisible())
        menu_->setActiveAction(menu_->actions().value(0));
}

std::optional<QPoint> ChartReadout::pointerOverCanvas() const {
    const QPoint pointer = canvas_.mapFromGlobal(QCursor::pos());
    if (!canvas_.isVisible() || !canvas_.rect().contains(pointer))
        return std::nullopt;
    return pointer;
}

void ChartReadout::copyChart() const {
    if (chart_)
        copyChartToClipboard(canvas_, *chart_);
}

void ChartReadout::copyWindowImage() const {
    const QImage image = toolkit::printedWindowImage(*canvas_.window());
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
}

// The table of tens of thousands of stages is megabytes of text; without the memory for it
// nothing is copied and the clipboard keeps what it had.
void ChartReadout::copyTable() const {
    if (!chart_)
        return;
    try {
        QApplication::clipboard()->setText(QString::fromStdString(starterTable(*chart_)));
    } catch (const std::bad_alloc&) {
    }
}

} // namespace chart
