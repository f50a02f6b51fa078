#pragma once

#include <QLineF>
#include <QRectF>

#include <optional>

namespace raster {

// Cuts a segment down to the part inside `bounds`. Raster engines work in fixed point and do not
// cope with coordinates far outside the image, and a stage curve or a marker can lie a long way off
// the visible area; only what falls inside `bounds` can change a pixel. A segment with a
// coordinate that is not finite, or that misses `bounds`, gives nothing.
std::optional<QLineF> clipSegment(QLineF segment, const QRectF& bounds);

} // namespace raster
