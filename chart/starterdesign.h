#pragma once

// Designing a graded starter from the motor's λ and Sm and the two switching torques: the ratio
// of the stages' critical slips that keeps every switch between λ1 and λ2, how many stages that
// takes, and the closed diagram for a whole number of stages.
//
// On a stage's stable branch the torque μ is reached at the slip x(μ) · sk (stableSlipRatio(),
// chartmath.h). A switch at the slip where stage k falls to λ2 lands on stage k − 1 at its peak
// λ1 exactly when the ratio of their critical slips is x(λ1) / x(λ2), the same for every stage.

#include "chartmath.h"

#include <optional>
#include <variant>

namespace chart {

struct GradingRatios {
    double exact;                  // q* = x(λ1) / x(λ2)
    double linear;                 // λ1 / λ2, the handbooks' shortcut for the linear part
    double linearDeviationPercent; // (λ1 / λ2 − q*) / q* · 100
};

// None unless 0 < λ2 < λ1 ≤ λ.
std::optional<GradingRatios> gradingRatios(double lambda, double lambda1, double lambda2);

// N* = ln(1 / (Sm · x(λ1))) / ln q*: the stages, as a real number, for the motor to start at
// s = 1 on the last stage with λ1 and land at λ1 on every switch. None where the bounds have no
// grading ratio or the natural characteristic itself starts at λ1 or below (Sm · x(λ1) ≥ 1).
std::optional<double> stagesNeeded(double lambda, double Sm, double lambda1, double lambda2);

// The diagram closed with N = ⌈N*⌉ stages and λ1 kept: q' = (1 / (Sm · x(λ1)))^(1/N), and the
// switching torque that closes it, λ2', the torque at the slip x₂ · sk with x₂ = x(λ1) / q'.
struct ClosedDiagram {
    int N;
    double q;
    double lambda2;
    double lambdaAv; // √(λ1 · λ2'), which keeps λ1 and λ2' coupled
};

enum class ClosingProblem {
    noValue,            // λ, Sm or a bound is not a positive number
    boundsNotApart,     // λ1 ≤ λ2
    boundAboveOverload, // λ1 or λ2 above λ
    noStageNeeded,      // Sm · x(λ1) ≥ 1
    tooManyStages,      // N above the 32767 stages the chart draws
};

std::variant<ClosedDiagram, ClosingProblem> closeDiagram(double lambda, double Sm, double lambda1,
                                                         double lambda2);

} // namespace chart
