#pragma once

#include <QPoint>

#include <cstdint>
#include <span>
#include <vector>

namespace toolkit {

// The grid points of a polyline, as few as paint the same pixels with a PixelPen: a point in the
// same place as the one before adds nothing, and a point that carries straight on in the
// direction of the last line only lengthens it.
class ReducedPolyline {
public:
    void clear() { points_.clear(); }
    bool empty() const { return points_.empty(); }
    // Called for every point of every line the pen draws, so the common cases stay inline.
    void add(QPoint point) {
        if (!points_.empty() && points_.back() == point)
            return;
        if (points_.size() >= 2 && carriesStraightOn(point)) {
            points_.back() = point;
            return;
        }
        points_.push_back(point);
    }
    std::span<const QPoint> points() const { return points_; }

private:
    // Whether the point lies on the ray of the last line, beyond its end.
    bool carriesStraightOn(QPoint point) const {
        const QPoint last = points_.back() - points_[points_.size() - 2];
        const QPoint next = point - points_.back();
        const std::int64_t cross =
            std::int64_t(last.x()) * next.y() - std::int64_t(last.y()) * next.x();
        const std::int64_t along =
            std::int64_t(last.x()) * next.x() + std::int64_t(last.y()) * next.y();
        return cross == 0 && along > 0;
    }

    std::vector<QPoint> points_;
};

} // namespace toolkit
