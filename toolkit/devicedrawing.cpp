/*
 * Strokes lines into an image with a pixel pen; a single line is cut to the bounds before its ends
 * are snapped, while a polyline's grid points go to the pen without that cut.
 */
#include "devicedrawing.h"

#include "segmentclip.h"

namespace toolkit {

DeviceDrawing::DeviceDrawing(QImage& image, const PixelPen& pen, const CanvasScale& scale,
                             const QRectF& bounds)
    : pixels_(image)
    , pen_(pen)
    , scale_(scale)
    , bounds_(bounds) {}

void DeviceDrawing::line(QPointF from, QPointF to, QRgb colour) const {
    if (const std::optional<QLineF> visible = clipSegment(QLineF(from, to), bounds_))
        pen_.stroke(pixels_, pen_.snap(visible->p1()), pen_.snap(visible->p2()), colour);
}

void DeviceDrawing::polyline(std::span<const QPoint> grid, QRgb colour) const {
    pen_.strokePolyline(pixels_, grid, colour);
}

} // namespace toolkit
