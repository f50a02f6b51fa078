/*
 * Scales critical slips by Sm into resistances, and evaluates Kloss torque at standstill.
 */
#include "startermath.h"

#include "chartmath.h"

#include <cmath>

namespace chart {

double resistanceRatio(double sk, double Sm) {
    return sk / Sm;
}

// With Sm = 0.1, sk = 0.4 after 0.2 gives 2.
double sectionRatio(double sk, double previousSk, double Sm) {
    return (sk - previousSk) / Sm;
}

double standstillTorque(double lambda, double sk) {
    return klossTorque(lambda, 1, sk);
}

} // namespace chart
