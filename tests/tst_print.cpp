// Printing the window: where its image lands on the page, the page a PDF printer receives, and
// the silent cancel of every print that cannot be made. The test runs against a print server
// that does not exist, so the machine has no default printer here.

#include "frmcurve.h"
#include "windowfixture.h"

#include "chartreadout.h"

#include "messagebox.h"
#include "pagerecording.h"
#include "printedpage.h"
#include "startup.h"
#include "windowprinter.h"
#include "windowstate.h"

#include <QAction>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QPainter>

#include <memory>
#include <thread>

namespace {

// Pixels in the starting path's dark magenta: red and blue, little green.
int magentaPixels(const QImage& page) {
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 90 && c.blue() > 90 && c.green() < 60 &&
                std::abs(c.red() - c.blue()) < 40)
                ++count;
        }
    return count;
}

// The printer the tests print on: a PDF file, at the resolution a real printer is driven at.
std::unique_ptr<QPrinter> pdfPrinter(const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    return printer;
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void initTestCase();
    void fitOnPage_data();
    void fitOnPage();
    void pdfPrinterReceivesTheWindowAsItStands();
    void printButtonWithoutDefaultPrinterChangesNothing();
    void printerThatRefusesIsCancelled_data();
    void printerThatRefusesIsCancelled();
    void windowThatCannotBeDrawnIsNotPrinted();
    void pagePlaysTheSameOnThePrintThread();
    void startingPathIsPrintedAsLines();
};

void TestPrint::cleanup() {
    leaveTheDesktopAsFound();
}

// Set up as the program is: the pages are the ones its users print, in its interface font.
void TestPrint::initTestCase() {
    app::setUpApplication(*qApp);
}

void TestPrint::fitOnPage_data() {
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<QRectF>("page");
    QTest::addColumn<QRectF>("placed");
    QTest::newRow("wide window, tall page: full width, centred down")
        << QSizeF(900, 600) << QRectF(0, 0, 600, 1000) << QRectF(0, 300, 600, 400);
    QTest::newRow("tall image, wide page: full height, centred across")
        << QSizeF(300, 600) << QRectF(0, 0, 1000, 400) << QRectF(400, 0, 200, 400);
    QTest::newRow("smaller image is enlarged")
        << QSizeF(10, 5) << QRectF(20, 30, 400, 200) << QRectF(20, 30, 400, 200);
    QTest::newRow("empty image") << QSizeF(0, 600) << QRectF(0, 0, 600, 1000) << QRectF();
    QTest::newRow("empty page") << QSizeF(900, 600) << QRectF(0, 0, 600, 0) << QRectF();
}

void TestPrint::fitOnPage() {
    QFETCH(QSizeF, image);
    QFETCH(QRectF, page);
    QFETCH(QRectF, placed);
    QCOMPARE(toolkit::fitOnPage(image, page), placed);
}

void TestPrint::pdfPrinterReceivesTheWindowAsItStands() {
    FRMCURVE window;
    showWithFocusOnPrint(window);
    // A text typed and not yet left, so not yet checked, and a chart not redrawn for it: the
    // page shows both as they are.
    toolkit::TextField* ratio = window.controls().PARA1[3];
    ratio->setFocus();
    QTRY_VERIFY(ratio->hasFocus());
    ratio->selectAll();
    QTest::keyClicks(ratio, QStringLiteral("1.7"));
    QCOMPARE(ratio->text(), QStringLiteral("1.7"));
    const WindowState before = WindowState::of(window);
    const QImage grab = window.grab().toImage();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
    const auto printer = pdfPrinter(pdf);
    toolkit::MessageAnswerer answerer;
    QVERIFY(toolkit::printWindow(window, *printer));

    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(WindowState::of(window), before);
    QVERIFY(ratio->hasFocus());
    QCOMPARE(printedpage::pageCount(pdf), 1);
    QCOMPARE(printedpage::title(pdf), QStringLiteral("Quorvane"));
    QVERIFY(printer->pageLayout().orientation() == QPageLayout::Landscape);
    printedpage::compareContent(pdf, textsOnPage(window), largestPicture(window));
    printedpage::compareWithGrab(printedpage::rasterise(pdf, 150), grab, probesOf(window));
}

