#include "canvas.h"

#include "segmentclip.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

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

PixelPen Canvas::devicePen() const {
    return PixelPen(static_cast<int>(std::lround(penWidth_ * ratio_)));
}

void Canvas::strokeSegment(const PixelTarget& target, const PixelPen& pen, QPointF from, QPointF to,
                           QRgb colour) const {
    if (const std::optional<QLineF> visible = clipSegment(QLineF(from, to), drawableDeviceBounds()))
        pen.stroke(target, pen.snap(visible->p1()), pen.snap(visible->p2()), colour);
}

static bool within(const QRectF& bounds, QPointF p) {
    return p.x() >= bounds.left() && p.x() <= bounds.right() && p.y() >= bounds.top() &&
           p.y() <= bounds.bottom();
}

void Canvas::line(QPointF from, QPointF to, const QColor& colour) {
    pen_ = from;
    lineTo(to, colour);
}

void Canvas::lineTo(QPointF to, const QColor& colour) {
    const CanvasScale mapping = scale();
    strokeSegment(PixelTarget(image_), devicePen(), mapping.toDevice(pen_), mapping.toDevice(to),
                  colour.rgb());
    pen_ = to;
    update();
}

// Lines with both ends inside the bounds need no clipping and are gathered into one reduced
// polyline; any other line is drawn on its own.
void Canvas::polylineTo(std::span<const QPointF> points, const QColor& colour) {
    if (points.empty())
        return;
    PolylineFamily family(*this, pen_, colour);
    family.add(points);
}

bool Canvas::oneDeviceColumn(QPointF start, double left, double right) const {
    const CanvasScale mapping = scale();
    const QRectF bounds = drawableDeviceBounds();
    const PixelPen pen = devicePen();
    const QPointF from = mapping.toDevice(start);
    const QPointF leftEnd = mapping.toDevice({left, start.y()});
    const QPointF rightEnd = mapping.toDevice({right, start.y()});
    if (!within(bounds, from) || !within(bounds, leftEnd) || !within(bounds, rightEnd))
        return false;
    const int column = pen.snap(from).x();
    return pen.snap(leftEnd).x() == column && pen.snap(rightEnd).x() == column;
}

PolylineFamily::PolylineFamily(Canvas& canvas, QPointF start, const QColor& colour,
                               std::span<const double> heights)
    : canvas_(canvas)
    , colour_(colour.rgb())
    , scale_(canvas.scale())
    , xFactor_(scale_.xFactor())
    , bounds_(canvas.drawableDeviceBounds())
    , pen_(canvas.devicePen())
    , startDevice_(scale_.toDevice(start))
    , heights_(heights) {
    atHeights_.resize(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const QPointF device = scale_.toDevice({0, heights[i]});
        const bool inside = device.y() >= bounds_.top() && device.y() <= bounds_.bottom();
        atHeights_.set(i, 0, device.y(), inside ? 0 : outside, inside ? pen_.snap(device.y()) : 0);
    }
}

void PolylineFamily::Vertices::resize(std::size_t n) {
    x.resize(n);
    y.resize(n);
    gridX.resize(n);
    gridY.resize(n);
}

void PolylineFamily::Vertices::set(std::size_t i, double deviceX, double deviceY, int gx, int gy) {
    x[i] = deviceX;
    y[i] = deviceY;
    gridX[i] = gx;
    gridY[i] = gy;
}

void PolylineFamily::place(std::size_t i, QPointF device) {
    if (within(bounds_, device)) {
        const QPoint grid = pen_.snap(device);
        current_.set(i, device.x(), device.y(), grid.x(), grid.y());
    } else {
        current_.set(i, device.x(), device.y(), outside, 0);
    }
}

void PolylineFamily::begin(std::size_t points) {
    current_.resize(points + 1);
    place(0, startDevice_);
    run_.clear();
    lastMatch_ = previous_.size() > 0 ? 3 : 0; // the start is always the same
}

// Line i runs from vertex i - 1 to vertex i. Inside the bounds it is drawn between grid points
// and is the same as the previous polyline's when those are; otherwise it is clipped first and
// is the same only when both device positions are. Lines with both ends inside are gathered into
// one reduced polyline.
inline void PolylineFamily::lineTo(const PixelTarget& target, std::size_t i, unsigned match) {
    const bool same = (lastMatch_ & match) != 0;
    lastMatch_ = match;
    if (same) {
        if (!run_.empty())
            flush(target);
    } else {
        drawLine(target, i);
    }
}

