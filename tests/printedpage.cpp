#include "printedpage.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace printedpage {

namespace {

// Ink against paper: a grey the window's face may have still counts as ink.
bool isPaper(QRgb pixel) {
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

bool isDark(QRgb pixel) {
    return qGray(pixel) < 110;
}

// The margin by which a channel must outweigh the others: the print path compresses and smooths
// the image, which washes a thin line's colour out towards the paper.
constexpr int dominance = 40;

bool channelDominates(QRgb pixel, int channel) {
    const std::array<int, 3> rgb = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    const int mine = rgb[channel];
    const int others = std::max(rgb[(channel + 1) % 3], rgb[(channel + 2) % 3]);
    return mine - others > dominance;
}

QString run(const QString& program, const QStringList& arguments, bool* ok) {
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    if (!*ok)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QRect mapped(const QRect& inGrab, const QRect& windowOnPage, double scale) {
    return QRectF(windowOnPage.left() + inGrab.left() * scale,
                  windowOnPage.top() + inGrab.top() * scale, inGrab.width() * scale,
                  inGrab.height() * scale)
        .toAlignedRect();
}

} // namespace

int pageCount(const QString& pdf) {
    bool ok = false;
    const QString info = run(QStringLiteral("pdfinfo"), {pdf}, &ok);
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption)
                           .match(info);
    return ok && match.hasMatch() ? match.captured(1).toInt() : -1;
}

QImage rasterise(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    bool ok = false;
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-r"), QString::number(dpi), pdf, stem},
        &ok);
    if (!ok)
        return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QString title(const QString& pdf) {
    bool ok = false;
    const QString info = run(QStringLiteral("pdfinfo"), {pdf}, &ok);
    const auto match =
        QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
            .match(info);
    return ok && match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString text(const QString& pdf) {
    bool ok = false;
    const QString extracted = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &ok);
    return ok ? extracted : QString();
}

QList<QSize> imageSizes(const QString& pdf) {
    bool ok = false;
    const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &ok);
    // page num type width height ...
    static const QRegularExpression row(
        QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s+(\\d+)\\s+(\\d+)"),
        QRegularExpression::MultilineOption);
    QList<QSize> sizes;
    for (auto match = row.globalMatch(list); match.hasNext();) {
        const auto found = match.next();
        sizes << QSize(found.captured(1).toInt(), found.captured(2).toInt());
    }
    return sizes;
}

void compareContent(const QString& pdf, const QStringList& texts, QSize largestPicture) {
    const QString found = text(pdf);
    for (const QString& expected : texts)
        QVERIFY2(found.contains(expected),
                 qPrintable(QStringLiteral("\"%1\" is not text on the page").arg(expected)));
    for (const QSize& image : imageSizes(pdf))
        QVERIFY2(image.width() <= largestPicture.width() &&
                     image.height() <= largestPicture.height(),
                 qPrintable(QStringLiteral("an image of %1 x %2 pixels on the page")
                                .arg(image.width())
                                .arg(image.height())));
    // Nor a shading, which a printer's PostScript Level 2 can paint only as a picture. The PDF
    // writers here keep their objects' dictionaries uncompressed.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(!file.readAll().contains("/ShadingType"), "a shading on the page");
}

QRect inkBounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (!isPaper(line[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

Column strongestColumn(const QImage& image, const QRect& area, int channel) {
    Column best;
    const QRect inside = area & image.rect();
    for (int x = inside.left(); x <= inside.right(); ++x) {
        int count = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            count += channelDominates(image.pixel(x, y), channel) ? 1 : 0;
        if (count > best.count)
            best = {x, count};
    }
    return best;
}

QRect darkBounds(const QImage& image, const QRect& area) {
    QRect bounds;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (isDark(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

void compareWithGrab(const QImage& printed, const QImage& grabbed, const Probes& probes) {
    QVERIFY(!printed.isNull());
    const QImage grab = grabbed.convertToFormat(QImage::Format_RGB32);
    QImage page = printed;
    QRect window = inkBounds(page);
    QVERIFY2(!window.isEmpty(), "the page is blank");
    // A landscape page reaches the printer as portrait paper with the picture turned a quarter
    // anticlockwise; it is read turned back, as a person would hold it.
    if ((window.width() > window.height()) != (grab.width() > grab.height())) {
        page = page.transformed(QTransform().rotate(90));
        window = inkBounds(page);
    }

    // Scaled to fit with its aspect kept: one scale for both directions.
    const double scale = double(window.width()) / grab.width();
    QVERIFY2(std::abs(window.height() - grab.height() * scale) <= 2,
             qPrintable(QStringLiteral("window %1 x %2 printed as %3 x %4")
                            .arg(grab.width())
                            .arg(grab.height())
                            .arg(window.width())
                            .arg(window.height())));
    QVERIFY2(scale > 1, "the window came out smaller than on screen");

    // A little over a pixel of the page, and a pixel of the window scaled onto it.
    const double tolerance = 1.5 + scale;

    const QRect canvasOnPage = mapped(probes.canvas, window, scale);
    const std::array<const char*, 3> markers = {"λav (dark red)", "λ1 (dark green)",
                                                "λ2 (dark blue)"};
    for (int channel = 0; channel < 3; ++channel) {
        const Column inGrab = strongestColumn(grab, probes.canvas, channel);
        const Column onPage = strongestColumn(page, canvasOnPage, channel);
        // A marker runs most of the canvas's height.
        QVERIFY2(inGrab.count > probes.canvas.height() / 2, markers[channel]);
        QVERIFY2(onPage.count > canvasOnPage.height() / 2,
                 qPrintable(QStringLiteral("%1 marker missing on the page").arg(markers[channel])));
        const double expected = window.left() + (inGrab.x + 0.5) * scale;
        QVERIFY2(std::abs(onPage.x - expected) <= tolerance,
                 qPrintable(QStringLiteral("%1 marker at %2 on the page, expected %3")
                                .arg(markers[channel])
                                .arg(onPage.x)
                                .arg(expected)));
    }

    for (const QRect& field : probes.fields) {
        // Inside the frame. A field's label ends at the field's top edge, and on paper, where
        // text is laid out at the printer's resolution, may reach a pixel or two into it.
        const QRect inside = field.adjusted(2, 4, -2, -2);
        const QRect textInGrab = darkBounds(grab, inside);
        QVERIFY2(!textInGrab.isEmpty(), "a field shows no text in the window");
        const QRect textOnPage = darkBounds(page, mapped(inside, window, scale));
        QVERIFY2(!textOnPage.isEmpty(), "a field's text is missing on the page");
        const QPointF expected = mapped(textInGrab, window, scale).toRectF().center();
        const QPointF found = textOnPage.toRectF().center();
        QVERIFY2(std::abs(found.x() - expected.x()) <= 2 * tolerance &&
                     std::abs(found.y() - expected.y()) <= 2 * tolerance,
                 qPrintable(QStringLiteral("field text centred at (%1, %2) on the page, expected "
                                           "(%3, %4)")
                                .arg(found.x())
                                .arg(found.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }
}

} // namespace printedpage
