#pragma once

#include <QPoint>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace raster {

// Whether `to` lies on the ray of the line from `from` through `through`, beyond `through`.
inline bool carriesStraightOn(QPoint from, QPoint through, QPoint to) {
    const QPoint last = through - from;
    const QPoint next = to - through;
    const std::int64_t cross =
        std::int64_t(last.x()) * next.y() - std::int64_t(last.y()) * next.x();
    const std::int64_t along =
        std::int64_t(last.x()) * next.x() + std::int64_t(last.y()) * next.y();
    return cross == 0 && along > 0;
}

// The points of a polyline of at most `capacity` points, kept in place: the lines at one vertex
// are drawn for nearly every vertex a family of curves changes, and need no allocation.
template <std::size_t capacity> class FewPoints {
public:
    void clear() { size_ = 0; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    QPoint& back() { return points_[size_ - 1]; }
    const QPoint& back() const { return points_[size_ - 1]; }
    const QPoint& operator[](std::size_t i) const { return points_[i]; }
    void push_back(QPoint point) { points_[size_++] = point; }
    const QPoint* data() const { return points_.data(); }

private:
    std::array<QPoint, capacity> points_;
    std::size_t size_ = 0;
};

// The grid points of a polyline, as few as paint the same pixels with a PixelPen: a point in the
// same place as the one before adds nothing, and a point that carries straight on in the
// direction of the last line only lengthens it.
template <typename Store> class BasicReducedPolyline {
public:
    void clear() { points_.clear(); }
    bool empty() const { return points_.empty(); }
    // Called for every point of every line the pen draws, so the common cases stay inline.
    void add(QPoint point) {
        if (!points_.empty() && points_.back() == point)
            return;
        if (points_.size() >= 2 &&
            carriesStraightOn(points_[points_.size() - 2], points_.back(), point)) {
            points_.back() = point;
            return;
        }
        points_.push_back(point);
    }
    std::span<const QPoint> points() const { return {points_.data(), points_.size()}; }

private:
    Store points_;
};

using ReducedPolyline = BasicReducedPolyline<std::vector<QPoint>>;
// The two lines at one vertex, from the vertex before to the one after.
using ReducedCorner = BasicReducedPolyline<FewPoints<3>>;

} // namespace raster
