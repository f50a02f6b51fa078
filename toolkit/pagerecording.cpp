#include "pagerecording.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>
#include <QWidget>

#include <array>
#include <memory>

namespace toolkit {

namespace {

// A paint engine that keeps every drawing command it is given, its colours made opaque.
class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(const QColor& background)
        : QPaintEngine(AllFeatures)
        , background_(background.toRgb()) {}

    bool begin(QPaintDevice* device) override {
        device_ = device;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return pageRecordingEngine; }

    void updateState(const QPaintEngineState& now) override;

    void drawRects(const QRectF* rects, int count) override {
        keep([r = std::vector<QRectF>(rects, rects + count)](QPainter& p) {
            p.drawRects(r.data(), int(r.size()));
        });
    }
    void drawLines(const QLineF* lines, int count) override {
        keep([l = std::vector<QLineF>(lines, lines + count)](QPainter& p) {
            p.drawLines(l.data(), int(l.size()));
        });
    }
    void drawEllipse(const QRectF& rect) override {
        keep([rect](QPainter& p) { p.drawEllipse(rect); });
    }
    void drawPath(const QPainterPath& path) override {
        keep([path](QPainter& p) { p.drawPath(path); });
    }
    void drawPoints(const QPointF* points, int count) override {
        keep([v = std::vector<QPointF>(points, points + count)](QPainter& p) {
            p.drawPoints(v.data(), int(v.size()));
        });
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
        keep([r, image = opaque(pixmap.toImage()), source](QPainter& p) {
            p.drawImage(r, image, source);
        });
    }
    // Tiled as a texture brush: a pixmap may not be used on the print job's thread.
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
        keep([r, tile = opaque(pixmap.toImage()), offset](QPainter& p) {
            p.save();
            p.setBrushOrigin(r.topLeft() - offset);
            p.fillRect(r, QBrush(tile));
            p.restore();
        });
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        keep([r, flat = opaque(image), source, flags](QPainter& p) {
            p.drawImage(r, flat, source, flags);
        });
    }
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;

    std::vector<PageRecording::Command> take() { return std::move(commands_); }

private:
    template <typename Draw> void keep(Draw draw) {
        commands_.emplace_back(
            [draw = std::move(draw)](QPainter& p, const QTransform&) { draw(p); });
    }

    QColor opaque(QColor colour) const;
    QBrush opaque(const QBrush& brush) const;
    QImage opaque(const QImage& image) const;

    QPaintDevice* device_ = nullptr;
    QColor background_;
    qreal opacity_ = 1;
    std::vector<PageRecording::Command> commands_;
};

QColor RecordingEngine::opaque(QColor colour) const {
    const qreal alpha = colour.alphaF() * opacity_;
    if (alpha >= 1)
        return colour;
    colour = colour.toRgb();
    const auto blend = [alpha](qreal over, qreal under) {
        return float(over * alpha + under * (1 - alpha));
    };
    return QColor::fromRgbF(blend(colour.redF(), background_.redF()),
                            blend(colour.greenF(), background_.greenF()),
                            blend(colour.blueF(), background_.blueF()));
}

// The colour a gradient shows on average, each stretch between two stops weighing by its length.
// The style shades the scroll bars' grooves and handles with faint gradients; a print server
// that speaks PostScript Level 2 to its printer (Debian's PDF printer does) can paint a shading
// only as a picture, so the page fills them with this one colour instead.
QColor meanColour(const QGradientStops& stops) {
    if (stops.isEmpty())
        return Qt::black;
    std::array<qreal, 4> sum = {};
    qreal length = 0;
    const auto add = [&](const QColor& colour, qreal weight) {
        const QColor rgb = colour.toRgb();
        sum[0] += rgb.redF() * weight;
        sum[1] += rgb.greenF() * weight;
        sum[2] += rgb.blueF() * weight;
        sum[3] += rgb.alphaF() * weight;
        length += weight;
    };
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const qreal stretch = stops[i].first - stops[i - 1].first;
        add(stops[i - 1].second, stretch / 2);
        add(stops[i].second, stretch / 2);
    }
    if (length <= 0)
        return stops.front().second;
    return QColor::fromRgbF(float(sum[0] / length), float(sum[1] / length), float(sum[2] / length),
                            float(sum[3] / length));
}

QBrush RecordingEngine::opaque(const QBrush& brush) const {
    QBrush result = brush;
    if (const QGradient* gradient = brush.gradient()) {
        result = QBrush(opaque(meanColour(gradient->stops())));
    } else if (brush.style() == Qt::TexturePattern) {
        result.setTextureImage(opaque(brush.textureImage()));
    } else {
        result.setColor(opaque(brush.color()));
    }
    return result;
}

QImage RecordingEngine::opaque(const QImage& image) const {
    if (!image.hasAlphaChannel() && opacity_ >= 1)
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(background_);
    QPainter painter(&flat);
    painter.setOpacity(opacity_);
    painter.drawImage(QPointF(), image);
    return flat;
}

