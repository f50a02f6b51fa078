#include "chartreadout.h"

#include "canvas.h"
#include "floatingtip.h"
#include "pointerreading.h"
#include "startertable.h"
#include "windowprinter.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include <new>

namespace chart {

namespace {

// The read-out sits below and to the right of the pointer's tip, clear of the cursor.
constexpr QPoint besidePointer(16, 20);

} // namespace

ChartReadout::ChartReadout(toolkit::Canvas& canvas)
    : QObject(&canvas)
    , canvas_(canvas)
    , tip_(new toolkit::FloatingTip(&canvas)) {
    tip_->setObjectName(QStringLiteral("CURVE_READOUT"));
    canvas_.setMouseTracking(true);
    canvas_.installEventFilter(this);
}

void ChartReadout::showChart(const DrawnChart& chart) {
    chart_ = chart;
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
    tip_->setTipText(readoutText(reading));
    tip_->showAt(canvas_.mapToGlobal(pointer) + besidePointer);
}

void ChartReadout::hideReading() {
    pointer_.reset();
    tip_->hide();
}

void ChartReadout::openMenu(QPoint globalPosition) {
    hideReading();
    auto* menu = new QMenu(&canvas_);
    menu->setObjectName(QStringLiteral("CURVE_MENU"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("复制图表"), this, &ChartReadout::copyChart);
    menu->addAction(QStringLiteral("复制窗口图像"), this, &ChartReadout::copyWindowImage);
    menu->addAction(QStringLiteral("复制数据"), this, &ChartReadout::copyTable);
    if (labels_) {
        menu->addSeparator();
        QAction* labelsShown = menu->addAction(QStringLiteral("坐标标注"));
        labelsShown->setCheckable(true);
        labelsShown->setChecked(!labels_->isHidden());
        connect(labelsShown, &QAction::toggled, labels_, &QWidget::setVisible);
    }
    menu->popup(globalPosition);
}

void ChartReadout::copyChart() const {
    QImage image = canvas_.image();
    image.setDevicePixelRatio(canvas_.devicePixelRatioOfImage());
    QGuiApplication::clipboard()->setImage(image);
}

void ChartReadout::copyWindowImage() const {
    const QImage image = toolkit::printedWindowImage(*canvas_.window());
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

// The table of tens of thousands of stages is megabytes of text; without the memory for it
// nothing is copied and the clipboard keeps what it had.
void ChartReadout::copyTable() const {
    if (!chart_)
        return;
    try {
        QGuiApplication::clipboard()->setText(QString::fromStdString(starterTable(*chart_)));
    } catch (const std::bad_alloc&) {
    }
}

} // namespace chart
