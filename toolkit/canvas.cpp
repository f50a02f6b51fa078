#include "canvas.h"

#include "pagerecording.h"
#include "polylinefamily.h"

#include <QAbstractEventDispatcher>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace toolkit {

namespace {

// Canvases live on the thread of the widgets, so these need no lock.
int heldDepth = 0;
std::vector<Canvas*> canvasesWaiting; // those with a drawing waiting

void forgetWaiting(Canvas* canvas) {
    std::erase(canvasesWaiting, canvas);
}

} // namespace

PixelsHeld::PixelsHeld() {
    ++heldDepth;
}

PixelsHeld::~PixelsHeld() {
    if (--heldDepth == 0 && !leaveToIdle_)
        Canvas::drawEveryWaiting();
}

void Canvas::drawEveryWaiting() {
    // A drawing may hand out another; each canvas does its latest once.
    const std::vector<Canvas*> waiting = canvasesWaiting;
    for (Canvas* canvas : waiting)
        if (std::find(canvasesWaiting.begin(), canvasesWaiting.end(), canvas) !=
            canvasesWaiting.end())
            canvas->doWaitingDrawing();
}

Canvas::Canvas(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    ratio_ = devicePixelRatioF();
    allocateImage();
    setPixelUnits();
    // Whatever is left waiting is drawn when the event loop has nothing more to handle.
    static bool drawnWhenIdle = false;
    if (!drawnWhenIdle) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                             &Canvas::drawEveryWaiting);
            drawnWhenIdle = true;
        }
    }
}

Canvas::~Canvas() {
    forgetWaiting(this);
}

void Canvas::drawLater(std::shared_ptr<CanvasDrawing> drawing) {
    if (!drawing)
        return;
    if (!waiting_)
        canvasesWaiting.push_back(this);
    waiting_ = std::move(drawing);
    update();
    emit cleared();
    if (heldDepth == 0)
        doWaitingDrawing();
}

void Canvas::drawWaiting() const {
    if (waiting_ && !drawingWaiting_)
        const_cast<Canvas*>(this)->doWaitingDrawing();
}

void Canvas::doWaitingDrawing() {
    if (!waiting_ || drawingWaiting_)
        return;
    const std::shared_ptr<CanvasDrawing> drawing = std::move(waiting_);
    waiting_.reset();
    forgetWaiting(this);
    drawingWaiting_ = true;
    const bool done = drawing->draw(*this);
    drawingWaiting_ = false;
    if (done)
        shown_ = drawing;
    emit drawn();
}

QSize Canvas::deviceSize() const {
    return (QSizeF(size()) * ratio_).toSize().expandedTo(QSize(1, 1));
}

void Canvas::allocateImage() {
    image_ = QImage(deviceSize(), QImage::Format_RGB32);
    image_.fill(palette().color(QPalette::Base));
    strokes_.clear();
    shown_.reset();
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

// A drawing still waiting is done at the new ratio.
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
    drawWaiting();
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
    // A drawing handed to drawLater() raised it when it was handed over.
    if (!drawingWaiting_) {
        shown_.reset();
        emit cleared();
    }
}

void Canvas::restore(const QImage& image) {
    drawWaiting();
    if (image.size() != image_.size() || image.format() != image_.format())
        return;
    image_ = image;
    strokes_.giveUp();
    if (!drawingWaiting_)
        shown_.reset();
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
    drawWaiting();
    if (!drawingWaiting_)
        shown_.reset();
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
    drawWaiting();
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
