#pragma once

#include <QPushButton>

namespace toolkit {

// A push button that Return and Enter press as Space does, once per key press. A plain
// QPushButton takes them only in a dialog; in this program's window people expect them to work
// on whatever button has the focus.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace toolkit
