#pragma once

#include "canvasscale.h"
#include "devicedrawing.h"
#include "pixelpen.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <memory>
#include <span>

namespace toolkit {

class Canvas;

// A drawing of a canvas's whole image, wiping what was there, handed to the canvas to be done
// when its pixels are next needed.
class CanvasDrawing {
public:
    virtual ~CanvasDrawing() = default;
    // Draws into the canvas; whether the image then shows this drawing (false: it could not be
    // finished, and the image shows what it showed before).
    virtual bool draw(Canvas& canvas) = 0;
};

// While one is held, the drawings handed to canvases with drawLater() wait; when the last one
// held goes, each canvas does its latest drawing. A user's action that sets off a chain of
// handlings, each ending in a drawing, holds one for the chain, so that its pixels are drawn
// once, for the state the chain ends in.
class PixelsHeld {
public:
    PixelsHeld();
    ~PixelsHeld();
    PixelsHeld(const PixelsHeld&) = delete;
    PixelsHeld& operator=(const PixelsHeld&) = delete;

    // When this one is the last to go, the drawings wait further, until the pixels are read or
    // the event loop has nothing more to handle: a held key's repeats that arrived meanwhile are
    // all handled first, and the pixels drawn for the last.
    void leaveToIdle() { leaveToIdle_ = true; }

private:
    bool leaveToIdle_ = false;
};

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
    ~Canvas() override;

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

    // Hands the canvas a drawing of its whole image, which replaces any drawing still waiting:
    // done at once unless a PixelsHeld is held, else when the last goes, and in any case before
    // anything reads or draws into the image (the screen, a printer, image(), strokes(), the
    // drawing functions above). Raises cleared() now.
    void drawLater(std::shared_ptr<CanvasDrawing> drawing);
    // The drawing waiting, if any, and the last one done that the image shows, if it still does.
    const std::shared_ptr<CanvasDrawing>& waitingDrawing() const { return waiting_; }
    const std::shared_ptr<CanvasDrawing>& shownDrawing() const { return shown_; }
    // Does the drawing waiting, if any.
    void drawWaiting() const;

    // Both as drawn to date: a drawing waiting is done first.
    const QImage& image() const {
        drawWaiting();
        return image_;
    }
    // The lines drawn into the image since it was last blank, which a printer is given instead of
    // its pixels.
    const raster::StrokeRecord& strokes() const {
        drawWaiting();
        return strokes_;
    }

signals:
    // The image was wiped for a new drawing, or is to be for one handed to drawLater().
    void cleared();
    // A drawing handed to drawLater() was done.
    void drawn();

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
    void doWaitingDrawing();
    friend class PixelsHeld;
    static void drawEveryWaiting();

    QImage image_;
    qreal ratio_ = 1;
    double scaleWidth_ = 1;
    double scaleHeight_ = 1;
    int penWidth_ = 1;
    QPointF pen_;
    raster::StrokeRecord strokes_; // the lines in image_, for a printer
    std::shared_ptr<CanvasDrawing> waiting_;
    std::shared_ptr<CanvasDrawing> shown_;
    bool drawingWaiting_ = false; // while the drawing waiting is done
};

} // namespace toolkit
