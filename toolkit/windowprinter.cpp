#include "windowprinter.h"

#include "apptitle.h"
#include "pagerecording.h"
#include "printjob.h"

#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QWidget>

#include <new>
#include <utility>

namespace toolkit {

namespace {

// Twice the screen's pixels: fine enough for the labels on paper, small enough that an image of
// the window stays a few megabytes.
constexpr qreal paperRatio = 2;

// The key Qt's CUPS engine reads a job's options under, as name and value in turn (the engines
// other printers have ignore it). Qt has used the same key since it first printed through CUPS.
constexpr auto jobOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The page in colour whatever the queue declares. Qt writes the page in grey for a queue that
// declares no colour (a raw queue, one without a printer description), so the markers, the path
// and the labels would reach the paper as greys; and the job asks the print server for colour,
// which a queue's own description may otherwise set to grey.
void askForColour(QPrinter& printer) {
    printer.setColorMode(QPrinter::Color);
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return;
    QPrintEngine* engine = printer.printEngine();
    QStringList options = engine->property(jobOptionsKey).toStringList();
    const QString colourMode = QStringLiteral("print-color-mode");
    const QString colour = QStringLiteral("color");
    bool asked = false;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == colourMode) {
            options[i + 1] = colour;
            asked = true;
        }
    }
    if (!asked)
        options << colourMode << colour;
    engine->setProperty(jobOptionsKey, options);
}

// Qt's PDF and CUPS engines cannot withdraw a job they have begun; abort() then reports failure,
// which changes nothing for the user, so its result is not looked at.
void cancel(QPrinter& printer) {
    static_cast<void>(printer.abort());
}

} // namespace

QRectF fitOnPage(QSizeF window, const QRectF& page) {
    if (window.isEmpty() || page.isEmpty())
        return {};
    const QSizeF fitted = window.scaled(page.size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(), fitted);
    placed.moveCenter(page.center());
    return placed;
}

QImage windowImage(QWidget& window, qreal ratio) {
    const QSize pixels = (QSizeF(window.size()) * ratio).toSize();
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(ratio);
    image.fill(window.palette().color(QPalette::Window));
    {
        QPainter painter(&image);
        window.render(&painter, QPoint(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

QImage printedWindowImage(QWidget& window) {
    return windowImage(window, paperRatio);
}

namespace {

// The page goes to the printer as it was recorded, so this runs on the event thread or on a
// print job's own thread alike.
bool printPage(const PageRecording& page, QPrinter& printer) {
    if (page.isEmpty()) {
        cancel(printer);
        return false;
    }

    const QSize window = page.size();
    printer.setDocName(applicationTitle);
    askForColour(printer);
    printer.setPageOrientation(window.width() > window.height() ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
    // The painter's origin is the corner of the printable area, inside the printer's margins.
    const QRectF printable(QPointF(), printer.pageRect(QPrinter::DevicePixel).size());
    const QRectF target = fitOnPage(window, printable);
    QPainter painter;
    if (target.isEmpty() || !painter.begin(&printer)) {
        cancel(printer);
        return false;
    }
    painter.translate(target.topLeft());
    painter.scale(target.width() / window.width(), target.height() / window.height());
    page.play(painter);
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        cancel(printer);
        return false;
    }
    return true;
}

} // namespace

bool printWindow(QWidget& window, QPrinter& printer) {
    // The whole window is recorded before the job is opened, so that a failure while drawing
    // leaves nothing begun that would have to be withdrawn.
    return printPage(PageRecording::of(window), printer);
}

// The server is asked for its default printer, and for that printer's details, only on the job's
// thread: each question may wait as long as the server keeps silent.
// A page that cannot get its memory is a print that did not happen, as silent as any other.
bool printWindowOnDefaultPrinter(QWidget& window) {
    if (printJobUnderWay())
        return false;
    try {
        PageRecording page = PageRecording::of(window);
        if (page.isEmpty())
            return false;
        return startPrintJob([page = std::move(page)] {
            const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
            if (defaultPrinter.isNull())
                return;
            QPrinter printer(defaultPrinter, QPrinter::HighResolution);
            static_cast<void>(printPage(page, printer));
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace toolkit
