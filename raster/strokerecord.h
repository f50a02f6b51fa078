#pragma once

#include "pixelpen.h"

#include <QPoint>
#include <QRgb>

#include <span>
#include <vector>

class QPainter;

namespace raster {

// The lines drawn into an image, kept as its pen was given them: polylines between grid points
// of a PixelPen, each with the pen's width and a colour, in the order drawn. A family of stage
// curves hands the pen its reduced lines (polylinefamily.h), not every sample, so the record holds
// about as many points as the image has pixels of lines, whatever the number of stages. It lets
// the image be drawn again as lines on a finer device, a printer's page.
//
// The record keeps at most `maxPoints` points and `maxStrokes` polylines (16 MiB). A drawing that
// would need more, or more than the memory there is, gives it up: the record lets its lines go
// and is `incomplete` until it is cleared, and whoever prints it draws the image instead.
class StrokeRecord {
public:
    static constexpr std::size_t maxPoints = std::size_t(1) << 20;
    static constexpr std::size_t maxStrokes = std::size_t(1) << 19;

    void clear();
    // The lines between consecutive grid points of `pen`; a single point is a dot.
    void add(std::span<const QPoint> grid, const PixelPen& pen, QRgb colour) noexcept;
    // Lets the lines go, as when they would not fit.
    void giveUp() noexcept;

    // Every polyline as a line of its pen's width with round ends and joins, in the image's
    // device pixels: the pixels the pen painted are those whose centres lie within it.
    void draw(QPainter& painter) const;

    // f(grid points, pen width, colour) for every polyline in the order drawn.
    template <typename F> void visit(F&& f) const {
        std::size_t begin = 0;
        for (const Stroke& stroke : strokes_) {
            f(std::span(points_).subspan(begin, stroke.end - begin), stroke.width, stroke.colour);
            begin = stroke.end;
        }
    }

    bool empty() const { return strokes_.empty(); }
    bool incomplete() const { return incomplete_; }
    std::size_t pointCount() const { return points_.size(); }
    std::size_t strokeCount() const { return strokes_.size(); }

private:
    struct Stroke {
        QRgb colour;
        int width;
        std::size_t end; // one past its last point; it begins where the stroke before ends
    };

    void append(std::span<const QPoint> grid, const PixelPen& pen, QRgb colour);

    std::vector<QPoint> points_;
    std::vector<Stroke> strokes_;
    bool incomplete_ = false;
};

} // namespace raster
