#include "chartmenu.h"

#include "accessiblemenu.h"
#include "canvas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QShortcut>

#include <functional>

namespace chart {

namespace {

// Opened from the keyboard with the pointer elsewhere, the menu opens near the chart's corner.
constexpr QPoint insideCorner(16, 16);

// Watches every widget of the application for a context-menu request from the keyboard and hands
// it to `take`, which says whether it took it. Apart from the menu's own watch on the canvas, so
// that the canvas's events are not looked at twice.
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

ChartMenu::ChartMenu(toolkit::Canvas& canvas, QObject* owner)
    : QObject(owner)
    , canvas_(canvas)
    , menu_(new QMenu(&canvas))
    , showPath_(new QAction(QStringLiteral("显示启动过程"), this))
    , closeDiagram_(new QAction(QStringLiteral("闭合启动图"), this))
    , sizing_(new QAction(QStringLiteral("启动器设计…"), this)) {
    build();
    canvas_.installEventFilter(this);

    showPath_->setCheckable(true);
    // The menu is gone and the focus back in its field before the fields are written.
    connect(closeDiagram_, &QAction::triggered, this, &ChartMenu::closeDiagramChosen,
            Qt::QueuedConnection);
    connect(sizing_, &QAction::triggered, this, &ChartMenu::sizingChosen, Qt::QueuedConnection);

    // The keys people know for a context menu open the chart's when the pointer is over the chart
    // and the focused control's own elsewhere; F10 opens the chart's wherever the pointer is.
    QWidget* window = canvas_.window();
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, window);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (pointerOverCanvas()) {
                openFromKeyboard();
            } else if (QWidget* focused = QApplication::focusWidget()) {
                const QPoint inside = focused->rect().center();
                QContextMenuEvent event(QContextMenuEvent::Keyboard, inside,
                                        focused->mapToGlobal(inside));
                QApplication::sendEvent(focused, &event);
            }
        });
    }
    auto* anywhere = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(anywhere, &QShortcut::activated, this, &ChartMenu::openFromKeyboard);
    // Where the desktop turns the Menu key into a context-menu request of its own, Qt hands it to
    // the focused control; with the pointer over the chart it is the chart's.
    qApp->installEventFilter(new KeyboardMenuRequests(this, [this](QWidget& target) {
        if (target.window() != canvas_.window() || !pointerOverCanvas())
            return false;
        openFromKeyboard();
        return true;
    }));
}

bool ChartMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &canvas_ && event->type() == QEvent::ContextMenu) {
        open(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// One menu for the chart's whole life, its items made once: each item keeps the one accessible
// object a screen reader is told about whenever the item is selected. A menu made anew at each
// opening would leave the items that outlive it (the path's, the closing's) announced through an
// object whose menu is gone, which assistive technology drops unread. Its checkable items are
// told of as check boxes, with their state.
void ChartMenu::build() {
    menu_->setObjectName(QStringLiteral("CURVE_MENU"));
    toolkit::announceMenuItems(*menu_);
    menu_->addAction(QStringLiteral("复制图表"), this, &ChartMenu::copyChartChosen);
    menu_->addAction(QStringLiteral("复制窗口图像"), this, &ChartMenu::copyWindowImageChosen);
    menu_->addAction(QStringLiteral("复制数据"), this, &ChartMenu::copyTableChosen);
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

void ChartMenu::offerLabels(QWidget& labels) {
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

void ChartMenu::open(QPoint globalPosition) {
    emit opening();
    menu_->popup(globalPosition);
}

void ChartMenu::openFromKeyboard() {
    const QPoint at = pointerOverCanvas().value_or(insideCorner);
    open(canvas_.mapToGlobal(at));
    // A menu opened from the keyboard starts on its first item, which a screen reader then reads.
    if (menu_->isVisible())
        menu_->setActiveAction(menu_->actions().value(0));
}

std::optional<QPoint> ChartMenu::pointerOverCanvas() const {
    const QPoint pointer = canvas_.mapFromGlobal(QCursor::pos());
    if (!canvas_.isVisible() || !canvas_.rect().contains(pointer))
        return std::nullopt;
    return pointer;
}

} // namespace chart
