#include "textfield.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWindow>

namespace toolkit {

namespace {

bool sameWindow(const QWidget* control, const QWidget& field) {
    return control != nullptr && control != &field && control != field.window() &&
           control->window() == field.window();
}

bool focusPassesWithinWindow(const QWidget& field, Qt::FocusReason reason) {
    switch (reason) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        break;
    }
    return sameWindow(QApplication::focusWidget(), field);
}

// Follows which control of one window holds its focus, including while the window is not active,
// and raises the leave notification of a field that loses it without being told by a focus-out
// event: Qt sends those only to its focus widget, which a field of a window that is not active
// never is.
class FocusHolder : public QObject {
public:
    static void watch(QWidget& window) {
        if (window.windowHandle() == nullptr ||
            window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return;
        new FocusHolder(window);
    }

private:
    static constexpr QLatin1StringView name{"toolkit_focus_holder"};

    explicit FocusHolder(QWidget& window)
        : QObject(&window)
        , holder_(window.focusWidget()) {
        setObjectName(name);
        // Emitted as soon as a control is given the focus, active window or not, and before Qt
        // tells the control that had it.
        connect(window.windowHandle(), &QWindow::focusObjectChanged, this,
                &FocusHolder::focusControlChanged);
    }

    void focusControlChanged(QObject* object) {
        auto* now = qobject_cast<QWidget*>(object);
        if (now == holder_)
            return;
        const QPointer<QWidget> before = holder_;
        // Noted first: a slot of left() that moves the focus on moves it from `now`.
        holder_ = now;
        auto* field = qobject_cast<TextField*>(before.data());
        if (field && QApplication::focusWidget() != field && sameWindow(now, *field))
            emit field->left();
    }

    QPointer<QWidget> holder_;
};

} // namespace

TextField::TextField(QWidget* parent)
    : QLineEdit(parent) {}

void TextField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (focusPassesWithinWindow(*this, event->reason()))
        emit left();
}

// The window's platform window exists once the window is shown, and the fields are shown with it.
void TextField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    FocusHolder::watch(*window());
}

} // namespace toolkit
