#pragma once

#include <QColor>

class QPainter;
class QPicture;

namespace toolkit {

// Plays `picture` onto `target`, in the target's coordinates as they stand, with nothing
// transparent left: a colour, gradient or image that is partly transparent is first laid onto
// `background`. The window's style draws its frames, shadows and the scroll bars' arrows partly
// transparent, and a print server that turns a page into PostScript, which knows no
// transparency, makes a page with any of it one image, texts and lines included.
void playOpaque(const QPicture& picture, QPainter& target, const QColor& background);

} // namespace toolkit
