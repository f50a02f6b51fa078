// The canvas: its user scale, its pen, and the persistent image everything is drawn into.

#include "canvas.h"
#include "segmentclip.h"

#include <QTest>

#include <limits>

using toolkit::Canvas;
using toolkit::CanvasScale;

class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    void scaleMapsCornersAndCentre_data();
    void scaleMapsCornersAndCentre();
    void linesLandWhereTheScaleSays();
    void penFollowsEveryLine();
    void clearFillsAndResetsPen();
    void imageSurvivesRepaint();
    void denseScreenDoublesTheImage();
    void farAwayAndInvalidCoordinates();
    void clipSegment_data();
    void clipSegment();
};

void TestCanvas::scaleMapsCornersAndCentre_data() {
    QTest::addColumn<int>("deviceWidth");
    QTest::addColumn<int>("deviceHeight");
    QTest::addColumn<QPointF>("user");
    QTest::addColumn<QPointF>("device");
    // The chart's canvas: 849 x 537 widget pixels under a 1200 x 1200 scale.
    QTest::newRow("origin") << 849 << 537 << QPointF(0, 0) << QPointF(0, 0);
    QTest::newRow("far corner") << 849 << 537 << QPointF(1200, 1200) << QPointF(849, 537);
    QTest::newRow("centre") << 849 << 537 << QPointF(600, 600) << QPointF(424.5, 268.5);
    QTest::newRow("far corner at ratio 2")
        << 1698 << 1074 << QPointF(1200, 1200) << QPointF(1698, 1074);
    QTest::newRow("T = 1 line at ratio 2")
        << 1698 << 1074 << QPointF(400, 1100) << QPointF(566, 984.5);
}

void TestCanvas::scaleMapsCornersAndCentre() {
    QFETCH(int, deviceWidth);
    QFETCH(int, deviceHeight);
    QFETCH(QPointF, user);
    QFETCH(QPointF, device);
    const CanvasScale scale{1200, 1200, deviceWidth, deviceHeight};
    QCOMPARE(scale.toDevice(user), device);
    QCOMPARE(scale.toUser(device), user);
}

static Canvas* chartCanvas(qreal ratio = 1) {
    auto* canvas = new Canvas;
    canvas->resize(849, 537);
    canvas->setDevicePixelRatio(ratio);
    canvas->setPixelUnits();
    canvas->setScaleHeight(1200);
    canvas->setScaleWidth(1200);
    return canvas;
}

void TestCanvas::linesLandWhereTheScaleSays() {
    std::unique_ptr<Canvas> canvas(chartCanvas());
    canvas->clear();
    canvas->setPenWidth(1);
    // A vertical line at x = 400 covers device column 283 (400 * 849 / 1200).
    canvas->line({400, 100}, {400, 1100}, Qt::red);
    const QImage& image = canvas->image();
    QCOMPARE(image.size(), QSize(849, 537));
    QCOMPARE(image.pixelColor(283, 268), QColor(Qt::red));
    QCOMPARE(image.pixelColor(290, 268), canvas->palette().color(QPalette::Base));
    QCOMPARE(image.pixelColor(283, 20), canvas->palette().color(QPalette::Base)); // above y = 100
}

void TestCanvas::penFollowsEveryLine() {
    std::unique_ptr<Canvas> canvas(chartCanvas());
    canvas->setPenPosition({100, 100});
    canvas->lineTo({200, 300}, Qt::black);
    QCOMPARE(canvas->penPosition(), QPointF(200, 300));
    canvas->line({10, 10}, {20, 30}, Qt::black);
    QCOMPARE(canvas->penPosition(), QPointF(20, 30));
    const std::array<QPointF, 3> points = {QPointF(1, 2), QPointF(3, 4), QPointF(5, 6)};
    canvas->polylineTo(points, Qt::black);
    QCOMPARE(canvas->penPosition(), QPointF(5, 6));
}

