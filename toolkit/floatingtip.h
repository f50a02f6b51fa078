#pragma once

#include <QLabel>

namespace toolkit {

// A small label that floats beside the pointer or a control, as a tool tip does, but stays until
// it is hidden and says what it is told at once. It is a window of its own, so it is never part
// of the window's image that is printed or grabbed; the pointer passes through it, and showing
// it activates nothing. Screen readers find it among the application's windows, with its text.
class FloatingTip : public QLabel {
    Q_OBJECT

public:
    explicit FloatingTip(QWidget* owner);

    // Takes the text and the size it needs, without showing it.
    void setTipText(const QString& text);
    // Shows the tip with its top-left corner at `globalPosition`, kept on the screen.
    void showAt(QPoint globalPosition);
};

} // namespace toolkit
