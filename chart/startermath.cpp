#include "startermath.h"

#include "chartmath.h"

#include <cmath>

namespace chart {

double resistanceRatio(double sk, double Sm) {
    return sk / Sm;
}

double sectionRatio(double sk, double previousSk, double Sm) {
    return (sk - previousSk) / Sm;
}

double standstillTorque(double lambda, double sk) {
    return klossTorque(lambda, 1, sk);
}

std::optional<double> stableBranchDivisor(double lambda, double mu) {
    if (!(mu > 0 && mu <= lambda) || !std::isfinite(lambda))
        return std::nullopt;
    // x − √(x² − 1) written as 1 / (x + √(x − 1) · √(x + 1)): the difference of two nearly equal
    // numbers would lose every digit as μ goes to 0, and x² would overflow long before x does.
    const double x = lambda / mu;
    return x + std::sqrt(x - 1) * std::sqrt(x + 1);
}

std::optional<double> stableBranchSlip(double lambda, double sk, double mu) {
    if (!std::isfinite(sk))
        return std::nullopt;
    const std::optional<double> divisor = stableBranchDivisor(lambda, mu);
    return divisor ? std::optional(sk / *divisor) : std::nullopt;
}

} // namespace chart
