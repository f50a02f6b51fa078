/*
 * Makes a label into a tool-tip window, sizes it to its text and moves it within its owner's
 * screen.
 */
#include "floatingtip.h"

#include <QScreen>

#include <algorithm>

namespace toolkit {

FloatingTip::FloatingTip(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                        Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(2);
    setTextFormat(Qt::PlainText);
}

void FloatingTip::setTipText(const QString& text) {
    setText(text);
    adjustSize();
}

void FloatingTip::showAt(QPoint globalPosition) {
    QPoint position = globalPosition;
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr) {
        const QRect area = screen->availableGeometry();
        // right() is left() + width() - 1, hence the + 1: on an area from 0 to 1919, a tip 200
        // wide asked for at 1800 goes to 1720. The outer max wins for a tip wider than the area,
        // so its left edge stays in view.
        position.setX(std::max(area.left(), std::min(position.x(), area.right() + 1 - width())));
        position.setY(std::max(area.top(), std::min(position.y(), area.bottom() + 1 - height())));
    }
    move(position);
    if (!isVisible())
        show();
}

} // namespace toolkit
