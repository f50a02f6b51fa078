#include "pushbutton.h"

#include <QKeyEvent>

namespace toolkit {

PushButton::PushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {}

void PushButton::keyPressEvent(QKeyEvent* event) {
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad carries the keypad modifier; any other modifier makes it another key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enterKey && plain) {
        // A held key presses the button once, as a held Space does.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace toolkit
