#pragma once

// What the chart's labels say and where they stand, in plot units: the grid's values along both
// axes (the slip s on the left, the relative speed n/n₀ = 1 − s beside it on the right), the axes'
// names and the markers' names above their tops, beside their lines. All lie in the canvas's
// margins, outside the plot area where the curves are read, so that no label ever covers one
// there.

#include "chartinputs.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace chart {

// The canvas spans 0 to this many plot units both ways, as the window scales it.
inline constexpr double canvasUnits = 1200;
inline const QRectF canvasArea(0, 0, canvasUnits, canvasUnits);

// The torque from 0 to 3.33 and the slip from 0 to 1: the labels stay outside.
inline const QRectF plotArea(100, 100, 1000, 1000);

struct ChartLabel {
    QString text;
    QPointF anchor;          // plot units
    Qt::Alignment alignment; // the side of the text the anchor lies on (Qt::AlignRight: its end)
    QColor colour;
};

// widthOf gives a text's width in plot units: names of markers that stand close together are set
// side by side instead of over one another.
std::vector<ChartLabel> chartLabels(const ChartInputs& inputs,
                                    const std::function<double(const QString&)>& widthOf);

} // namespace chart
