#include "chartlabellayer.h"

#include "startingpathlayer.h"

#include <QFontMetricsF>
#include <QPainter>

namespace chart {

TextMeasure layerTextMeasure(const QWidget& layer, QPointF pixelsPerUnit) {
    const QFontMetricsF metrics(layer.font(), const_cast<QWidget*>(&layer));
    const double unitsPerPixelX = pixelsPerUnit.x() > 0 ? 1 / pixelsPerUnit.x() : 0;
    const double unitsPerPixelY = pixelsPerUnit.y() > 0 ? 1 / pixelsPerUnit.y() : 0;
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
    update();
}

void ChartLabelLayer::followPath(const StartingPathLayer& path) {
    path_ = &path;
    connect(&path, &StartingPathLayer::shownChanged, this, qOverload<>(&QWidget::update));
}

std::vector<PlacedLabel> ChartLabelLayer::placedLabels() const {
    if (!chart_ || width() <= 0)
        return {};
    const QPointF origin = toWidget({0, 0});
    const QPointF perUnit(toWidget({1, 0}).x() - origin.x(), toWidget({0, 1}).y() - origin.y());
    return placeChartLabels(*chart_, path_ && path_->path(), layerTextMeasure(*this, perUnit));
}

void ChartLabelLayer::paintEvent(QPaintEvent*) {
    const std::vector<PlacedLabel> labels = placedLabels();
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
