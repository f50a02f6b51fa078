#pragma once

// What one redraw drew, as values: the inputs it read, the stage family, the cut of 线性部分 and
// the straight lines with the markers. The pointer read-out and the starter's table describe the
// chart from this, so they show what is on the screen, not what has been typed since.

#include "chartinputs.h"
#include "chartlines.h"
#include "chartmath.h"

#include <optional>

namespace chart {

struct DrawnChart {
    ChartInputs inputs;
    std::optional<StageFamily> stages;
    ChartLines lines;
};

DrawnChart describeChart(const ChartInputs& inputs);

} // namespace chart
