#pragma once

// The straight lines of the chart, in plot units: the axes, the grid, the pre-stage lines and the
// torque markers.

#include "chartinputs.h"

#include <QColor>
#include <QPointF>

#include <vector>

namespace chart {

struct ChartLine {
    enum class Kind { axis, grid, prestage, marker };
    Kind kind;
    QPointF from;
    QPointF to;
    int penWidth;
    QColor colour;
};

// The axes and the grid lie beneath the stage curves; the pre-stage lines and the markers over
// them, in the order they are drawn.
struct ChartLines {
    std::vector<ChartLine> beneathCurves;
    std::vector<ChartLine> overCurves;
};

ChartLines chartLines(const ChartInputs& inputs);

} // namespace chart
