#pragma once

// What the chart shows under the pointer, from the values of the last redraw.

#include "canvasscale.h"
#include "drawnchart.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace chart {

// A pointer this close to a stage curve, in the canvas's widget pixels, reads that curve.
inline constexpr double snapDistance = 6;

// The point of a stage curve nearest the pointer, in plot units.
struct StagePoint {
    int k = 0;
    double sk = 0;
    QPointF point;
};

struct PointerReading {
    QPointF plot; // the pointer in plot units
    std::optional<StagePoint> stage;
};

// The pointer at `pointer` (widget pixels of the canvas, whose plot units lie over them as
// `scale` says) read on the chart: its torque multiple and slip, and the nearest stage curve
// within snapDistance, as drawn, the cut of 线性部分 included. Of curves equally near, the lowest
// stage is taken.
PointerReading readPointer(const DrawnChart& chart, QPointF pointer,
                           const raster::CanvasScale& scale);

// "T = 1.234  s = 0.456  n/n₀ = 0.544", or on a curve "第 3 级  sk = 0.4096  T = 1.996  s = 0.412
// 稳定段" (稳定段 up to sk, 不稳定段 beyond); T = (x − 100)/300, s = (y − 100)/1000. On a curve sk
// and T have four significant digits.
QString readoutText(const PointerReading& reading);

} // namespace chart
