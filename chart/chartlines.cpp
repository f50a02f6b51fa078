/*
 * Works out the chart's straight lines as plain values and paints nothing. The axes and grid are
 * the same for all inputs and both pre-stage lines are always present, while a marker is left out
 * when its torque has no value.
 */
#include "chartlines.h"

#include "chartcolours.h"
#include "chartmath.h"

namespace chart {

namespace {

using Kind = ChartLine::Kind;

void addAxes(std::vector<ChartLine>& lines) {
    lines.push_back({Kind::axis, {50, 1100}, {1150, 1100}, 2, colour::black});
    lines.push_back({Kind::axis, {100, 50}, {100, 1150}, 2, colour::black});
}

// Vertical lines at T = 1, 2, 3; horizontal ones at s = 0, 0.2, 0.4, 0.6, 0.8 (the axis is s = 1).
void addGrid(std::vector<ChartLine>& lines) {
    for (int i = 1; i <= 3; ++i)
        lines.push_back(
            {Kind::grid, {100.0 + 300 * i, 1100}, {100.0 + 300 * i, 100}, 1, colour::darkGrey});
    for (int i = 0; i <= 4; ++i)
        lines.push_back(
            {Kind::grid, {100, 100.0 + 200 * i}, {1100, 100.0 + 200 * i}, 1, colour::darkGrey});
}

// The straight characteristic through the synchronous point that reaches the torque multiple
// λpr at standstill.
void addPrestageLine(std::vector<ChartLine>& lines, double lambdaPr) {
    // For λpr = 2 the line runs from (100, 100) to (700, 1100); for 0 it falls on the T = 0 axis.
    lines.push_back(
        {Kind::prestage, synchronousPoint, {plotX(lambdaPr), plotY(1)}, 2, colour::black});
}

void addMarker(std::vector<ChartLine>& lines, std::optional<double> torque,
               const QColor& markerColour) {
    if (!torque)
        return;
    // The torque is not limited to the canvas: T = 4 still adds a line, at x = 1300.
    const double x = plotX(*torque);
    lines.push_back({Kind::marker, {x, 50}, {x, 1100}, 2, markerColour});
}

} // namespace

ChartLines chartLines(const ChartInputs& inputs) {
    ChartLines lines;
    addAxes(lines.beneathCurves);
    addGrid(lines.beneathCurves);
    addPrestageLine(lines.overCurves, inputs.lambdaPr1);
    addPrestageLine(lines.overCurves, inputs.lambdaPr2);
    // Order matters where markers coincide: with λ1 equal to λ2, the later blue line covers the
    // green one.
    addMarker(lines.overCurves, inputs.lambdaAv, colour::darkRed);
    addMarker(lines.overCurves, inputs.lambda1, colour::darkGreen);
    addMarker(lines.overCurves, inputs.lambda2, colour::darkBlue);
    return lines;
}

} // namespace chart
