#pragma once

// The starter's design figures for one stage, from its critical slip sk. The rotor circuit's
// resistance is proportional to the critical slip, so the natural characteristic (sk = Sm) stands
// for the rotor's own resistance r₂.

#include <optional>

namespace chart {

// The total rotor resistance of the stage per unit of r₂: R / r₂ = sk / Sm.
double resistanceRatio(double sk, double Sm);

// The section switched out when the starter steps from the stage before to this one, per unit of
// r₂: ΔR / r₂ = (sk − sk−1) / Sm; the stage before the first is the natural one, s₀ = Sm.
double sectionRatio(double sk, double previousSk, double Sm);

// The torque multiple the stage gives at standstill, T(s = 1) = 2λ / (1/sk + sk).
double standstillTorque(double lambda, double sk);

// The slip on the stable branch (between synchronous speed and sk) at which the stage's torque
// is μ: s = sk · (λ/μ − √((λ/μ)² − 1)). It exists for 0 < μ ≤ λ; at μ = λ it is sk, and it goes
// to 0 with μ. A μ above λ, not above 0, or with λ not a finite number, has none.
std::optional<double> stableBranchSlip(double lambda, double sk, double mu);

// What stableBranchSlip divides a finite sk by: the same for every stage of a starter, so that a
// table of thousands of them works its square roots out once. None where there is no such slip.
std::optional<double> stableBranchDivisor(double lambda, double mu);

} // namespace chart
