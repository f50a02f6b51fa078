#pragma once

// The starting path's points read back under the pointer.

#include "canvasscale.h"
#include "startingpath.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace chart {

// The point of the path nearest `pointer` (widget pixels of the canvas, under `scale`) within
// snapDistance, named: "启动  s = 1.000  T = 2.331" for the start at standstill, and for a switch
// "第 3 次切换  s = 0.143  T = 1.200 → 2.000", counted from the first, with 自然特性 after the
// last, which lands on the natural characteristic. None when no point is that near.
std::optional<QString> pathPointText(const StartingPath& path, QPointF pointer,
                                     const raster::CanvasScale& scale);

} // namespace chart