void TestPrint::printButtonWithoutDefaultPrinterChangesNothing() {
    QVERIFY2(QPrinterInfo::defaultPrinter().isNull(), "this test needs a machine with no printer");
    FRMCURVE window;
    showWithFocusOnPrint(window);
    pressPrintChangesNothing(window);
    // And the window still answers: the next press behaves the same.
    pressPrintChangesNothing(window);
}

void TestPrint::printerThatRefusesIsCancelled_data() {
    QTest::addColumn<QString>("output");
    QTest::newRow("output into a folder that does not exist") << "missing/window.pdf";
    QTest::newRow("output onto a folder") << "folder";
}

void TestPrint::printerThatRefusesIsCancelled() {
    QFETCH(QString, output);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    FRMCURVE window;
    showWithFocusOnPrint(window);
    const WindowState before = WindowState::of(window);
    const auto printer = pdfPrinter(dir.filePath(output));
    toolkit::MessageAnswerer answerer;

    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!toolkit::printWindow(window, *printer));

    QVERIFY(printer->printerState() != QPrinter::Active);
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(WindowState::of(window), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void TestPrint::windowThatCannotBeDrawnIsNotPrinted() {
    QWidget empty;
    empty.resize(0, 0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
    const auto printer = pdfPrinter(pdf);

    QVERIFY(toolkit::PageRecording::of(empty).isEmpty());
    QVERIFY(!toolkit::printWindow(empty, *printer));
    // The job was never begun, so nothing reached the printer.
    QVERIFY(!QFile::exists(pdf));
}

// The print job plays the page on a thread of its own while the window goes on drawing its texts
// in the same fonts; the page it makes is the one the event thread would have made.
void TestPrint::pagePlaysTheSameOnThePrintThread() {
    FRMCURVE window;
    showWithFocusOnPrint(window);
    const toolkit::PageRecording page = toolkit::PageRecording::of(window);
    QVERIFY(!page.isEmpty());
    const auto played = [&page] {
        QImage image(page.size() * 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(2, 2);
        page.play(painter);
        return image;
    };
    const QImage onTheEventThread = played();

    QImage onThePrintThread;
    std::thread job([&] { onThePrintThread = played(); });
    for (int i = 0; i < 5; ++i)
        static_cast<void>(window.grab());
    job.join();
    QCOMPARE(onThePrintThread, onTheEventThread);
}

// 显示启动过程 on: the page shows the path and the natural characteristic, named, as the window
// does, drawn as lines, not as a picture; off, none of it.
void TestPrint::startingPathIsPrintedAsLines() {
    FRMCURVE window;
    showWithFocusOnPrint(window);
    QTemporaryDir dir;
    const auto printPage = [&](bool shown) {
        window.controls().readout->showPathAction().setChecked(shown);
        const QString pdf =
            dir.filePath(shown ? QStringLiteral("path.pdf") : QStringLiteral("no-path.pdf"));
        const auto printer = pdfPrinter(pdf);
        [&] { QVERIFY(toolkit::printWindow(window, *printer)); }();
        // The natural characteristic is named on the page as on the screen.
        QStringList texts = textsOnPage(window);
        if (shown)
            texts << QStringLiteral("自然特性");
        printedpage::compareContent(pdf, texts, largestPicture(window));
        return printedpage::rasterise(pdf, 150);
    };
    const QImage withPath = printPage(true);
    const QImage withoutPath = printPage(false);
    QVERIFY(!withPath.isNull() && !withoutPath.isNull());
    QCOMPARE(magentaPixels(withoutPath), 0);
    QVERIFY2(magentaPixels(withPath) > 500, qPrintable(QString::number(magentaPixels(withPath))));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
