#pragma once

#include "chartmath.h"
#include "numbers.h"

namespace chart {

// The x a sample's torque in a range can take: the ends mapped by the steps of a sample's x,
// each of which keeps the order of its arguments.
struct XRange {
    double low;
    double high;
};
inline XRange plotted(TorqueRange torques) {
    return {numbers::singlePrecision(plotX(torques.low)),
            numbers::singlePrecision(plotX(torques.high))};
}

} // namespace chart
