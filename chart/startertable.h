#pragma once

// The starter's table: one header line, then one line per stage the redraw drew a curve for,
// k = 1 … N, tab-separated, each line ending in a line feed. Numbers are double text (15
// significant digits, "." as the point), so a spreadsheet reads them exactly; a figure that has
// no value is an empty cell. The cut of 线性部分 changes nothing in it: it is the same starter.

#include "drawnchart.h"

#include <string>

namespace chart {

std::string starterTable(const DrawnChart& chart);

} // namespace chart
