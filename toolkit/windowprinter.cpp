#include "windowprinter.h"

#include "apptitle.h"
#include "pagerecording.h"
#include "printjob.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <new>
#include <utility>

namespace toolkit {

namespace {

// Twice the screen's pixels: fine enough for the labels on paper, small enough that an image of
// the window stays a few megabytes.
constexpr qreal paperRatio = 2;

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
