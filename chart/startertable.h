#pragma once

// The starter's table: one header line, then one line per stage the redraw drew a curve for,
// k = 1 … N, tab-separated, each line ending in a line feed. Numbers are double text (15
// significant digits, "." as the point), so a spreadsheet reads them exactly; a figure that has
// no value is an empty cell. The cut of 线性部分 changes nothing in it: it is the same starter.
//
// At the right of each row, the switch where the stage falls to λ2: the torque stage k − 1 gives
// there and n/n₀, with a note where that slip lies beyond standstill. After an empty line, the
// grading as "name<TAB>value" lines: q*, λ1/λ2 and how far that is from q* in per cent, N*, and
// whether the drawn diagram is closed; and what stands in the way of a starting path, if anything.

#include "drawnchart.h"

#include <string>

namespace chart {

std::string starterTable(const DrawnChart& chart);

} // namespace chart