void TestCanvas::clearFillsAndResetsPen() {
    std::unique_ptr<Canvas> canvas(chartCanvas());
    canvas->setPenWidth(2);
    canvas->line({0, 600}, {1200, 600}, Qt::black);
    canvas->clear();
    QCOMPARE(canvas->penPosition(), QPointF(0, 0));
    QImage blank(canvas->image().size(), canvas->image().format());
    blank.fill(canvas->palette().color(QPalette::Base));
    QCOMPARE(canvas->image(), blank);
}

void TestCanvas::imageSurvivesRepaint() {
    std::unique_ptr<Canvas> canvas(chartCanvas());
    canvas->clear();
    canvas->setPenWidth(2);
    canvas->line({100, 600}, {1100, 600}, Qt::black);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    canvas->repaint();
    const QImage onScreen = canvas->grab().toImage();
    QCOMPARE(onScreen.pixelColor(424, 268), QColor(Qt::black));
    QCOMPARE(onScreen.pixelColor(424, 200), canvas->palette().color(QPalette::Base));
}

void TestCanvas::denseScreenDoublesTheImage() {
    std::unique_ptr<Canvas> canvas(chartCanvas(2));
    QCOMPARE(canvas->image().size(), QSize(1698, 1074));
    canvas->clear();
    canvas->setPenWidth(1);
    canvas->line({400, 100}, {400, 1100}, Qt::blue);
    // One widget pixel is two device pixels wide.
    int blueColumns = 0;
    for (int x = 560; x < 572; ++x)
        blueColumns += canvas->image().pixelColor(x, 500) == QColor(Qt::blue);
    QCOMPARE(blueColumns, 2);
}

void TestCanvas::farAwayAndInvalidCoordinates() {
    std::unique_ptr<Canvas> canvas(chartCanvas());
    canvas->clear();
    canvas->setPenWidth(2);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    canvas->line({100, 100}, {3e38, 1100}, Qt::black); // nearly horizontal, far to the right
    canvas->line({100, 100}, {inf, 1100}, Qt::black);
    canvas->line({nan, 100}, {100, 1100}, Qt::black);
    canvas->line({-1e30, -1e30}, {-1e30, 1e30}, Qt::black);
    QCOMPARE(canvas->penPosition(), QPointF(-1e30, 1e30));
    // The far line still leaves its visible start, (100, 100) at device (70.75, 44.75), and runs
    // on across the image; the others draw nothing.
    QCOMPARE(canvas->image().pixelColor(71, 45), QColor(Qt::black));
    QCOMPARE(canvas->image().pixelColor(800, 45), QColor(Qt::black));
    QCOMPARE(canvas->image().pixelColor(71, 400), canvas->palette().color(QPalette::Base));
}

void TestCanvas::clipSegment_data() {
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QLineF>("clipped");
    const QLineF none;
    QTest::newRow("inside") << QLineF(1, 1, 9, 9) << true << QLineF(1, 1, 9, 9);
    QTest::newRow("crossing") << QLineF(-10, 5, 20, 5) << true << QLineF(0, 5, 10, 5);
    QTest::newRow("leaving") << QLineF(5, 5, 5, 1e30) << true << QLineF(5, 5, 5, 10);
    QTest::newRow("diagonal through") << QLineF(-5, -5, 15, 15) << true << QLineF(0, 0, 10, 10);
    QTest::newRow("outside") << QLineF(20, 20, 30, 30) << false << none;
    QTest::newRow("missing the corner") << QLineF(-5, 4, 4, -5) << false << none;
    QTest::newRow("infinite end") << QLineF(5, 5, qInf(), 5) << false << none;
    QTest::newRow("nan end") << QLineF(5, 5, 5, qQNaN()) << false << none;
    QTest::newRow("span beyond double") << QLineF(-1.7e308, 5, 1.7e308, 5) << false << none;
}

void TestCanvas::clipSegment() {
    QFETCH(QLineF, segment);
    QFETCH(bool, visible);
    QFETCH(QLineF, clipped);
    const std::optional<QLineF> result = toolkit::clipSegment(segment, QRectF(0, 0, 10, 10));
    QCOMPARE(result.has_value(), visible);
    if (visible)
        QCOMPARE(*result, clipped);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
