// How twips become pixels: at scale 1 as they always were, and shrunk to fit a small screen.

#include "twips.h"

#include <QTest>

using toolkit::TwipsScale;

namespace {

// The window's client area in twips and the frame a window manager is expected to add.
const QSize clientTwips(13515, 9990);
// The margins run left, top, right, bottom, so the frame adds 8 + 8 = 16 pixels to a window's
// width and 32 + 8 = 40 to its height.
const QMargins frame(8, 32, 8, 8);

} // namespace

class TestTwips : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data for the rows of the test it is named after, and runs
    // that test once per row.
    void pixelsAtScaleOne_data();
    void pixelsAtScaleOne();
    void halfScaleBothWays_data();
    void halfScaleBothWays();
    void fittingKeepsTheWindowWhereItFits_data();
    void fittingKeepsTheWindowWhereItFits();
    void fittingShrinksTheWindowIntoTheSpace_data();
    void fittingShrinksTheWindowIntoTheSpace();
    void fontsShrinkWithTheWindow();
};

void TestTwips::pixelsAtScaleOne_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    // Fifteen twips make a pixel and the nearest whole pixel is taken: 7 / 15 = 0.47 gives 0, 8 /
    // 15 = 0.53 gives 1.
    QTest::newRow("just under half a pixel") << 7 << 0;
    QTest::newRow("just over half a pixel") << 8 << 1;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("client width") << 13515 << 901;
    QTest::newRow("client height") << 9990 << 666;
}

void TestTwips::pixelsAtScaleOne() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(TwipsScale().pixels(twips), pixels);
    QCOMPARE(TwipsScale().factor(), 1.0);
    QCOMPARE(toolkit::twipsSize(twips, twips), QSize(pixels, pixels));
    QCOMPARE(toolkit::twipsRect(twips, 0, twips, 15), QRect(pixels, 0, pixels, 1));
}

void TestTwips::halfScaleBothWays_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("two pixels at scale 1") << 30 << 1;
    // Each row is a multiple of 30 twips, one pixel at half scale, because the test also converts
    // back. The width in clientTwips, 13515, would come to 450.5 pixels and lose the half in
    // rounding.
    QTest::newRow("client width") << 13500 << 450;
    QTest::newRow("client height") << 9990 << 333;
}

void TestTwips::halfScaleBothWays() {
    QFETCH(int, twips);
    QFETCH(int, pixels);
    const TwipsScale half(0.5);
    QCOMPARE(half.pixels(twips), pixels);
    QCOMPARE(half.twips(pixels), twips);
    QCOMPARE(half.point(twips, 2 * twips), QPoint(pixels, 2 * pixels));
}

void TestTwips::fittingKeepsTheWindowWhereItFits_data() {
    QTest::addColumn<QSize>("available");
    QTest::newRow("1280 x 1024") << QSize(1280, 1024);
    // The boundary, 917 x 706, still counts as fitting; one pixel less either way is a row of the
    // shrinking test.
    QTest::newRow("exactly the window and its frame") << QSize(901 + 16, 666 + 40);
    QTest::newRow("a screen of 4K") << QSize(3840, 2160);
}

void TestTwips::fittingKeepsTheWindowWhereItFits() {
    QFETCH(QSize, available);
    const TwipsScale scale = TwipsScale::fitting(clientTwips, frame, available);
    QCOMPARE(scale.factor(), 1.0);
    QCOMPARE(scale.size(clientTwips.width(), clientTwips.height()), QSize(901, 666));
}

void TestTwips::fittingShrinksTheWindowIntoTheSpace_data() {
    QTest::addColumn<QSize>("available");
    QTest::newRow("one pixel too short") << QSize(1280, 666 + 40 - 1);
    QTest::newRow("one pixel too narrow") << QSize(901 + 16 - 1, 1024);
    QTest::newRow("1024 x 600") << QSize(1024, 600);
    // The height limits here: (582 - 40) / 666 allows a factor of about 0.81, while (1093 - 16) /
    // 901 would allow more than 1.
    QTest::newRow("1366 x 768 at 125 % with a panel") << QSize(1093, 614 - 32);
    QTest::newRow("800 x 480") << QSize(800, 480);
}

void TestTwips::fittingShrinksTheWindowIntoTheSpace() {
    QFETCH(QSize, available);
    const TwipsScale scale = TwipsScale::fitting(clientTwips, frame, available);
    QVERIFY(scale.factor() < 1);
    const QSize window = scale.size(clientTwips.width(), clientTwips.height());
    QVERIFY(window.grownBy(frame).width() <= available.width());
    QVERIFY(window.grownBy(frame).height() <= available.height());
    // It takes the whole of the space in the direction that limits it.
    QVERIFY(window.grownBy(frame).width() >= available.width() - 1 ||
            window.grownBy(frame).height() >= available.height() - 1);
}

void TestTwips::fontsShrinkWithTheWindow() {
    QCOMPARE(TwipsScale().points(9), 9.0);
    QCOMPARE(TwipsScale(0.8).points(9), 9 * 0.8);
    // A screen too small for any readable window gets the smallest scale, not none.
    const TwipsScale tiny = TwipsScale::fitting(clientTwips, frame, QSize(40, 40));
    // The frame's 40 pixels use up the whole height of 40, so the space alone would give a factor
    // of 0.
    QCOMPARE(tiny.factor(), TwipsScale::minimumFactor);
}

// Only arithmetic on value types is tested, so a main without a GUI application is enough and the
// test needs no display.
QTEST_GUILESS_MAIN(TestTwips)
#include "tst_twips.moc"
