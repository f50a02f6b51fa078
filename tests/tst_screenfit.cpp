// The window on the real screen it opens on, run on private X servers of a given size: where the
// screen holds it, it opens at its own size and place; where it does not, it shrinks as a whole,
// every control and the whole chart inside the screen.
//
// QUORVANE_SCREEN_HOLDS_WINDOW=1 says the screen is large enough for the window at scale 1, 0
// that it is not; the test refuses to run without it, so it cannot pass by checking nothing.

#include "frmcurve.h"
#include "windowfixture.h"

#include "chartcolours.h"
#include "twips.h"

#include <QScreen>
#include <QTest>

namespace {

// Where a point of the chart, in its units, lies in the window.
QPoint chartPointInWindow(const FRMCURVE& window, QPointF user) {
    const toolkit::Canvas* canvas = window.controls().CURVE;
    const QPointF device = canvas->scale().toDevice(user);
    const QPoint widget = (device / canvas->devicePixelRatioOfImage()).toPoint();
    return canvas->mapTo(&window, widget);
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void initTestCase();
    void windowFitsTheAvailableArea();
    void controlsLieInsideWindowAndScreen();
    void chartIsDrawnWhole_data();
    void chartIsDrawnWhole();
    void windowKeepsItsSizeAndPlaceWhereTheScreenHoldsIt();

private:
    bool holds_ = false;
};

void TestScreenFit::cleanup() {
    leaveTheDesktopAsFound();
}

void TestScreenFit::initTestCase() {
    const QByteArray holds = qgetenv("QUORVANE_SCREEN_HOLDS_WINDOW");
    QVERIFY2(holds == "0" || holds == "1", "QUORVANE_SCREEN_HOLDS_WINDOW must be 0 or 1");
    holds_ = holds == "1";
    qInfo() << "screen" << QGuiApplication::primaryScreen()->geometry() << "available"
            << QGuiApplication::primaryScreen()->availableGeometry();
}

void TestScreenFit::windowFitsTheAvailableArea() {
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    QTRY_VERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    if (!holds_) {
        QVERIFY(window.width() < 901);
        QVERIFY(window.height() < 666);
    }
}

void TestScreenFit::controlsLieInsideWindowAndScreen() {
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->geometry();
    const QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QVERIFY(controls.size() > 20);
    for (QWidget* control : controls) {
        const QRect inWindow = control->geometry();
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(!inWindow.isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(window.rect().contains(inWindow), qPrintable(control->objectName()));
        QVERIFY2(screen.contains(onScreen), qPrintable(control->objectName()));
    }
    // A font shrunk with the window still fits the labels that size themselves to their text.
    for (const char* name : {"LBL_PARA_7", "LBL_PARA_8", "LBL_TITLE"}) {
        auto* label = window.findChild<QWidget*>(QLatin1String(name));
        QVERIFY(label->geometry().right() < window.width());
    }
}

void TestScreenFit::chartIsDrawnWhole_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("top of the vertical axis") << QPointF(100, 60) << chart::colour::black;
    QTest::newRow("foot of the vertical axis") << QPointF(100, 1140) << chart::colour::black;
    QTest::newRow("far end of the horizontal axis") << QPointF(1140, 1100) << chart::colour::black;
    QTest::newRow("top of the λ1 marker") << QPointF(700, 60) << chart::colour::darkGreen;
    QTest::newRow("foot of the λav marker") << QPointF(400, 1090) << chart::colour::darkRed;
    QTest::newRow("middle of the λ2 marker") << QPointF(250, 600) << chart::colour::darkBlue;
}

void TestScreenFit::chartIsDrawnWhole() {
    QFETCH(QPointF, point);
    QFETCH(QColor, colour);
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.grab().toImage();
    const QPoint at = chartPointInWindow(window, point);
    QVERIFY(window.controls().CURVE->geometry().contains(at));
    QCOMPARE(shown.pixelColor(at * shown.devicePixelRatio()), colour);
}

void TestScreenFit::windowKeepsItsSizeAndPlaceWhereTheScreenHoldsIt() {
    if (!holds_)
        QSKIP("this screen does not hold the window at its own size");
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(901, 666));
    QCOMPARE(window.size(), toolkit::twipsSize(13515, 9990));
    QTRY_COMPARE(window.frameGeometry().topLeft(), toolkit::twipsPoint(735, 1005));
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
