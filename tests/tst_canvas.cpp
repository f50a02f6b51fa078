// The canvas: its user scale, its pen, and the persistent image everything is drawn into.

#include "canvas.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <array>
#include <limits>
#include <memory>

using toolkit::Canvas;

class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    void linesLandWhereTheScaleSays();
    void penFollowsEveryLine();
    void clearFillsAndResetsPen();
    void imageSurvivesRepaint();
    void denseScreenDoublesTheImage();
    void farAwayAndInvalidCoordinates();
    void keepsTheLinesThatChangedItsImage();
    void pageShowsTheImageWhereTheLinesAreGivenUp_data();
    void pageShowsTheImageWhereTheLinesAreGivenUp();
};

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

// What a printer is given instead of the pixels: the lines since the image was last blank, each
// only if it changed a pixel.
void TestCanvas::keepsTheLinesThatChangedItsImage() {
    std::unique_ptr<Canvas> canvas(chartCanvas());
    canvas->clear();
    canvas->setPenWidth(2);
    canvas->line({100, 600}, {1100, 600}, Qt::black);
    QCOMPARE(canvas->strokes().pointCount(), std::size_t(2));
    canvas->line({100, 600}, {1100, 600}, Qt::black);   // the same pixels again
    canvas->line({100, 5000}, {1100, 5000}, Qt::black); // beyond the image
    QCOMPARE(canvas->strokes().pointCount(), std::size_t(2));
    canvas->line({1100, 600}, {1100, 1100}, Qt::black); // carries on from the end of the first
    QCOMPARE(canvas->strokes().pointCount(), std::size_t(3));
    canvas->line({1100, 1100}, {100, 1100}, Qt::red); // in another colour: a line of its own
    QCOMPARE(canvas->strokes().pointCount(), std::size_t(5));
    canvas->clear();
    QVERIFY(canvas->strokes().empty());
    canvas->line({100, 600}, {1100, 600}, Qt::black);
    canvas->setDevicePixelRatio(2); // a new, blank image
    QVERIFY(canvas->strokes().empty());
}

namespace {

// A device that takes lines, as a printer's page does, and counts what it is given.
class CountingEngine : public QPaintEngine {
public:
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage& image, const QRectF&,
                   Qt::ImageConversionFlags) override {
        images << image.size();
    }
    // The background is a filled rectangle; the lines come as polylines and dots.
    void drawPolygon(const QPointF*, int, PolygonDrawMode mode) override {
        lines += mode == PolylineMode;
    }
    void drawPolygon(const QPoint*, int, PolygonDrawMode mode) override {
        lines += mode == PolylineMode;
    }
    void drawPoints(const QPointF*, int) override { ++lines; }
    void drawPath(const QPainterPath&) override {}
    // Of the types a canvas gives its lines to.
    Type type() const override { return QPaintEngine::Picture; }

    QList<QSize> images;
    int lines = 0;
};

class CountingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable CountingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return 849;
        case PdmHeight:
            return 537;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

} // namespace

// The lines kept for a printer have a fixed budget; past it, or after a drawing that could not be
// finished, a page gets the image instead, until the canvas is cleared.
void TestCanvas::pageShowsTheImageWhereTheLinesAreGivenUp_data() {
    QTest::addColumn<int>("lines"); // each in another colour than the one before, on one spot
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("clearedAfter");
    QTest::addColumn<bool>("asImage");
    const int beyondBudget = int(raster::StrokeRecord::maxStrokes) + 1;
    QTest::newRow("a few lines: lines") << 10 << false << false << false;
    QTest::newRow("one more polyline than the budget: the image")
        << beyondBudget << false << false << true;
    QTest::newRow("as many as the budget: lines") << beyondBudget - 1 << false << false << false;
    QTest::newRow("the image restored: the image") << 10 << true << false << true;
    QTest::newRow("cleared after the budget: lines again")
        << beyondBudget << false << true << false;
}

void TestCanvas::pageShowsTheImageWhereTheLinesAreGivenUp() {
    QFETCH(int, lines);
    QFETCH(bool, restored);
    QFETCH(bool, clearedAfter);
    QFETCH(bool, asImage);

    std::unique_ptr<Canvas> canvas(chartCanvas());
    canvas->clear();
    canvas->setPenWidth(1);
    const QImage blank = canvas->image();
    for (int i = 0; i < lines; ++i)
        canvas->line({100, 600}, {200, 600}, i % 2 == 0 ? Qt::red : Qt::blue);
    if (restored)
        canvas->restore(blank);
    if (clearedAfter) {
        canvas->clear();
        canvas->line({100, 600}, {200, 600}, Qt::red);
    }
    QCOMPARE(canvas->strokes().incomplete(), asImage);
    if (asImage)
        QCOMPARE(canvas->strokes().pointCount(), std::size_t(0));
    if (restored)
        QCOMPARE(canvas->image(), blank);

    CountingDevice page;
    canvas->render(&page);
    QCOMPARE(page.engine.images, asImage ? QList<QSize>{canvas->image().size()} : QList<QSize>());
    QCOMPARE(page.engine.lines > 0, !asImage);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