void PolylineFamily::drawLine(const PixelTarget& target, std::size_t i) {
    if (current_.inside(i - 1) && current_.inside(i)) {
        if (run_.empty())
            run_.add(current_.grid(i - 1));
        run_.add(current_.grid(i));
    } else {
        flush(target);
        canvas_.strokeSegment(target, pen_, current_.device(i - 1), current_.device(i), colour_);
    }
}

void PolylineFamily::end(const PixelTarget& target, QPointF lastPoint, bool atHeights) {
    flush(target);
    std::swap(previous_, current_);
    previousAtHeights_ = atHeights;
    canvas_.pen_ = lastPoint;
}

void PolylineFamily::add(std::span<const QPointF> points) {
    if (points.empty())
        return;
    const PixelTarget target(canvas_.image_);
    begin(points.size());
    const std::size_t common = std::min(points.size() + 1, previous_.size());
    for (std::size_t i = 1; i <= points.size(); ++i) {
        place(i, scale_.toDevice(points[i - 1]));
        unsigned match = 0;
        if (i < common) {
            const bool sameGrid = current_.inside(i) && current_.gridX[i] == previous_.gridX[i] &&
                                  current_.gridY[i] == previous_.gridY[i];
            const bool sameDevice =
                current_.x[i] == previous_.x[i] && current_.y[i] == previous_.y[i];
            match = unsigned(sameGrid) | unsigned(sameDevice) << 1;
        }
        lineTo(target, i, match);
    }
    end(target, points.back(), false);
}

// The same as add(), with the heights' part of mapping and comparing already done: in the same
// place in the sequence, two polylines at the heights are at the same height.
void PolylineFamily::addAtHeights(std::span<const double> xs) {
    const std::size_t n = std::min(xs.size(), atHeights_.size());
    if (n == 0)
        return;
    const PixelTarget target(canvas_.image_);
    begin(n);
    const std::size_t common = previousAtHeights_ ? std::min(n + 1, previous_.size()) : 0;
    const double left = bounds_.left();
    const double right = bounds_.right();
    std::copy_n(atHeights_.y.begin(), n, current_.y.begin() + 1);
    std::copy_n(atHeights_.gridY.begin(), n, current_.gridY.begin() + 1);
    // First every vertex, how it matches and which lines differ, in a loop without branches to
    // mispredict; then only those lines, few when the polylines nearly coincide.
    differing_.resize(n);
    std::size_t* differing = differing_.data();
    std::size_t differ = 0;
    double* x = current_.x.data();
    int* gx = current_.gridX.data();
    const int* heightGrid = atHeights_.gridX.data();
    const double* x0 = previous_.x.data();
    const int* gx0 = previous_.gridX.data();
    const double xFactor = xFactor_;
    unsigned lastMatch = lastMatch_;
    for (std::size_t i = 1; i <= n; ++i) {
        const double deviceX = xs[i - 1] * xFactor;
        const bool inside = (heightGrid[i - 1] != outside) & (deviceX >= left) & (deviceX <= right);
        const int grid = inside ? pen_.snap(deviceX) : outside;
        x[i] = deviceX;
        gx[i] = grid;
        const unsigned match =
            i < common ? unsigned((grid == gx0[i]) & inside) | unsigned(deviceX == x0[i]) << 1 : 0u;
        differing[differ] = i;
        differ += (lastMatch & match) == 0;
        lastMatch = match;
    }
    for (std::size_t k = 0; k < differ; ++k) {
        if (k > 0 && differing[k] != differing[k - 1] + 1)
            flush(target);
        drawLine(target, differing[k]);
    }
    end(target, QPointF(xs[n - 1], heights_[n - 1]), true);
}

void PolylineFamily::flush(const PixelTarget& target) {
    if (!run_.empty())
        pen_.strokePolyline(target, run_.points(), colour_);
    run_.clear();
}

// Asking for the widget to be repainted is a call into the toolkit; once is enough.
PolylineFamily::~PolylineFamily() {
    canvas_.update();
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
