#include "segmentclip.h"

#include <cmath>

namespace raster {

// Liang-Barsky: the segment is p0 + t (p1 - p0), 0 <= t <= 1; each edge of the rectangle narrows
// the range of t that lies inside it.
std::optional<QLineF> clipSegment(QLineF segment, const QRectF& bounds) {
    const QPointF p0 = segment.p1();
    const QPointF p1 = segment.p2();
    // Both ends beyond the same edge: nothing of it is inside, known without clipping. Curves
    // that run far past the canvas hand many such lines on.
    if ((p0.x() < bounds.left() && p1.x() < bounds.left()) ||
        (p0.x() > bounds.right() && p1.x() > bounds.right()) ||
        (p0.y() < bounds.top() && p1.y() < bounds.top()) ||
        (p0.y() > bounds.bottom() && p1.y() > bounds.bottom()))
        return std::nullopt;
    if (!std::isfinite(p0.x()) || !std::isfinite(p0.y()) || !std::isfinite(p1.x()) ||
        !std::isfinite(p1.y()))
        return std::nullopt;

    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return std::nullopt;

    double tEnter = 0;
    double tLeave = 1;
    const auto narrow = [&](double direction, double distanceInside) {
        if (direction == 0)
            return distanceInside >= 0;
        const double t = distanceInside / direction;
        if (direction < 0)
            tEnter = std::max(tEnter, t);
        else
            tLeave = std::min(tLeave, t);
        return tEnter <= tLeave;
    };
    if (!narrow(-dx, p0.x() - bounds.left()) || !narrow(dx, bounds.right() - p0.x()) ||
        !narrow(-dy, p0.y() - bounds.top()) || !narrow(dy, bounds.bottom() - p0.y()))
        return std::nullopt;

    if (tEnter == 0 && tLeave == 1)
        return segment;
    return QLineF(p0.x() + tEnter * dx, p0.y() + tEnter * dy, p0.x() + tLeave * dx,
                  p0.y() + tLeave * dy);
}

} // namespace raster
