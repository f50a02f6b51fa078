#include "slider.h"

#include "canvas.h"
#include "floatingtip.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSlider>
#include <QStylePainter>

namespace toolkit {

Slider::Slider(QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent) {
    // Without tracking, dragging the thumb raises nothing until it is released.
    setTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    // A scroll bar inverts its keys by default (for scrolling a view); as a slider, the right
    // arrow and Page Up raise the value.
    setInvertedControls(false);
    // sliderMoved is raised while the thumb is dragged, without tracking too; the value is not.
    connect(this, &QAbstractSlider::sliderMoved, this, &Slider::showDragTip);
    connect(this, &QAbstractSlider::sliderReleased, this, &Slider::hideDragTip);
}

void Slider::setDragTip(std::function<QString(int position)> text) {
    dragTipText_ = std::move(text);
    if (!dragTip_) {
        dragTip_ = new FloatingTip(this);
        dragTip_->setObjectName(objectName() + QStringLiteral("_TIP"));
    }
}

void Slider::showDragTip(int position) {
    if (!dragTip_ || !dragTipText_ || !isSliderDown())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    dragTip_->setTipText(dragTipText_(position));
    // Centred above the thumb, clear of the pointer that holds it.
    const QPoint above(thumb.center().x() - dragTip_->width() / 2, -dragTip_->height() - 4);
    dragTip_->showAt(mapToGlobal(above));
}

void Slider::hideDragTip() {
    if (dragTip_)
        dragTip_->hide();
}

// A key held down repeats faster than a large chart is drawn: each repeat moves the slider and
// sets off its handling as it arrives, and the pixels are drawn once those that arrived meanwhile
// are handled, for the last.
void Slider::keyPressEvent(QKeyEvent* event) {
    PixelsHeld pixels;
    if (event->isAutoRepeat())
        pixels.leaveToIdle();
    QScrollBar::keyPressEvent(event);
}

void Slider::hideEvent(QHideEvent* event) {
    hideDragTip();
    QScrollBar::hideEvent(event);
}

void Slider::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(1, 1, -1, -1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace toolkit
