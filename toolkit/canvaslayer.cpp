/*
 * Keeps a child widget exactly over its canvas by filtering the canvas's resize events, and maps
 * the canvas's user scale onto that widget's pixels.
 */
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

raster::CanvasScale CanvasLayer::widgetScale() const {
    const raster::CanvasScale scale = canvas_.scale();
    // At a ratio of 2, a layer 400 wide maps onto 400, not the image's 800.
    return {scale.scaleWidth, scale.scaleHeight, width(), height()};
}

bool CanvasLayer::eventFilter(QObject* watched, QEvent* event) {
    // The sheet covers the canvas whatever size the window gives it.
    if (watched == &canvas_ && event->type() == QEvent::Resize)
        setGeometry(canvas_.rect());
    // The base returns false, so the canvas still receives its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace toolkit
