#include "textfield.h"

#include <QApplication>
#include <QFocusEvent>

namespace toolkit {

TextField::TextField(QWidget* parent)
    : QLineEdit(parent) {}

static bool focusPassesWithinWindow(const QWidget& field, Qt::FocusReason reason) {
    switch (reason) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        break;
    }
    const QWidget* next = QApplication::focusWidget();
    return next != nullptr && next != &field && next->window() == field.window();
}

void TextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (focusPassesWithinWindow(*this, event->reason()))
        emit left();
}

} // namespace toolkit
