#include "canvas.h"

#include "pagerecording.h"
#include "polylinefamily.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <new>
#include <utility>

namespace toolkit {

Canvas::Canvas(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    ratio_ = devicePixelRatioF();
    allocateImage();
    setPixelUnits();
}

QSize Canvas::deviceSize() const {
    return (QSizeF(size()) * ratio_).toSize().expandedTo(QSize(1, 1));
}

void Canvas::allocateImage() {
    image_ = QImage(deviceSize(), QImage::Format_RGB32);
    image_.fill(palette().color(QPalette::Base));
    strokes_.clear();
}

// Qt delivers the resize of a hidden widget only when it is first shown, after the chart has been
// drawn; the image already has the widget's size then and is kept.
void Canvas::fitImageToWidget() {
    if (image_.size() != deviceSize())
        allocateImage();
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitImageToWidget();
}

void Canvas::setDevicePixelRatio(qreal ratio) {
    if (!(ratio > 0))
        return;
    ratio_ = ratio;
    allocateImage();
    update();
}

void Canvas::setPixelUnits() {
    fitImageToWidget();
    scaleWidth_ = width();
    scaleHeight_ = height();
}

void Canvas::setScaleHeight(double height) {
    if (height > 0)
        scaleHeight_ = height;
}

void Canvas::setScaleWidth(double width) {
    if (width > 0)
        scaleWidth_ = width;
}

raster::CanvasScale Canvas::scale() const {
    return {scaleWidth_, scaleHeight_, image_.width(), image_.height()};
}

void Canvas::clear() {
    fitImageToWidget();
    if (!image_.isDetached()) {
        QImage fresh(image_.size(), image_.format());
        if (fresh.isNull())
            throw std::bad_alloc();
        image_ = std::move(fresh);
    }
    image_.fill(palette().color(QPalette::Base));
    strokes_.clear();
    pen_ = QPointF(0, 0);
    update();
    emit cleared();
}

void Canvas::restore(const QImage& image) {
    if (image.size() != image_.size() || image.format() != image_.format())
        return;
    image_ = image;
    strokes_.giveUp();
    update();
}

void Canvas::setPenWidth(int pixels) {
    penWidth_ = std::max(pixels, 1);
}

void Canvas::setPenPosition(QPointF user) {
    pen_ = user;
}

// A pen's width beyond the image is all that can still reach a pixel; farther out, coordinates
// would only strain the rasteriser.
QRectF Canvas::drawableDeviceBounds() const {
    const double margin = 4.0 * penWidth_ * ratio_ + 2.0;
    return QRectF(-margin, -margin, image_.width() + 2 * margin, image_.height() + 2 * margin);
}

raster::PixelPen Canvas::devicePen() const {
    return raster::PixelPen(static_cast<int>(std::lround(penWidth_ * ratio_)));
}

raster::DeviceDrawing Canvas::beginDeviceDrawing() {
    return raster::DeviceDrawing(image_, devicePen(), scale(), drawableDeviceBounds(), strokes_);
}

void Canvas::endDeviceDrawing(std::optional<QPointF> penPosition) {
    if (penPosition)
        pen_ = *penPosition;
    update();
}

void Canvas::line(QPointF from, QPointF to, const QColor& colour) {
    pen_ = from;
    lineTo(to, colour);
}

void Canvas::lineTo(QPointF to, const QColor& colour) {
    const raster::DeviceDrawing drawing = beginDeviceDrawing();
    drawing.line(drawing.scale().toDevice(pen_), drawing.scale().toDevice(to), colour.rgb());
    endDeviceDrawing(to);
}

// Lines with both ends inside the bounds need no clipping and are gathered into one reduced
// polyline; any other line is drawn on its own.
void Canvas::polylineTo(std::span<const QPointF> points, const QColor& colour) {
    if (points.empty())
        return;
    raster::PolylineFamily family(*this, pen_, colour);
    family.add(points);
}

// A page of a printer, or a picture recorded for one, takes lines at its own resolution; the
// screen, a grab or an image take the pixels.
static bool takesLines(const QPainter& painter) {
    switch (painter.paintEngine()->type()) {
    case pageRecordingEngine:
    case QPaintEngine::Picture:
    case QPaintEngine::Pdf:
    case QPaintEngine::SVG:
    case QPaintEngine::MacPrinter:
    case QPaintEngine::Windows:
        return true;
    default:
        return false;
    }
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (takesLines(painter)) {
        drawLines(painter);
        return;
    }
    // The image has device pixels; the widget's area maps onto them one to one.
    const QRectF target = event->rect();
    const QRectF source(target.x() * ratio_, target.y() * ratio_, target.width() * ratio_,
                        target.height() * ratio_);
    painter.drawImage(target, image_, source);
}

// The image's background and its lines as they were drawn into it, in its device pixels.
void Canvas::drawLines(QPainter& painter) const {
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setClipRect(rect(), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(1 / ratio_, 1 / ratio_);
    // Lines that did not fit in the record, or that there is no memory to draw: the page gets the
    // image itself, at its own pixels.
    if (!strokes_.incomplete()) {
        try {
            strokes_.draw(painter);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    painter.drawImage(QPointF(), image_);
}

} // namespace toolkit
