#pragma once

// The three copies the chart's menu puts on the clipboard: the chart as shown, the window's image
// and the starter's table. Each goes on whole or not at all; where there is no memory for it the
// clipboard keeps what it had.

#include "drawnchart.h"

class QWidget;

namespace toolkit {
class Canvas;
} // namespace toolkit

namespace chart {

// The chart with every layer on show over it, at once as an image at twice the screen's pixels and
// as SVG (image/svg+xml); see chartcopy.h.
void copyChartToClipboard(toolkit::Canvas& canvas, const DrawnChart& chart);

// The window as it prints, as an image.
void copyWindowImageToClipboard(QWidget& window);

// The starter's table of `chart`, as text.
void copyTableToClipboard(const DrawnChart& chart);

} // namespace chart
