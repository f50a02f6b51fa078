#pragma once

#include "numbers.h"

#include <QPointF>

namespace chart {

// Coordinates reach the canvas in single precision; one beyond single range is an infinity,
// which the canvas does not draw.
inline QPointF plotPoint(double x, double y) {
    return {singlePrecision(x), singlePrecision(y)};
}

} // namespace chart
