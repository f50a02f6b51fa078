#pragma once

#include <QPaintEngine>
#include <QSize>

#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QWidget;

namespace toolkit {

// The paint engine type of a PageRecording's device, by which a widget tells that it is being
// recorded for a page rather than drawn on the screen.
inline constexpr QPaintEngine::Type pageRecordingEngine = QPaintEngine::User;

// A widget as the drawing commands that made it, kept in memory: texts as texts and lines as
// lines, to be played onto a printer's page at the page's resolution. Nothing in it is
// transparent: a colour or image that is partly transparent is laid onto the widget's background
// when it is recorded. The window's style draws frames, shadows and the scroll bars' arrows
// partly transparent, and a print server that turns a page into PostScript, which knows no
// transparency, makes a page with any of it one image, texts and lines included. Nor is anything
// shaded: a gradient is recorded as its mean colour, which a printer's PostScript Level 2 can
// paint without making it a picture.
//
// A recording shares nothing with the widget: the page may be played on another thread while the
// window goes on. Its images are flattened while recording; its texts are kept as text and font
// and laid out as the page is played, by the thread that plays it.
class PageRecording {
public:
    // One drawing command, given the painter and its transform when the play began.
    using Command = std::function<void(QPainter&, const QTransform& base)>;

    PageRecording() = default;
    PageRecording(QSize size, std::vector<Command> commands)
        : size_(size)
        , commands_(std::move(commands)) {}

    // What `widget` draws, its children included, in its own pixels. Empty when the widget has no
    // area.
    static PageRecording of(QWidget& widget);

    bool isEmpty() const { return commands_.empty(); }
    QSize size() const { return size_; }

    // Draws the page with `painter` in the coordinates it has: one unit is one of the widget's
    // pixels.
    void play(QPainter& painter) const;

private:
    QSize size_;
    std::vector<Command> commands_;
};

} // namespace toolkit