// The transform comes first, so that a clip set with it lands where it was meant.
void RecordingEngine::updateState(const QPaintEngineState& now) {
    const DirtyFlags dirty = now.state();
    if (dirty & DirtyOpacity)
        opacity_ = now.opacity();
    if (dirty & DirtyTransform)
        commands_.emplace_back([t = now.transform()](QPainter& p, const QTransform& base) {
            p.setTransform(t * base);
        });
    if (dirty & (DirtyPen | DirtyOpacity)) {
        QPen pen = now.pen();
        pen.setBrush(opaque(pen.brush()));
        keep([pen](QPainter& p) { p.setPen(pen); });
    }
    if (dirty & (DirtyBrush | DirtyOpacity))
        keep([brush = opaque(now.brush())](QPainter& p) { p.setBrush(brush); });
    if (dirty & DirtyBrushOrigin)
        keep([origin = now.brushOrigin()](QPainter& p) { p.setBrushOrigin(origin); });
    if (dirty & (DirtyBackground | DirtyOpacity))
        keep([brush = opaque(now.backgroundBrush())](QPainter& p) { p.setBackground(brush); });
    if (dirty & DirtyBackgroundMode)
        keep([mode = now.backgroundMode()](QPainter& p) { p.setBackgroundMode(mode); });
    if (dirty & DirtyClipRegion)
        keep([region = now.clipRegion(), op = now.clipOperation()](QPainter& p) {
            p.setClipRegion(region, op);
        });
    if (dirty & DirtyClipPath)
        keep([path = now.clipPath(), op = now.clipOperation()](QPainter& p) {
            p.setClipPath(path, op);
        });
    if (dirty & DirtyClipEnabled)
        keep([enabled = now.isClipEnabled()](QPainter& p) { p.setClipping(enabled); });
    if (dirty & DirtyHints)
        keep([hints = now.renderHints()](QPainter& p) { p.setRenderHints(hints); });
}

void RecordingEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
    keep([v = std::vector<QPointF>(points, points + count), mode](QPainter& p) {
        switch (mode) {
        case PolylineMode:
            p.drawPolyline(v.data(), int(v.size()));
            break;
        case OddEvenMode:
            p.drawPolygon(v.data(), int(v.size()), Qt::OddEvenFill);
            break;
        case WindingMode:
        case ConvexMode:
            p.drawPolygon(v.data(), int(v.size()), Qt::WindingFill);
            break;
        }
    });
}

// A font of the recording's own, sharing nothing with the widget's, at the resolution of
// `device`. The page is played on the print job's thread, which lays its texts out with font
// engines of its own; a font shared with the window would hand it the window's engines, which
// the event thread goes on using meanwhile.
QFont fontOfItsOwn(const QFont& font, const QPaintDevice* device) {
    QFont own;
    own.fromString(font.toString());
    own.setFamilies(font.families());
    own.setHintingPreference(font.hintingPreference());
    own.setKerning(font.kerning());
    return QFont(own, device);
}

// A text item lives only for the call, so its text is laid out again when the page is played, in
// the same font at the widget's resolution: at the page's resolution it keeps the widget's glyphs
// and places, and stays text.
void RecordingEngine::drawTextItem(const QPointF& position, const QTextItem& textItem) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(textItem.renderFlags() & QTextItem::RightToLeft ? Qt::RightToLeft
                                                                            : Qt::LeftToRight);
    keep([text = textItem.text(), font = fontOfItsOwn(textItem.font(), device_), option,
          position](QPainter& p) {
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            layout.endLayout();
            return;
        }
        line.setPosition(QPointF());
        layout.endLayout();
        layout.draw(&p, QPointF(position.x(), position.y() - line.ascent()));
    });
}

// The device a widget is recorded on: the widget's size and resolution.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget& widget)
        : widget_(widget)
        , engine_(widget.palette().color(QPalette::Window)) {}

    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<PageRecording::Command> take() { return engine_.take(); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return widget_.width();
        case PdmHeight:
            return widget_.height();
        case PdmWidthMM:
            return widget_.widthMM();
        case PdmHeightMM:
            return widget_.heightMM();
        case PdmDpiX:
            return widget_.logicalDpiX();
        case PdmDpiY:
            return widget_.logicalDpiY();
        case PdmPhysicalDpiX:
            return widget_.physicalDpiX();
        case PdmPhysicalDpiY:
            return widget_.physicalDpiY();
        case PdmNumColors:
            return 0x1000000;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget& widget_;
    mutable RecordingEngine engine_;
};

} // namespace

PageRecording PageRecording::of(QWidget& widget) {
    if (widget.size().isEmpty())
        return {};
    RecordingDevice device(widget);
    {
        QPainter painter;
        if (!painter.begin(&device))
            return {};
        painter.fillRect(widget.rect(), widget.palette().color(QPalette::Window));
        widget.render(&painter, QPoint(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return PageRecording(widget.size(), device.take());
}

void PageRecording::play(QPainter& painter) const {
    painter.save();
    const QTransform base = painter.transform();
    for (const Command& command : commands_)
        command(painter, base);
    painter.restore();
}

} // namespace toolkit
