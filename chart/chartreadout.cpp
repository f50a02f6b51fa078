/*
 * Turns pointer movement over the canvas into a tip of values, and carries out the menu's copy and
 * path choices. Readings, chart copies and table copies work from the one DrawnChart stored by
 * showChart. The event filter feeds showReadingAt, which remembers the pointer so that a new chart
 * or a toggled path can refresh a visible tip without the mouse moving.
 */
#include "chartreadout.h"

#include "canvas.h"
#include "chartclipboard.h"
#include "chartdescription.h"
#include "chartmenu.h"
#include "floatingtip.h"
#include "pathreading.h"
#include "pointerreading.h"
#include "startingpathlayer.h"

#include <QAction>
#include <QMouseEvent>

namespace chart {

namespace {

// The read-out sits below and to the right of the pointer's tip, clear of the cursor.
constexpr QPoint besidePointer(16, 20);

} // namespace

ChartReadout::ChartReadout(toolkit::Canvas& canvas)
    : QObject(&canvas)
    , canvas_(canvas)
    , tip_(new toolkit::FloatingTip(&canvas))
    , pathLayer_(new StartingPathLayer(canvas))
    , menu_(new ChartMenu(canvas, this)) {
    tip_->setObjectName(QStringLiteral("CURVE_READOUT"));
    // Without tracking, Qt sends move events only while a button is held down.
    canvas_.setMouseTracking(true);
    canvas_.installEventFilter(this);

    // The read-out makes way for the menu.
    connect(menu_, &ChartMenu::opening, this, &ChartReadout::hideReading);
    connect(menu_, &ChartMenu::copyChartChosen, this, &ChartReadout::copyChart);
    connect(menu_, &ChartMenu::copyWindowImageChosen, this, &ChartReadout::copyWindowImage);
    connect(menu_, &ChartMenu::copyTableChosen, this, &ChartReadout::copyTable);
    connect(&menu_->showPathAction(), &QAction::toggled, this, &ChartReadout::showPath);
}

void ChartReadout::showChart(const DrawnChart& chart) {
    chart_ = chart;
    // The layer takes the chart before the tip is refreshed, because showReadingAt asks it for the
    // path.
    pathLayer_->showChart(chart);
    if (pointer_ && tip_->isVisible())
        showReadingAt(*pointer_);
}

QAction& ChartReadout::showPathAction() const {
    return menu_->showPathAction();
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
        default:
            break;
        }
    }
    // The base filter returns false, so the canvas still receives the events watched here.
    return QObject::eventFilter(watched, event);
}

void ChartReadout::showReadingAt(QPoint pointer) {
    pointer_ = pointer;
    // Moves can arrive from outside the canvas while a button is held; hideReading then also
    // clears the pointer just stored.
    if (!chart_ || !canvas_.rect().contains(pointer)) {
        hideReading();
        return;
    }
    const raster::CanvasScale scale = canvas_.scale();
    // The plot units over the widget's own pixels, not the image's device pixels.
    const raster::CanvasScale widgetScale{scale.scaleWidth, scale.scaleHeight, canvas_.width(),
                                          canvas_.height()};
    // With two device pixels per widget pixel, x = 300 on a 600-wide widget is the middle;
    // measured against the image's 1200 it would read as a quarter.
    const PointerReading reading = readPointer(*chart_, QPointF(pointer), widgetScale);
    QString text = readoutText(reading);
    if (const StartingPath* path = pathLayer_->path())
        if (const std::optional<QString> point = pathPointText(*path, pointer, widgetScale))
            text = *point + u'\n' + text;
    tip_->setTipText(text);
    tip_->showAt(canvas_.mapToGlobal(pointer) + besidePointer);
}

void ChartReadout::hideReading() {
    // Forgetting the position keeps later redraws from bringing the tip back before the next move.
    pointer_.reset();
    tip_->hide();
}

// The path is told of in words with the chart, and a read-out on show names its points at once.
void ChartReadout::showPath(bool shown) {
    // Switched first, since describePath and the tip ask the layer for its path afterwards.
    pathLayer_->setShown(shown);
    describePath(canvas_, pathLayer_->path());
    if (pointer_ && tip_->isVisible())
        showReadingAt(*pointer_);
}

void ChartReadout::copyChart() const {
    // Before the first showChart there is nothing to copy, and the call does nothing.
    if (chart_)
        copyChartToClipboard(canvas_, *chart_);
}

void ChartReadout::copyWindowImage() const {
    // window() returns the canvas itself if it has no parent window, so it is never null.
    copyWindowImageToClipboard(*canvas_.window());
}

void ChartReadout::copyTable() const {
    if (chart_)
        copyTableToClipboard(*chart_);
}

} // namespace chart
