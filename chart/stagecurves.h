#pragma once

#include "canvas.h"
#include "chartmath.h"

namespace chart {

// Draws every stage as the polyline from the synchronous point through its samples, black, with
// the canvas's current pen; with onlyLinear each stage ends at its last sample not above sk. A
// stage without a curve (hasCurve) is skipped. The pen is left at the synchronous point.
void drawStageCurves(toolkit::Canvas& canvas, const StageFamily& family, bool onlyLinear);

} // namespace chart
