#include "starterdesign.h"

#include <cmath>
#include <limits>

namespace chart {

namespace {

// The largest stage count N holds.
constexpr int mostStages = std::numeric_limits<short>::max();

bool positive(double value) {
    return std::isfinite(value) && value > 0;
}

// ln(1 / (Sm · x(λ1))), the logarithm of the last stage's critical slip over Sm in a closed
// diagram; none where it is not above 0.
std::optional<double> startingSpan(double lambda, double Sm, double lambda1) {
    const std::optional<double> x1 = stableSlipRatio(lambda, lambda1);
    if (!x1 || !positive(Sm) || !(*x1 > 0))
        return std::nullopt;
    const double span = -(std::log(Sm) + std::log(*x1));
    if (!(span > 0))
        return std::nullopt;
    return span;
}

} // namespace

std::optional<GradingRatios> gradingRatios(double lambda, double lambda1, double lambda2) {
    if (!positive(lambda) || !positive(lambda2) || !(lambda2 < lambda1) || !(lambda1 <= lambda))
        return std::nullopt;
    const std::optional<double> x1 = stableSlipRatio(lambda, lambda1);
    const std::optional<double> x2 = stableSlipRatio(lambda, lambda2);
    if (!x1 || !x2 || !(*x2 > 0))
        return std::nullopt;
    const double exact = *x1 / *x2;
    const double linear = lambda1 / lambda2;
    return GradingRatios{exact, linear, (linear - exact) / exact * 100};
}

std::optional<double> stagesNeeded(double lambda, double Sm, double lambda1, double lambda2) {
    const std::optional<GradingRatios> ratios = gradingRatios(lambda, lambda1, lambda2);
    const std::optional<double> span = startingSpan(lambda, Sm, lambda1);
    if (!ratios || !span)
        return std::nullopt;
    // q* = x(λ1) / x(λ2) taken as the difference of logarithms: with the bounds close together it
    // is close to 1, where its own logarithm would keep few digits.
    const double x1 = *stableSlipRatio(lambda, lambda1);
    const double x2 = *stableSlipRatio(lambda, lambda2);
    return *span / (std::log(x1) - std::log(x2));
}

std::variant<ClosedDiagram, ClosingProblem> closeDiagram(double lambda, double Sm, double lambda1,
                                                         double lambda2) {
    if (!positive(lambda) || !positive(Sm) || !positive(lambda1) || !positive(lambda2))
        return ClosingProblem::noValue;
    if (!(lambda1 > lambda2))
        return ClosingProblem::boundsNotApart;
    if (lambda1 > lambda)
        return ClosingProblem::boundAboveOverload;
    const std::optional<double> span = startingSpan(lambda, Sm, lambda1);
    if (!span)
        return ClosingProblem::noStageNeeded;
    const std::optional<double> needed = stagesNeeded(lambda, Sm, lambda1, lambda2);
    // A diagram already closed gives N* a whole number give or take its last digits, which must
    // not ask for one stage more.
    if (!needed || !(*needed < mostStages + 1))
        return ClosingProblem::tooManyStages;
    const double whole = std::ceil(*needed * (1 - 1e-12));
    if (whole > mostStages)
        return ClosingProblem::tooManyStages;
    const int N = std::max(1, static_cast<int>(whole));
    const double q = std::exp(*span / N);
    const double x2 = *stableSlipRatio(lambda, lambda1) / q;
    const double closedLambda2 = klossTorque(lambda, x2, 1);
    return ClosedDiagram{N, q, closedLambda2, std::sqrt(lambda1 * closedLambda2)};
}

} // namespace chart
