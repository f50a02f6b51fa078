#pragma once

#include <QLabel>

namespace toolkit {

// An image stretched to its box, with a single-line border, that reports a click of the left
// mouse button released over it. It never takes the focus; for assistive technology it is an
// image with a press action, which reports a click as the mouse does, from the event loop, so
// that whatever the click opens does not hold up the reader that asked for it.
class Picture : public QLabel {
    Q_OBJECT

public:
    explicit Picture(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace toolkit
