/*
 * Appends points to a polyline, using cross and dot products to merge straight runs.
 */
#include "reducedpolyline.h"

#include <cstdint>

namespace toolkit {

void ReducedPolyline::add(QPoint point) {
    if (!points_.empty() && points_.back() == point)
        return;
    if (points_.size() >= 2) {
        const QPoint last = points_.back() - points_[points_.size() - 2];
        const QPoint next = point - points_.back();
        const std::int64_t cross =
            std::int64_t(last.x()) * next.y() - std::int64_t(last.y()) * next.x();
        const std::int64_t along =
            std::int64_t(last.x()) * next.x() + std::int64_t(last.y()) * next.y();
        // After (0,0) and (2,0), the point (5,0) gives cross 0 and along 6 and replaces (2,0);
        // (1,0) turns back, gives along -2 and is appended.
        if (cross == 0 && along > 0) {
            points_.back() = point;
            return;
        }
    }
    points_.push_back(point);
}

} // namespace toolkit
