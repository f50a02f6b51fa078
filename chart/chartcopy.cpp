#include "chartcopy.h"

#include "canvas.h"
#include "canvaslayer.h"
#include "redraw.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <new>

namespace chart {

namespace {

// Each layer over the canvas that is on show, in the order they are stacked.
template <typename Draw> void forEachShownLayer(toolkit::Canvas& canvas, Draw draw) {
    for (toolkit::CanvasLayer* layer :
         canvas.findChildren<toolkit::CanvasLayer*>(Qt::FindDirectChildrenOnly))
        if (!layer->isHidden())
            draw(*layer);
}

} // namespace

QImage chartImage(toolkit::Canvas& canvas, const DrawnChart& chart, qreal ratio) {
    // A canvas of the same size and scale that is never shown, drawing at the finer ratio.
    toolkit::Canvas fine;
    fine.setPalette(canvas.palette());
    fine.resize(canvas.size());
    fine.setDevicePixelRatio(ratio);
    const raster::CanvasScale scale = canvas.scale();
    fine.setPixelUnits();
    fine.setScaleHeight(scale.scaleHeight);
    fine.setScaleWidth(scale.scaleWidth);
    drawChart(fine, chart);

    QImage image = fine.image();
    if (image.isNull())
        throw std::bad_alloc();
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    forEachShownLayer(canvas, [&](toolkit::CanvasLayer& layer) {
        layer.render(&painter, layer.pos(), QRegion(), QWidget::RenderFlags());
    });
    return image;
}

QByteArray chartSvg(toolkit::Canvas& canvas) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(canvas.size());
    svg.setViewBox(QRect(QPoint(), canvas.size()));
    // Fonts keep the size they have on the screen.
    svg.setResolution(canvas.logicalDpiX());
    svg.setTitle(QStringLiteral("启动特性曲线图"));
    {
        QPainter painter(&svg);
        // The canvas gives an SVG its lines rather than its image's pixels.
        canvas.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
        forEachShownLayer(canvas, [&](toolkit::CanvasLayer& layer) {
            layer.render(&painter, layer.pos(), QRegion(), QWidget::RenderFlags());
        });
    }
    return buffer.data();
}

} // namespace chart
