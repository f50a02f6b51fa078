#pragma once

#include "numbers.h"

#include <QPointF>

namespace chart {

// Coordinates reach the canvas in single precision; one beyond single range is an infinity,
// which the canvas does not draw.
inline QPointF plotPoint(double x, double y) {
    return {numbers::singlePrecision(x), numbers::singlePrecision(y)};
}

} // namespace chart
