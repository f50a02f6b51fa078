#include "strokerecord.h"

#include <QPainter>

#include <new>

namespace raster {

void StrokeRecord::clear() {
    points_.clear();
    strokes_.clear();
    incomplete_ = false;
}

void StrokeRecord::giveUp() noexcept {
    // Swapped with empty vectors, so that their memory goes too.
    std::vector<QPoint>().swap(points_);
    std::vector<Stroke>().swap(strokes_);
    incomplete_ = true;
}

// Both limits are powers of two and the vectors grow by doubling, so the memory they hold stays
// within them too.
void StrokeRecord::add(std::span<const QPoint> grid, const PixelPen& pen, QRgb colour) noexcept {
    if (grid.empty() || incomplete_)
        return;
    if (points_.size() + grid.size() > maxPoints || strokes_.size() + 1 > maxStrokes) {
        giveUp();
        return;
    }
    try {
        append(grid, pen, colour);
    } catch (const std::bad_alloc&) {
        giveUp();
    }
}

// A polyline that carries on from the end of the one before, in the same pen and colour, is the
// same lines as one longer polyline: round joins cover what round ends would.
void StrokeRecord::append(std::span<const QPoint> grid, const PixelPen& pen, QRgb colour) {
    // Most polylines kept are two or three points, for which appending them one by one is
    // cheaper than an insertion.
    const auto append = [this](std::span<const QPoint> points) {
        for (const QPoint point : points)
            points_.push_back(point);
    };
    if (!strokes_.empty() && strokes_.back().colour == colour &&
        strokes_.back().width == pen.width() && points_.back() == grid.front()) {
        append(grid.subspan(1));
        strokes_.back().end = points_.size();
        return;
    }
    append(grid);
    strokes_.push_back({colour, pen.width(), points_.size()});
}

void StrokeRecord::draw(QPainter& painter) const {
    std::vector<QPointF> device;
    visit([&](std::span<const QPoint> grid, int width, QRgb colour) {
        const double origin = PixelPen::gridOrigin(width);
        device.clear();
        for (const QPoint point : grid)
            device.emplace_back(point.x() + origin, point.y() + origin);
        const QPen pen(QColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (painter.pen() != pen)
            painter.setPen(pen);
        if (device.size() == 1)
            painter.drawPoint(device.front());
        else
            painter.drawPolyline(device.data(), int(device.size()));
    });
}

} // namespace raster
