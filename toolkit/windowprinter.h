#pragma once

#include <QImage>
#include <QRectF>

class QPrinter;
class QWidget;

namespace toolkit {

// Where the window's image lands on the page: as large as the page allows, its aspect kept,
// centred. An empty image or page gives an empty rectangle.
QRectF fitOnPage(QSizeF image, const QRectF& page);

// The window's client area as it is now, every control and the canvas's image included, drawn at
// `ratio` device pixels per widget pixel so that text stays sharp on paper. Null when the image
// cannot be made (an empty window, no memory for it).
QImage windowImage(QWidget& window, qreal ratio);

// The window's image as printWindow() puts it on the page.
QImage printedWindowImage(QWidget& window);

// Puts the window's image on one page of `printer` and ends the job. Any failure cancels the job
// and gives false; the window is only read, never changed, either way. The printer is the seam:
// the program passes the default printer, a test may pass a PDF printer or one that refuses.
bool printWindow(QWidget& window, QPrinter& printer);

// printWindow() on the system's default printer. With no default printer nothing is sent and the
// result is false.
bool printWindowOnDefaultPrinter(QWidget& window);

} // namespace toolkit
