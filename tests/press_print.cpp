// Presses the print button of the real window against a real print server. It is driven by
// cups_print_test.py, which starts the server, chooses the default printer, waits for the job and
// says in QUORVANE_* variables what to expect and where the files go:
//   QUORVANE_PRINTER   the queue that must be the default printer
//   QUORVANE_GRAB      where the window's grab is written, and read back for the page check
//   QUORVANE_PDF       the page the PDF printer wrote (printedPageShowsTheWindow only)
//   QUORVANE_JOB       the document the print server received (printedPageShowsTheWindow only)
// The queue of no colour is a raw queue, one without a printer description.

#include "frmcurve.h"

#include "chartcolours.h"
#include "chartreadout.h"
#include "printedpage.h"
#include "startup.h"
#include "windowstate.h"

#include <QAction>
#include <QPrinterInfo>
#include <QTest>

#include <cstdlib>

namespace {

QString setting(const char* name) {
    return qEnvironmentVariable(name);
}

// Typed into the field of the ratio q before the print, and not checked.
const QString typedRatio = QStringLiteral("1.7");

// The pixels within `area` of the colour, allowing for the edges a rasterised line has.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
                    std::abs(qBlue(pixel) - colour.blue()) <=
                60)
                ++count;
        }
    return count;
}

} // namespace

class PressPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printsTheWindowAsItStands();
    void printedPageShowsTheWindow();
    void printsInColourOnAQueueOfNoColour();
    void printedPageKeepsItsColours();
    void refusedJobChangesNothing();
};

// Set up as the program is: the page is the one its users print, in its interface font.
void PressPrint::initTestCase() {
    app::setUpApplication(*qApp);
}

void PressPrint::printsTheWindowAsItStands() {
    FRMCURVE window;
    showWithFocusOnPrint(window);
    // A text that has not been through the leave-field checks goes to paper as it is.
    window.controls().PARA1[3]->setText(typedRatio);
    QVERIFY(window.grab().save(setting("QUORVANE_GRAB"), "PNG"));
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), setting("QUORVANE_PRINTER"));
    pressPrintChangesNothing(window);
}

void PressPrint::printedPageShowsTheWindow() {
    const QImage grab(setting("QUORVANE_GRAB"));
    QVERIFY(!grab.isNull());
    const QString pdf = setting("QUORVANE_PDF");
    QCOMPARE(printedpage::pageCount(pdf), 1);
    QVERIFY(printedpage::title(pdf).contains(QStringLiteral("Quorvane")));
    // The geometry of the controls is fixed, so a fresh window tells where they were and, with
    // the typed text, what they said.
    FRMCURVE window;
    window.controls().PARA1[3]->setText(typedRatio);
    printedpage::compareWithGrab(printedpage::rasterise(pdf, 150), grab, probesOf(window));
    // The page the printer made holds the texts as text and the chart as lines; so does the
    // document the program sent.
    printedpage::compareContent(pdf, textsOnPage(window), largestPicture(window));
    const QString job = setting("QUORVANE_JOB");
    QCOMPARE(printedpage::title(job), QStringLiteral("Quorvane"));
    printedpage::compareContent(job, textsOnPage(window), largestPicture(window));
}

// The window with the starting path over the chart, printed on a queue that declares no colour.
void PressPrint::printsInColourOnAQueueOfNoColour() {
    FRMCURVE window;
    window.controls().readout->showPathAction().setChecked(true);
    showWithFocusOnPrint(window);
    QVERIFY(window.grab().save(setting("QUORVANE_GRAB"), "PNG"));
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    QCOMPARE(queue.printerName(), setting("QUORVANE_PRINTER"));
    QVERIFY(!queue.supportedColorModes().contains(QPrinter::Color));
    pressPrintChangesNothing(window);
}

// The markers stand where the window has them, in their own colours, and the path is in its.
void PressPrint::printedPageKeepsItsColours() {
    const QImage grab(setting("QUORVANE_GRAB"));
    QVERIFY(!grab.isNull());
    const QImage page = printedpage::rasterise(setting("QUORVANE_PDF"), 150);
    QVERIFY(!page.isNull());
    FRMCURVE window;
    printedpage::compareWithGrab(page, grab, probesOf(window));
    // The page is the window scaled up, so each colour covers more of it than of the grab.
    for (const QColor& colour : {chart::colour::darkRed, chart::colour::darkGreen,
                                 chart::colour::darkBlue, chart::colour::darkMagenta}) {
        const int inGrab = pixelsOf(grab, grab.rect(), colour);
        QVERIFY2(inGrab > 100, qPrintable(colour.name()));
        const int onPage = pixelsOf(page, page.rect(), colour);
        QVERIFY2(onPage > inGrab, qPrintable(QStringLiteral("%1: %2 pixels on the page, %3 in "
                                                            "the window")
                                                 .arg(colour.name())
                                                 .arg(onPage)
                                                 .arg(inGrab)));
    }
}

void PressPrint::refusedJobChangesNothing() {
    FRMCURVE window;
    showWithFocusOnPrint(window);
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), setting("QUORVANE_PRINTER"));
    pressPrintChangesNothing(window);
}

QTEST_MAIN(PressPrint)
#include "press_print.moc"
