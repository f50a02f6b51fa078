#pragma once

#include <QPointF>

#include <cmath>
#include <limits>

namespace chart {

// Coordinates reach the canvas in single precision. A value beyond single range becomes an
// infinity of its sign, which the canvas does not draw.
inline double singlePrecision(double value) {
    // A select rather than a branch, so that the loops over the samples stay vector code.
    const double inRange = std::abs(value) > std::numeric_limits<float>::max()
                               ? std::copysign(std::numeric_limits<double>::infinity(), value)
                               : value;
    return static_cast<float>(inRange);
}

inline QPointF plotPoint(double x, double y) {
    return {singlePrecision(x), singlePrecision(y)};
}

} // namespace chart
