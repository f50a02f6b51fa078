#include "canvaslayer.h"

#include "canvas.h"

#include <QEvent>

namespace toolkit {

CanvasLayer::CanvasLayer(Canvas& canvas)
    : QWidget(&canvas)
    , canvas_(canvas) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(canvas.rect());
    canvas.installEventFilter(this);
}

QPointF CanvasLayer::toWidget(QPointF user) const {
    const raster::CanvasScale scale = canvas_.scale();
    // The plot units over the widget's own pixels, not the image's device pixels.
    const raster::CanvasScale widgetScale{scale.scaleWidth, scale.scaleHeight, width(), height()};
    return widgetScale.toDevice(user);
}

bool CanvasLayer::eventFilter(QObject* watched, QEvent* event) {
    // The sheet covers the canvas whatever size the window gives it.
    if (watched == &canvas_ && event->type() == QEvent::Resize)
        setGeometry(canvas_.rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace toolkit
