#pragma once

// The speed-torque diagram: torque multiple T to the right, slip s downward, in plot units of a
// 1200 x 1200 canvas.

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace chart {

// T = 0, 1, 2, 3 at x = 100, 400, 700, 1000.
constexpr double plotX(double torque) {
    return 100 + 300 * torque;
}

// s = 0 (synchronous speed) at the top, y = 100; s = 1 (standstill) at y = 1100.
constexpr double plotY(double slip) {
    return 1000 * slip + 100;
}

// The way back, for reading the chart where the pointer is.
constexpr double torqueAtPlotX(double x) {
    return (x - 100) / 300;
}

constexpr double slipAtPlotY(double y) {
    return (y - 100) / 1000;
}

// Every stage curve starts at T = 0 at synchronous speed.
inline constexpr QPointF synchronousPoint{plotX(0), plotY(0)};

// Every stage is sampled at s = j / 1000, j = 1..1000.
inline constexpr int samplesPerStage = 1000;

constexpr double sampleSlip(int j) {
    return j / 1000.0;
}

// The Kloss formula, and what the rest of the program relies on it for. Every torque of a stage,
// the peak, the slip at which a stage gives a torque and the bounds below are these functions; no
// other file writes the formula out, so that a change of it is made here alone. What a change has
// to keep is written beside each function, and tests/tst_chartmath.cpp holds the functions to it:
// one table of known values, worked out once apart from this code, and the bounds held to the
// formula over tables of boxes and steps.
//
// T rises from 0 at s = 0 to its peak λ at the critical slip sk and falls beyond it, in proportion
// to λ. For s >= 0 and sk of one sign, T depends on s and sk only through the ratio r = s / |sk|,
// and on either side of r = 1 it is monotone in r, reaching the peak, λ with the sign of sk, at r =
// 1 whatever s is: T = ±λ / cosh(ln r). torqueBound() rests on that, and stableBranchSlip() on the
// shape 1 / cosh. And T moves slowly with sk: its slope in ln r, ∓T · tanh(ln r), is at most |T|
// and at most half the peak, so from one sk to another of its sign T at one s moves by at most that
// times |ln(sk' / sk)| (torqueSlopeBound(), torqueChangeBound()).
inline double klossTorque(double lambda, double slip, double criticalSlip) {
    return 2 * lambda / (slip / criticalSlip + criticalSlip / slip);
}

// The peak torque of the stages whose critical slips have the sign of sk: T at s = |sk|, the same
// for every s.
inline double peakTorque(double lambda, double sk) {
    return klossTorque(lambda, 1, std::copysign(1.0, sk));
}

// The peak of the stages whose critical slips are positive, as λ times the peak at λ = 1: λ itself,
// without the overflow of the formula's 2λ for a λ near the largest double.
inline double positivePeak(double lambda) {
    return lambda * peakTorque(1, 1);
}

// What stableBranchSlip() divides a finite sk by, 1 / x(μ): the same for every stage of a starter,
// so that a table of thousands of them works its square roots out once. None where there is no
// such slip. With P the peak, c = P / μ = cosh(ln x) on the stable branch, so x = c − √(c² − 1),
// written as 1 / (c + √(c − 1) · √(c + 1)): the difference of two nearly equal numbers would lose
// every digit as μ goes to 0, and c² would overflow long before c does.
inline std::optional<double> stableBranchDivisor(double lambda, double mu) {
    const double peak = positivePeak(lambda);
    if (!(mu > 0 && mu <= peak) || !std::isfinite(peak))
        return std::nullopt;
    const double c = peak / mu;
    return c + std::sqrt(c - 1) * std::sqrt(c + 1);
}

// The slip on the stable branch (between synchronous speed and sk) at which the stage's torque is
// μ: klossTorque(λ, s, sk) = μ with s = sk · x(μ). It exists for 0 < μ ≤ λ; at μ = λ it is sk, and
// it goes to 0 with μ. A μ above λ, not above 0, or with λ or sk not a finite number, has none.
inline std::optional<double> stableBranchSlip(double lambda, double sk, double mu) {
    if (!std::isfinite(sk))
        return std::nullopt;
    const std::optional<double> divisor = stableBranchDivisor(lambda, mu);
    return divisor ? std::optional(sk / *divisor) : std::nullopt;
}

// x(μ): the slip over the critical slip at which the stable branch gives the torque μ, for
// 0 < μ ≤ λ; 1 at the peak, going to 0 with μ, and rising with μ.
inline std::optional<double> stableSlipRatio(double lambda, double mu) {
    return stableBranchSlip(lambda, 1, mu);
}

// The torque above a load L = TL/Tn (0 <= L < λ) along one stage, in u = s / sk > 0: T(u) − L,
// factored as (u − a)(c − L · u) / (1 + u²) with a = x(L), the load's own point on the stable
// branch, and c = λ + √(λ² − L²). The two quotients below carry the factor u − a, whose zero is the
// only pole of 1 / (T − L) on the way to a = x(L): they are finite and smooth there, and keep their
// digits where T comes close to L, as it does at a switch just above the load.
struct KlossAboveLoad {
    double lambda;
    double load;
    double a; // x(L); 0 without a load
    double c;

    KlossAboveLoad(double lambda_, double load_)
        : lambda(lambda_)
        , load(load_)
        , a(0)
        , c(lambda_ + std::sqrt(lambda_ - load_) * std::sqrt(lambda_ + load_)) {
        a = load / c;
    }

    // (u − a) / (T(u) − L).
    double perExcess(double u) const { return (1 + u * u) / (c - load * u); }
    // (u − a) · T(u) / (T(u) − L).
    double torquePerExcess(double u) const { return 2 * lambda * u / (c - load * u); }
};

// Slips s from sLow to sHigh (0 <= sLow <= sHigh) and critical slips between two of one sign.
struct SlipBox {
    double sLow;
    double sHigh;
    double skNearer;  // the critical slip nearer 0, with its sign
    double skFarther; // the one farther from 0

    static SlipBox spanning(double sLow, double sHigh, double skA, double skB) {
        const bool aNearer = std::abs(skA) <= std::abs(skB);
        return {sLow, sHigh, aNearer ? skA : skB, aNearer ? skB : skA};
    }
    // The same critical slips at the one slip s.
    SlipBox atSlip(double s) const { return {s, s, skNearer, skFarther}; }

    // The ratio s / |sk| is least at (sLow, skFarther) and greatest at (sHigh, skNearer); the
    // peak lies in the box where r = 1 lies between the two.
    bool peakWithin() const {
        const double farther = std::abs(skFarther);
        const double nearer = std::abs(skNearer);
        return (sLow <= farther) & (sHigh >= nearer); // without branches
    }
};

struct TorqueRange {
    double low;
    double high;
};

// The torques the box can take, widened by far more than the rounding of any one computed T
// relative to its exact value (T = 0 to a value whose plotX is still exactly that of 0). By the
// property above, T lies between its values at the two corners of least and greatest ratio, and
// the peak if it lies within. Loops over many boxes hand over the peak and the torques at those
// corners (in either order), which they have at hand; a NaN among them is passed on.
inline TorqueRange torqueBound(const SlipBox& box, double peak, double atCorner,
                               double atOtherCorner) {
    const bool peakWithin = box.peakWithin();
    const double low = std::min(std::min(atCorner, atOtherCorner), peakWithin ? peak : atCorner);
    const double high = std::max(std::max(atCorner, atOtherCorner), peakWithin ? peak : atCorner);
    const double margin = 1e-9 * std::max(-low, high) + 1e-100;
    return {low - margin, high + margin};
}

// The steepest T at one slip moves with ln |sk| (sk keeping its sign) where |T| stays within
// `largest` on the way: half the peak, or `largest` if less.
inline double torqueSlopeBound(double lambda,
                               double largest = std::numeric_limits<double>::infinity()) {
    return std::min(std::abs(positivePeak(lambda)) / 2, std::abs(largest));
}

// How far T at any one slip can move while ln |sk| moves by `logStep`, sk keeping its sign and
// |T| staying within `largest` on the way; widened as torqueBound() is.
inline double torqueChangeBound(double lambda, double logStep,
                                double largest = std::numeric_limits<double>::infinity()) {
    return torqueSlopeBound(lambda, largest) * std::abs(logStep) * (1 + 1e-9) + 1e-100;
}

// A box from s = 0 takes T = 0 there, the synchronous point, where the formula would divide by 0.
inline TorqueRange torqueBound(double lambda, const SlipBox& box) {
    const double atLeastRatio = box.sLow > 0 ? klossTorque(lambda, box.sLow, box.skFarther) : 0;
    return torqueBound(box, peakTorque(lambda, box.skFarther), atLeastRatio,
                       klossTorque(lambda, box.sHigh, box.skNearer));
}

// The family of the starter's stage curves: stage k = 1..stages has the critical slip q^k · Sm and
// the peak torque λ.
struct StageFamily {
    double lambda = 0;
    double Sm = 0;
    double q = 0;
    int stages = 0;
};

// Stage k of the starter has the critical slip sk = q^k · Sm.
inline double stageCriticalSlip(double Sm, double q, int k) {
    return std::pow(q, k) * Sm;
}

// A stage has a curve where its critical slip has a value and is not 0; the others are skipped.
inline bool hasCurve(double sk) {
    return std::isfinite(sk) && sk != 0;
}

// The critical slip of stage k when it has a curve. The stages' slips are worked out again where
// they are needed rather than kept: up to 32767 of them, for a redraw that may not be looked at.
inline std::optional<double> curveCriticalSlip(const StageFamily& stages, int k) {
    const double sk = stageCriticalSlip(stages.Sm, stages.q, k);
    return hasCurve(sk) ? std::optional(sk) : std::nullopt;
}

// How many samples of a stage are drawn: all of them, or with only the linear part the samples
// up to the last one not above sk.
int drawnSampleCount(double criticalSlip, bool onlyLinear);

// The stage count: N's leading number rounded to a whole number, as the 16-bit whole number N is
// held in; a count beyond 32767 is taken as 32767. The stages past it are not always hidden: with
// q close to 1 they are distinct curves (q = 1.00001, Sm = 0.1: sk 0.1388 at k = 32767, 0.1492
// at k = 40000). They are left out because merely computing the samples of 32767 such stages
// takes longer than a redraw may (BM_KlossOnly/32767), and a slider move redraws several times;
// drawing all that N asks for could freeze the window.
int stageCount(double leadingN);

} // namespace chart
