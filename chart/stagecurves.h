#pragma once

#include "canvas.h"

namespace chart {

// The family of the starter's stage curves: stage k = 1..stages has the critical slip q^k · Sm and
// the peak torque λ.
struct StageFamily {
    double lambda = 0;
    double Sm = 0;
    double q = 0;
    int stages = 0;
};

// Draws every stage as the polyline from the synchronous point (100, 100) through its samples,
// black, with the canvas's current pen; with onlyLinear each stage ends at its last sample not
// above sk. A stage whose critical slip has no value, or is 0, is skipped. The pen is left at
// (100, 100).
void drawStageCurves(toolkit::Canvas& canvas, const StageFamily& family, bool onlyLinear);

} // namespace chart
