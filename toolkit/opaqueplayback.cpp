/*
 * Replays a picture onto a painter with its partly transparent colours mixed into a background
 * colour. A second painter is opened on a device that reports the picture's metrics, and what it
 * draws reaches an engine that forwards it to the target. State changes come through updateState,
 * which recolours pens and brushes; opacity is worked into the colours and not passed on. Picture
 * and target are held by reference, so both must last until playback ends.
 */
#include "opaqueplayback.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>

namespace toolkit {

namespace {

// A paint engine that hands every drawing command on to another painter, with its colours made
// opaque. It keeps the picture's own resolution, so that the picture is played at the scale
// the target painter is set to.
class OpaqueEngine : public QPaintEngine {
public:
    // The target's transform is kept from before playback, because updateState replaces it each
    // time and has to build on the original.
    OpaqueEngine(QPainter& target, const QColor& background)
        : QPaintEngine(AllFeatures)
        , target_(target)
        , background_(background.toRgb())
        , base_(target.transform()) {}

    // Pairs with the restore in end(), so the pen, clip and transform set during playback do not
    // stay on the target.
    bool begin(QPaintDevice*) override {
        target_.save();
        return true;
    }
    bool end() override {
        target_.restore();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& now) override;

    void drawRects(const QRectF* rects, int count) override { target_.drawRects(rects, count); }
    void drawLines(const QLineF* lines, int count) override { target_.drawLines(lines, count); }
    void drawEllipse(const QRectF& rect) override { target_.drawEllipse(rect); }
    void drawPath(const QPainterPath& path) override { target_.drawPath(path); }
    void drawPoints(const QPointF* points, int count) override {
        target_.drawPoints(points, count);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
        target_.drawImage(r, opaque(pixmap.toImage()), source);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
        target_.drawTiledPixmap(r, QPixmap::fromImage(opaque(pixmap.toImage())), offset);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        target_.drawImage(r, opaque(image), source, flags);
    }
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
        target_.drawTextItem(p, textItem);
    }

private:
    QColor opaque(QColor colour) const;
    QBrush opaque(const QBrush& brush) const;
    QImage opaque(const QImage& image) const;

    QPainter& target_;
    QColor background_;
    QTransform base_;
    qreal opacity_ = 1;
};

// Mixes with the background colour alone; what the target already shows is not read. Alpha 0.5 at
// opacity 0.5 counts as 0.25, so black over white gives 0 * 0.25 + 1 * 0.75 = 0.75 in each
// channel.
QColor OpaqueEngine::opaque(QColor colour) const {
    const qreal alpha = colour.alphaF() * opacity_;
    if (alpha >= 1)
        return colour;
    colour = colour.toRgb();
    const auto blend = [alpha](qreal over, qreal under) {
        return over * alpha + under * (1 - alpha);
    };
    return QColor::fromRgbF(float(blend(colour.redF(), background_.redF())),
                            float(blend(colour.greenF(), background_.greenF())),
                            float(blend(colour.blueF(), background_.blueF())));
}

// Works on a copy that keeps the brush's style, so a hatch stays a hatch and an empty brush still
// fills nothing.
QBrush OpaqueEngine::opaque(const QBrush& brush) const {
    QBrush result = brush;
    if (const QGradient* gradient = brush.gradient()) {
        QGradient copy = *gradient;
        QGradientStops stops = copy.stops();
        for (auto& stop : stops)
            stop.second = opaque(stop.second);
        copy.setStops(stops);
        result = QBrush(copy);
        // The brush built from the gradient starts without a transform, so the original's is
        // carried over.
        result.setTransform(brush.transform());
    } else if (brush.style() == Qt::TexturePattern) {
        result.setTextureImage(opaque(brush.textureImage()));
    } else {
        result.setColor(opaque(brush.color()));
    }
    return result;
}

QImage OpaqueEngine::opaque(const QImage& image) const {
    // Even an image without an alpha channel must be mixed when the painter's opacity is below 1.
    if (!image.hasAlphaChannel() && opacity_ >= 1)
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    // With equal ratios the image covers the copy exactly: 200 pixels at ratio 2 are 100 units
    // wide on both.
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(background_);
    QPainter painter(&flat);
    painter.setOpacity(opacity_);
    painter.drawImage(QPointF(), image);
    return flat;
}

// Opacity is read first because the colours below are computed with it, and a change of opacity
// alone sets pen, brush and background again. The transform goes ahead of the clips, which the
// target takes in its current coordinates.
void OpaqueEngine::updateState(const QPaintEngineState& now) {
    const DirtyFlags dirty = now.state();
    if (dirty & DirtyOpacity)
        opacity_ = now.opacity();
    if (dirty & DirtyTransform)
        target_.setTransform(now.transform() * base_);
    if (dirty & (DirtyPen | DirtyOpacity)) {
        QPen pen = now.pen();
        pen.setBrush(opaque(pen.brush()));
        target_.setPen(pen);
    }
    if (dirty & (DirtyBrush | DirtyOpacity))
        target_.setBrush(opaque(now.brush()));
    if (dirty & DirtyBrushOrigin)
        target_.setBrushOrigin(now.brushOrigin());
    if (dirty & (DirtyBackground | DirtyOpacity))
        target_.setBackground(opaque(now.backgroundBrush()));
    if (dirty & DirtyBackgroundMode)
        target_.setBackgroundMode(now.backgroundMode());
    if (dirty & DirtyFont)
        target_.setFont(now.font());
    if (dirty & DirtyClipRegion)
        target_.setClipRegion(now.clipRegion(), now.clipOperation());
    if (dirty & DirtyClipPath)
        target_.setClipPath(now.clipPath(), now.clipOperation());
    if (dirty & DirtyClipEnabled)
        target_.setClipping(now.isClipEnabled());
    if (dirty & DirtyHints)
        target_.setRenderHints(now.renderHints());
}

void OpaqueEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
    switch (mode) {
    case PolylineMode:
        target_.drawPolyline(points, count);
        break;
    case OddEvenMode:
        target_.drawPolygon(points, count, Qt::OddEvenFill);
        break;
    case WindingMode:
    // Both fill rules cover the same area of a convex outline, so it can share the winding fill.
    case ConvexMode:
        target_.drawPolygon(points, count, Qt::WindingFill);
        break;
    }
}

// The device the picture is played on: the picture's size and resolution, drawn through the
// engine.
class OpaqueDevice : public QPaintDevice {
public:
    OpaqueDevice(const QPicture& picture, QPainter& target, const QColor& background)
        : picture_(picture)
        , engine_(target, background) {}

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return picture_.width();
        case PdmHeight:
            return picture_.height();
        case PdmWidthMM:
            return picture_.widthMM();
        case PdmHeightMM:
            return picture_.heightMM();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return picture_.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return picture_.logicalDpiY();
        case PdmNumColors:
            return picture_.colorCount();
        case PdmDepth:
            return picture_.depth();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this value by the same factor, so it also reads as a ratio of 1.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QPicture& picture_;
    // Mutable because paintEngine() is const but has to hand out a pointer through which the
    // engine is changed.
    mutable OpaqueEngine engine_;
};

} // namespace

void playOpaque(const QPicture& picture, QPainter& target, const QColor& background) {
    OpaqueDevice device(picture, target, background);
    // Declared after the device, so it is destroyed first: that ends the engine and restores the
    // target while the device still exists.
    QPainter painter(&device);
    painter.drawPicture(0, 0, picture);
}

} // namespace toolkit
