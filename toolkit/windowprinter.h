#pragma once

#include <QImage>
#include <QRectF>

class QPrinter;
class QWidget;

namespace toolkit {

// Where the window lands on the page: as large as the page allows, its aspect kept, centred. An
// empty window or page gives an empty rectangle.
QRectF fitOnPage(QSizeF window, const QRectF& page);

// The window's client area as it is now, every control and the canvas's image included, drawn at
// `ratio` device pixels per widget pixel. Null when the image cannot be made (an empty window, no
// memory for it).
QImage windowImage(QWidget& window, qreal ratio);

// windowImage() at twice the screen's pixels, fine enough for the labels on paper: the window as
// an image to copy. A print does not use it; it draws the window as a PageRecording.
QImage printedWindowImage(QWidget& window);

// Puts the window on one page of `printer`, in colour, in a job named after the program and asking
// the print server for colour, and ends the job:
// the window's client area as it is now, recorded (PageRecording) before the job is opened, so
// that its texts stay texts and the canvas's lines stay lines at the printer's resolution.
// Any failure cancels the job and gives false; the window is only read, never changed, either
// way. The printer is the seam: the program passes the default printer, a test may pass a PDF
// printer or one that refuses.
bool printWindow(QWidget& window, QPrinter& printer);

// printWindow() on the system's default printer, as a print job (printjob.h): the window is
// recorded now, on the calling thread, and the job finds the default printer and sends the page
// on its own thread, so this returns at once whatever the print server does. False, with nothing
// sent, while an earlier job is still under way (the press is dropped) or when nothing could be
// recorded; true when the job was started, which may still end in no page, silently: no default
// printer, a server that refuses or never answers.
bool printWindowOnDefaultPrinter(QWidget& window);

} // namespace toolkit
