#pragma once

// Looks at a printed page from outside, the way a person holding it would: poppler's pdfinfo
// counts the pages, pdftoppm turns the first page into pixels, and the page is laid next to a
// grab of the window it came from.

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace printedpage {

// The number of pages pdfinfo reports; -1 when it cannot read the file.
int pageCount(const QString& pdf);

// The first page at `dpi`, or a null image when pdftoppm fails.
QImage rasterise(const QString& pdf, int dpi);

// The document's title as pdfinfo reads it, its text as pdftotext extracts it, and the size in
// pixels of every image in it as pdfimages lists them (their masks left out).
QString title(const QString& pdf);
QString text(const QString& pdf);
QList<QSize> imageSizes(const QString& pdf);

// Checks that the page was drawn, not pasted as a picture: every text in `texts` can be found in
// it, no image in it is larger than `largestPicture` pixels, and nothing in it is shaded. Fails
// the running Qt test otherwise.
void compareContent(const QString& pdf, const QStringList& texts, QSize largestPicture);

// The smallest rectangle holding every pixel that is not paper white: the window's image.
QRect inkBounds(const QImage& page);

// The column within `area` holding the most pixels in which `channel` (0 red, 1 green, 2 blue)
// clearly outweighs the other two, and how many it holds.
struct Column {
    int x = -1;
    int count = 0;
};
Column strongestColumn(const QImage& image, const QRect& area, int channel);

// The smallest rectangle within `area` holding every dark pixel (text), or an empty one.
QRect darkBounds(const QImage& image, const QRect& area);

// Where the window's chart markers and field texts came out. The grab is the window in widget
// pixels; `canvas` and `fields` are rectangles in it.
struct Probes {
    QRect canvas;
    QList<QRect> fields;
};

// Compares the page with the grab: the window's image fills its place with the window's aspect,
// the λav, λ1 and λ2 marker lines (dark red, green, blue) stand where they stand in the window,
// and every field's text sits where it sits in the window. Fails the running Qt test otherwise.
void compareWithGrab(const QImage& page, const QImage& grab, const Probes& probes);

} // namespace printedpage
