#include "chartlabellayer.h"

#include "chartlabels.h"

#include <QFontMetricsF>
#include <QPainter>

namespace chart {

namespace {

// A box around the anchor, big enough for any label, with the anchor on the side the alignment
// names, so that drawText sets the text against the anchor.
QRectF boxAround(QPointF anchor, Qt::Alignment alignment) {
    constexpr double size = 1000;
    double left = anchor.x() - size / 2;
    if (alignment & Qt::AlignLeft)
        left = anchor.x();
    else if (alignment & Qt::AlignRight)
        left = anchor.x() - size;
    double top = anchor.y() - size / 2;
    if (alignment & Qt::AlignTop)
        top = anchor.y();
    else if (alignment & Qt::AlignBottom)
        top = anchor.y() - size;
    return {left, top, size, size};
}

} // namespace

ChartLabelLayer::ChartLabelLayer(toolkit::Canvas& canvas)
    : CanvasLayer(canvas) {
    setObjectName(QStringLiteral("CURVE_LABELS"));
}

void ChartLabelLayer::showChart(const DrawnChart& chart) {
    inputs_ = chart.inputs;
    update();
}

void ChartLabelLayer::paintEvent(QPaintEvent*) {
    if (!inputs_ || width() <= 0)
        return;
    QPainter painter(this);
    const QFontMetricsF metrics(font(), this);
    const double unitsPerPixel = toWidget({1, 0}).x() > 0 ? 1 / toWidget({1, 0}).x() : 0;
    const auto widthOf = [&](const QString& text) {
        return metrics.horizontalAdvance(text) * unitsPerPixel;
    };
    for (const ChartLabel& label : chartLabels(*inputs_, widthOf)) {
        painter.setPen(label.colour);
        painter.drawText(boxAround(toWidget(label.anchor), label.alignment), label.alignment,
                         label.text);
    }
}

} // namespace chart
