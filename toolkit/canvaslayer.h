#pragma once

#include "canvasscale.h"

#include <QPointF>
#include <QWidget>

namespace toolkit {

class Canvas;

// A transparent sheet over the canvas for what the window shows beside the chart, such as the
// axes' labels or the motor's starting path. Being a child of the canvas, it is drawn over the
// canvas's image on the screen and rendered with the window onto a printer's page, as vector
// drawing, while the canvas's persistent image stays the chart alone. The pointer passes through
// it to the canvas, so the read-out and the chart's menu work as without it.
//
// A layer paints in its paintEvent, in its own widget pixels; toWidget places a point of the
// canvas's plot units there.
class CanvasLayer : public QWidget {
    Q_OBJECT

public:
    explicit CanvasLayer(Canvas& canvas);

protected:
    Canvas& canvas() const { return canvas_; }
    // The canvas's plot units over the layer's own widget pixels, not the image's device pixels.
    raster::CanvasScale widgetScale() const;
    QPointF toWidget(QPointF user) const { return widgetScale().toDevice(user); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Canvas& canvas_;
};

} // namespace toolkit
