/*
 * Places the chart's labels on demand and paints them. A new chart, a change of the path on show
 * or a resize drops the cached placement and asks for a repaint; the next placedLabels call fills
 * it again. Placement works in plot units, and painting turns only the anchors into widget pixels.
 */
#include "chartlabellayer.h"

#include "startingpathlayer.h"

#include <QFontMetricsF>
#include <QPainter>

namespace chart {

TextMeasure layerTextMeasure(const QWidget& layer, const raster::CanvasScale& scale) {
    const QFontMetricsF metrics(layer.font(), const_cast<QWidget*>(&layer));
    // At a factor of 0.5 a text 30 pixels wide measures 60 plot units; a factor of 0 gives size 0
    // instead of a division by zero.
    const double unitsPerPixelX = scale.xFactor() > 0 ? 1 / scale.xFactor() : 0;
    const double unitsPerPixelY = scale.yFactor() > 0 ? 1 / scale.yFactor() : 0;
    return {[metrics, unitsPerPixelX](const QString& text) {
                return metrics.horizontalAdvance(text) * unitsPerPixelX;
            },
            metrics.lineSpacing() * unitsPerPixelY};
}

ChartLabelLayer::ChartLabelLayer(toolkit::Canvas& canvas)
    : CanvasLayer(canvas) {
    setObjectName(QStringLiteral("CURVE_LABELS"));
}

void ChartLabelLayer::showChart(const DrawnChart& chart) {
    chart_ = chart;
    placeAgain();
}

void ChartLabelLayer::followPath(const StartingPathLayer& path) {
    // Only the address is kept, so the path layer must outlive every later placement.
    path_ = &path;
    connect(&path, &StartingPathLayer::shownChanged, this, &ChartLabelLayer::placeAgain);
    placeAgain();
}

void ChartLabelLayer::placeAgain() {
    placed_.reset();
    update();
}

const std::vector<PlacedLabel>& ChartLabelLayer::placedLabels() const {
    // The empty list is stored first, so having no chart or no width is cached too. The returned
    // reference holds only until the next placeAgain.
    if (!placed_) {
        placed_.emplace();
        if (chart_ && width() > 0)
            *placed_ = placeChartLabels(*chart_, path_ && path_->path(),
                                        layerTextMeasure(*this, widgetScale()));
    }
    return *placed_;
}

void ChartLabelLayer::resizeEvent(QResizeEvent* event) {
    CanvasLayer::resizeEvent(event);
    placeAgain();
}

void ChartLabelLayer::paintEvent(QPaintEvent*) {
    const std::vector<PlacedLabel>& labels = placedLabels();
    if (labels.empty())
        return;
    QPainter painter(this);
    for (const PlacedLabel& placed : labels) {
        const ChartLabel& label = placed.label;
        painter.setPen(label.colour);
        painter.drawText(textFrame(toWidget(label.anchor), label.alignment), label.alignment,
                         label.text);
    }
}

} // namespace chart
