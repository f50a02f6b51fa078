#pragma once

#include <QScrollBar>

#include <functional>

namespace toolkit {

class FloatingTip;

// A horizontal slider whose change is raised when a move completes: at once for arrows, arrow
// keys, track clicks and page keys, at the end of a drag, and nested inside setValue() when code
// writes a position different from the current one (QAbstractSlider::valueChanged). Unlike a
// plain scroll bar it takes the focus at its place in the tab order and shows when it has it.
class Slider : public QScrollBar {
    Q_OBJECT

public:
    explicit Slider(QWidget* parent = nullptr);

    // While the thumb is dragged, a tip above it says what the position it is at would give;
    // the text comes from `text` for the position. The tip goes when the drag ends.
    void setDragTip(std::function<QString(int position)> text);
    const FloatingTip* dragTip() const { return dragTip_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showDragTip(int position);
    void hideDragTip();

    std::function<QString(int)> dragTipText_;
    FloatingTip* dragTip_ = nullptr;
};

} // namespace toolkit
