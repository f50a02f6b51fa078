#pragma once

#include "canvasscale.h"
#include "paintedrows.h"
#include "pixelpen.h"
#include "strokerecord.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <span>

namespace raster {

inline bool within(const QRectF& bounds, QPointF p) {
    return p.x() >= bounds.left() && p.x() <= bounds.right() && p.y() >= bounds.top() &&
           p.y() <= bounds.bottom();
}

// What a drawing in the device pixels of a canvas's image needs, handed out by the canvas for
// the length of one drawing: the image's pixels, the pen at the image's ratio, the user scale laid
// over the image, the bounds beyond which a line is clipped, and the record of the lines drawn,
// to which every line drawn here that changed a pixel is added. A line that only paints pixels
// already of its colour changes nothing, on the screen or in what comes after it; leaving it out
// keeps the record bounded by the pixels drawn when thousands of nearly coinciding stages paint
// the same pixels over and over.
class DeviceDrawing {
public:
    DeviceDrawing(QImage& image, const PixelPen& pen, const CanvasScale& scale,
                  const QRectF& bounds, StrokeRecord& record);

    const PixelPen& pen() const { return pen_; }
    // For a drawing of many short lines (PixelPen::prepareShortLines()).
    void prepareShortLines() { pen_.prepareShortLines(); }
    const CanvasScale& scale() const { return scale_; }
    const QRectF& bounds() const { return bounds_; }
    bool within(QPointF device) const { return raster::within(bounds_, device); }

    // One line, in device pixels, drawn as the part of it within the bounds with its ends moved
    // to the pen's grid; a line with an end that is not finite is not drawn.
    void line(QPointF from, QPointF to, QRgb colour) const {
        if (const std::optional<GridLine> ends = clippedToGrid(from, to))
            stroke(*ends, colour);
    }
    // The grid points line() strokes between, none where nothing of the line lies within.
    using GridLine = std::array<QPoint, 2>;
    std::optional<GridLine> clippedToGrid(QPointF from, QPointF to) const;
    void stroke(const GridLine& ends, QRgb colour) const;
    // The lines between consecutive grid points of the pen, all within the bounds.
    // The dot at its first or last point is left out when the caller knows it is painted in the
    // colour already: it would change no pixel, and the lines kept are the same.
    void polyline(std::span<const QPoint> grid, QRgb colour, bool firstPainted = false,
                  bool lastPainted = false) const;
    // polyline() of at most three points whose first and last dots are painted in the colour
    // already: the dot at a middle point and the bands of the lines, kept as polyline() keeps
    // them. A family of curves draws this for nearly every vertex it moves.
    void polylineBetweenPainted(std::span<const QPoint> grid, QRgb colour) const {
        if (grid.size() == 3) {
            const bool toMiddle = pen_.strokeStep(pixels_, grid, 1, colour);
            const bool fromMiddle = pen_.strokeBand(pixels_, grid, 2, colour);
            if (toMiddle && fromMiddle)
                record_->add(grid, pen_, colour);
            else if (toMiddle)
                record_->add(grid.first(2), pen_, colour);
            else if (fromMiddle)
                record_->add(grid.last(2), pen_, colour);
        } else if (grid.size() == 2 && pen_.strokeBand(pixels_, grid, 1, colour)) {
            record_->add(grid, pen_, colour);
        }
    }

    // Columns first..last of each row, as far as they lie within the image. What changed a pixel
    // is kept as rows drawn with a pen one pixel wide, which paints just those pixels; where the
    // painted rows are kept, a row they cover is left alone and the others are told to them.
    void fill(std::span<const PixelPen::RowSpan> spans, QRgb colour) const;

    int imageHeight() const { return pixels_.height; }
    // From now on the rows painted in the one colour drawn are kept in `rows`: fills and long
    // bands skip the rows it covers and tell it of those they paint.
    void keepPainted(PaintedRows& rows) { pixels_.painted = &rows; }
    // Tells the painted rows, where they are kept, of the dots at the grid points.
    void markDots(std::span<const QPoint> grid) const {
        PaintedRows* rows = pixels_.painted;
        if (!rows)
            return;
        for (const QPoint point : grid)
            pen_.forDotRows(pixels_, point,
                            [rows](int row, int first, int last) { rows->add(row, first, last); });
    }

private:
    PixelTarget pixels_;
    PixelPen pen_;
    PixelPen pixelWide_{1};
    CanvasScale scale_;
    QRectF bounds_;
    StrokeRecord* record_;
};

// A surface drawn on in device pixels: it hands out a DeviceDrawing and is told when the drawing
// is done. The canvas is one; what draws on it this way needs nothing else of the widget.
class DrawingSurface {
public:
    virtual DeviceDrawing beginDeviceDrawing() = 0;
    // The surface shows what was drawn, its pen left at `penPosition` (user units) if there is
    // one.
    virtual void endDeviceDrawing(std::optional<QPointF> penPosition) = 0;

protected:
    ~DrawingSurface() = default;
};

} // namespace raster
