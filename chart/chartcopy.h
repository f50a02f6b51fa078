#pragma once

// The chart as the window shows it, for pasting into slides and documents: the canvas with every
// layer on show over it (the labels and names, the starting path), without the rest of the window.

#include "drawnchart.h"

#include <QByteArray>
#include <QImage>

namespace toolkit {
class Canvas;
} // namespace toolkit

namespace chart {

// The chart drawn anew at `ratio` device pixels per widget pixel, by the canvas's own pen into an
// image of its own, not the screen's image scaled, with the layers on show drawn over it. Throws
// std::bad_alloc where there is no memory for it.
QImage chartImage(toolkit::Canvas& canvas, const DrawnChart& chart, qreal ratio);

// The canvas and its layers on show as SVG, from Qt's SVG generator: the canvas's lines as lines,
// the labels as text, in the canvas's widget pixels.
QByteArray chartSvg(toolkit::Canvas& canvas);

} // namespace chart
