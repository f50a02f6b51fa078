#pragma once

#include <QLineEdit>

namespace toolkit {

// A one-line text field that reports when the focus passes from it to another control of the same
// window, whether the user moved it (Tab, Shift+Tab, a click) or code did (setFocus elsewhere).
// The focus going to a message box, a popup or another window is not leaving the field.
//
// left() is emitted inside the focus change, after Qt has made the new control the focus widget
// and before that control is told it has the focus; if a slot moves the focus on, Qt tells only
// the control that finally has it.
class TextField : public QLineEdit {
    Q_OBJECT

public:
    explicit TextField(QWidget* parent = nullptr);

signals:
    void left();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace toolkit
