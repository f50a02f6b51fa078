#pragma once

#include "canvasscale.h"
#include "devicedrawing.h"
#include "pixelpen.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <span>

namespace toolkit {

// A drawing surface with a user scale, a pen and a persistent image. Everything drawn goes into
// the image, which the widget only copies to the screen, so the drawing survives repaints and is
// part of the window's image when it is grabbed. The image holds the widget's area at the
// screen's device pixel ratio, so lines stay crisp on dense screens.
//
// Beside the image the canvas keeps the lines it drew into it since it was last blank, as its pen
// was given them. Rendered onto a printer's page (or a picture recorded for one) it draws those
// lines instead of copying the image, so that they stay sharp at the printer's resolution.
//
// Lines are drawn with a round PixelPen of the pen width times the ratio, without antialiasing.
// A line is drawn as the part of it that lies within a pen's reach of the image, its ends moved
// to the pen's grid; a line with an end that is not finite is not drawn.
//
// Other drawing in device pixels (a PolylineFamily) goes through the DrawingSurface it hands out.
class Canvas : public QWidget, public raster::DrawingSurface {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

    // User units become the widget's device-independent pixels.
    void setPixelUnits();
    // The drawing area then spans 0..height downward and 0..width to the right.
    void setScaleHeight(double height);
    void setScaleWidth(double width);
    raster::CanvasScale scale() const;

    // Re-creates the image, blank, for another ratio of device pixels to widget pixels.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatioOfImage() const { return ratio_; }

    // Fills the image with the background colour and moves the pen to (0, 0). An image held
    // elsewhere (a copy of image(), kept to be restored) is left as it is: the canvas goes on in a
    // fresh image, so that keeping the copy costs no copying. Throws std::bad_alloc when there is
    // no memory for the fresh image.
    void clear();
    // Puts back an image of the canvas's size taken before a drawing that could not be finished;
    // the lines kept for a printer are given up, so that a page shows this image.
    void restore(const QImage& image);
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

    raster::DeviceDrawing beginDeviceDrawing() override;
    void endDeviceDrawing(std::optional<QPointF> penPosition) override;

    const QImage& image() const { return image_; }
    // The lines drawn into the image since it was last blank, which a printer is given instead of
    // its pixels.
    const raster::StrokeRecord& strokes() const { return strokes_; }

signals:
    // The image was wiped for a new drawing.
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize deviceSize() const;
    void allocateImage();
    void fitImageToWidget();
    QRectF drawableDeviceBounds() const;
    raster::PixelPen devicePen() const;
    void drawLines(QPainter& painter) const;

    QImage image_;
    qreal ratio_ = 1;
    double scaleWidth_ = 1;
    double scaleHeight_ = 1;
    int penWidth_ = 1;
    QPointF pen_;
    raster::StrokeRecord strokes_; // the lines in image_, for a printer
};

} // namespace toolkit
