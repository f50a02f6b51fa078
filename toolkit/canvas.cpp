#include "canvas.h"

#include "segmentclip.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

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

CanvasScale Canvas::scale() const {
    return {scaleWidth_, scaleHeight_, image_.width(), image_.height()};
}

void Canvas::clear() {
    fitImageToWidget();
    image_.fill(palette().color(QPalette::Base));
    pen_ = QPointF(0, 0);
    update();
    emit cleared();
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

static QPen devicePen(const QColor& colour, int widthPixels, qreal ratio) {
    QPen pen(colour, widthPixels * ratio, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    return pen;
}

void Canvas::line(QPointF from, QPointF to, const QColor& colour) {
    pen_ = from;
    lineTo(to, colour);
}

void Canvas::lineTo(QPointF to, const QColor& colour) {
    polylineTo(std::span<const QPointF>(&to, 1), colour);
}

void Canvas::polylineTo(std::span<const QPointF> points, const QColor& colour) {
    if (points.empty())
        return;
    const CanvasScale mapping = scale();
    const QRectF bounds = drawableDeviceBounds();

    QPainter painter(&image_);
    painter.setPen(devicePen(colour, penWidth_, ratio_));

    // Consecutive segments that need no clipping go to the painter as one polyline.
    QPolygonF run;
    const auto flush = [&] {
        if (run.size() >= 2)
            painter.drawPolyline(run);
        run.clear();
    };
    QPointF previous = mapping.toDevice(pen_);
    for (const QPointF& user : points) {
        const QPointF next = mapping.toDevice(user);
        const std::optional<QLineF> visible = clipSegment(QLineF(previous, next), bounds);
        if (!visible) {
            flush();
        } else if (visible->p1() == previous && visible->p2() == next) {
            if (run.isEmpty())
                run << previous;
            run << next;
        } else {
            flush();
            run << visible->p1() << visible->p2();
            flush();
        }
        previous = next;
    }
    flush();
    pen_ = points.back();
    update();
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The image has device pixels; the widget's area maps onto them one to one.
    const QRectF target = event->rect();
    const QRectF source(target.x() * ratio_, target.y() * ratio_, target.width() * ratio_,
                        target.height() * ratio_);
    painter.drawImage(target, image_, source);
}

} // namespace toolkit
