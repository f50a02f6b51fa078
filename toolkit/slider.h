#pragma once

#include <QScrollBar>

namespace toolkit {

// A horizontal slider whose change is raised when a move completes: at once for arrows, arrow
// keys, track clicks and page keys, at the end of a drag, and nested inside setValue() when code
// writes a position different from the current one (QAbstractSlider::valueChanged). Unlike a
// plain scroll bar it takes the focus at its place in the tab order and shows when it has it.
class Slider : public QScrollBar {
    Q_OBJECT

public:
    explicit Slider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace toolkit
