#pragma once

// What one redraw drew, as values: the inputs it read, the stage family, the cut of 线性部分 and
// the straight lines with the markers. The pointer read-out and the starter's table describe the
// chart from this, so they show what is on the screen, not what has been typed since.

#include "chartinputs.h"
#include "chartlines.h"
#include "stagecurves.h"

#include <optional>

namespace chart {

struct DrawnChart {
    ChartInputs inputs;
    std::optional<StageFamily> stages;
    ChartLines lines;
};

DrawnChart describeChart(const ChartInputs& inputs);

// The critical slip of stage k when the redraw draws a curve for it: one that has no value or is
// 0 is skipped. The stages' slips are worked out again where they are needed rather than kept:
// up to 32767 of them, for a redraw that may not be looked at.
std::optional<double> curveCriticalSlip(const StageFamily& stages, int k);

} // namespace chart
