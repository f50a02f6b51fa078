#include "slider.h"

#include <QStyleOptionFocusRect>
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
