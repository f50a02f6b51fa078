#pragma once

// The starter's design figures for one stage, from its critical slip sk. The rotor circuit's
// resistance is proportional to the critical slip, so the natural characteristic (sk = Sm) stands
// for the rotor's own resistance r₂. The slip at which a stage gives a torque is
// stableBranchSlip() (chartmath.h).

namespace chart {

// The total rotor resistance of the stage per unit of r₂: R / r₂ = sk / Sm.
double resistanceRatio(double sk, double Sm);

// The section switched out when the starter steps from the stage before to this one, per unit of
// r₂: ΔR / r₂ = (sk − sk−1) / Sm; the stage before the first is the natural one, s₀ = Sm.
double sectionRatio(double sk, double previousSk, double Sm);

// The torque multiple the stage gives at standstill, its torque at s = 1.
double standstillTorque(double lambda, double sk);

} // namespace chart
