#pragma once

// The speed-torque diagram: torque multiple T to the right, slip s downward, in plot units of a
// 1200 x 1200 canvas.

#include <cmath>

namespace chart {

// T = 0, 1, 2, 3 at x = 100, 400, 700, 1000.
constexpr double plotX(double torque) {
    return 100 + 300 * torque;
}

// s = 0 (synchronous speed) at the top, y = 100; s = 1 (standstill) at y = 1100.
constexpr double plotY(double slip) {
    return 1000 * slip + 100;
}

// Every stage is sampled at s = j / 1000, j = 1..1000.
inline constexpr int samplesPerStage = 1000;

constexpr double sampleSlip(int j) {
    return j / 1000.0;
}

// Kloss: T rises from 0 at s = 0 to its peak λ at the critical slip sk and falls beyond it.
inline double klossTorque(double lambda, double slip, double criticalSlip) {
    return 2 * lambda / (slip / criticalSlip + criticalSlip / slip);
}

// Stage k of the starter has the critical slip sk = q^k · Sm.
inline double stageCriticalSlip(double Sm, double q, int k) {
    return std::pow(q, k) * Sm;
}

// How many samples of a stage are drawn: all of them, or with only the linear part the samples
// up to the last one not above sk.
int drawnSampleCount(double criticalSlip, bool onlyLinear);

// The stage count: N's leading number rounded to a whole number, as the 16-bit whole number N is
// held in; a count beyond 32767 is taken as 32767. The stages past it are not always hidden: with
// q close to 1 they are distinct curves (q = 1.00001, Sm = 0.1: sk 0.1388 at k = 32767, 0.1492
// at k = 40000). They are left out because 32767 such stages already take about a quarter of a
// second to draw, and a slider move redraws several times; drawing all that N asks for could
// freeze the window.
int stageCount(double leadingN);

} // namespace chart
