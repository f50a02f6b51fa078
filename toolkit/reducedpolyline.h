#pragma once

#include <QPoint>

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
    void add(QPoint point);
    std::span<const QPoint> points() const { return points_; }

private:
    std::vector<QPoint> points_;
};

} // namespace toolkit
