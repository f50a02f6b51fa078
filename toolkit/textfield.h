#pragma once

#include <QLineEdit>

namespace toolkit {

// A one-line text field that reports when the focus passes from it to another control of the same
// window, whether the user moved it (Tab, Shift+Tab, a click) or code did (setFocus elsewhere),
// and whether or not the window is active at that moment. The focus going to a message box, a
// popup or another window is not leaving the field, and neither is it coming back from there.
//
// While the window is active, left() is emitted inside the focus change, after Qt has made the
// new control the focus widget and before that control is told it has the focus; if a slot moves
// the focus on, Qt tells only the control that finally has it.
//
// While the window is not active (a message box has just closed and the desktop has not yet given
// the window back its activation), Qt moves the focus from code without any focus event: it only
// notes which control will have it once the window is active again. The field then learns of the
// move from the window's note of its focus control, and left() is emitted inside the setFocus()
// that moved it, just as while the window is active.
class TextField : public QLineEdit {
    Q_OBJECT

public:
    explicit TextField(QWidget* parent = nullptr);

signals:
    void left();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace toolkit
