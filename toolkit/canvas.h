#pragma once

#include "canvasscale.h"
#include "pixelpen.h"
#include "reducedpolyline.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <limits>
#include <span>
#include <vector>

namespace toolkit {

// A drawing surface with a user scale, a pen and a persistent image. Everything drawn goes into
// the image, which the widget only copies to the screen, so the drawing survives repaints and is
// part of the window's image when it is grabbed or printed. The image holds the widget's area at
// the screen's device pixel ratio, so lines stay crisp on dense screens.
//
// Lines are drawn with a round PixelPen of the pen width times the ratio, without antialiasing.
// A line is drawn as the part of it that lies within a pen's reach of the image, its ends moved
// to the pen's grid; a line with an end that is not finite is not drawn.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

    // User units become the widget's device-independent pixels.
    void setPixelUnits();
    // The drawing area then spans 0..height downward and 0..width to the right.
    void setScaleHeight(double height);
    void setScaleWidth(double width);
    CanvasScale scale() const;

    // Re-creates the image, blank, for another ratio of device pixels to widget pixels.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatioOfImage() const { return ratio_; }

    // Fills the image with the background colour and moves the pen to (0, 0).
    void clear();
    // Pen width in widget pixels.
    void setPenWidth(int pixels);
    int penWidth() const { return penWidth_; }
    void setPenPosition(QPointF user);
    QPointF penPosition() const { return pen_; }

    // Both line forms leave the pen at the end point.
    void line(QPointF from, QPointF to, const QColor& colour);
    void lineTo(QPointF to, const QColor& colour);
    // The same as lineTo through every point in turn, drawn in one pass from as few lines as
    // paint the same pixels.
    void polylineTo(std::span<const QPointF> points, const QColor& colour);

    // Whether every x from `left` to `right` (user units) falls in the same column of the pen's
    // grid as `start`, inside the image: then any line among such points that runs downward is
    // the same as one straight down.
    bool oneDeviceColumn(QPointF start, double left, double right) const;

    const QImage& image() const { return image_; }

signals:
    // The image was wiped for a new drawing.
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class PolylineFamily;

    QSize deviceSize() const;
    void allocateImage();
    void fitImageToWidget();
    QRectF drawableDeviceBounds() const;
    PixelPen devicePen() const;
    // One line in device pixels, by the rule in the class comment.
    void strokeSegment(const PixelTarget& target, const PixelPen& pen, QPointF from, QPointF to,
                       QRgb colour) const;

    QImage image_;
    qreal ratio_ = 1;
    double scaleWidth_ = 1;
    double scaleHeight_ = 1;
    int penWidth_ = 1;
    QPointF pen_;
};

// Polylines that all start from one point, each drawn as Canvas::polylineTo would draw it with
// the pen at that point. A line of one polyline that the polyline before it drew between the same
// two points, which is most of them when the polylines nearly coincide, is not drawn again. The
// canvas's pen is left at the last point drawn to.
//
// Polylines through points at common heights (a family of curves sampled at the same y) can be
// given by their x alone, which saves mapping the heights again for each one.
class PolylineFamily {
public:
    PolylineFamily(Canvas& canvas, QPointF start, const QColor& colour,
                   std::span<const double> heights = {});
    ~PolylineFamily();
    PolylineFamily(const PolylineFamily&) = delete;
    PolylineFamily& operator=(const PolylineFamily&) = delete;

    void add(std::span<const QPointF> points);
    // The polyline through (xs[i], heights[i]); there are at most as many xs as heights.
    void addAtHeights(std::span<const double> xs);

private:
    // Vertices in device pixels, the start first, kept as one array per coordinate so that the
    // loops over them stay short. A vertex outside the bounds, where a line needs clipping, has
    // no grid point: its grid x is `outside`.
    struct Vertices {
        std::vector<double> x, y;
        std::vector<int> gridX, gridY;

        std::size_t size() const { return x.size(); }
        void resize(std::size_t n);
        void set(std::size_t i, double deviceX, double deviceY, int gx, int gy);
        bool inside(std::size_t i) const { return gridX[i] != outside; }
        QPoint grid(std::size_t i) const { return {gridX[i], gridY[i]}; }
        QPointF device(std::size_t i) const { return {x[i], y[i]}; }
    };
    static constexpr int outside = std::numeric_limits<int>::min();

    void place(std::size_t i, QPointF device);
    void begin(std::size_t points);
    void lineTo(const PixelTarget& target, std::size_t i, unsigned match);
    void drawLine(const PixelTarget& target, std::size_t i);
    void flush(const PixelTarget& target);
    void end(const PixelTarget& target, QPointF lastPoint, bool atHeights);

    Canvas& canvas_;
    QRgb colour_;
    CanvasScale scale_;
    double xFactor_;
    QRectF bounds_;
    PixelPen pen_;
    QPointF startDevice_;
    std::span<const double> heights_;
    Vertices atHeights_; // the heights mapped, with x still to come
    Vertices previous_;  // the polyline before
    Vertices current_;
    bool previousAtHeights_ = false;
    // How the last vertex placed matches the previous polyline's vertex in the same place in the
    // sequence: bit 0 when both are at the same grid point, inside, bit 1 when both are at the
    // same device position. A line is drawn the same as the previous polyline's when its two
    // ends share a bit.
    unsigned lastMatch_ = 0;
    std::vector<std::size_t> differing_; // the lines of a polyline at the heights to draw
    ReducedPolyline run_;
};

} // namespace toolkit
