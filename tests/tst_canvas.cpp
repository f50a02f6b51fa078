// The canvas: its user scale, its pen, and the persistent image everything is drawn into.

#include "canvas.h"
#include "devicedrawing.h"
#include "pixelpen.h"
#include "reducedpolyline.h"
#include "segmentclip.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <limits>
#include <random>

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
    void keepsTheLinesThatChangedItsImage();
    void pageShowsTheImageWhereTheLinesAreGivenUp_data();
    void pageShowsTheImageWhereTheLinesAreGivenUp();
    void clipSegment_data();
    void clipSegment();
    void penPaintsCentresWithinHalfItsWidth_data();
    void penPaintsCentresWithinHalfItsWidth();
    void linePiecesPaintTheWholeLine();
    void reducedPolyline_data();
    void reducedPolyline();
    void polylineBetweenPaintedDots_data();
    void polylineBetweenPaintedDots();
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
    const int beyondBudget = int(toolkit::StrokeRecord::maxStrokes) + 1;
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

namespace {

// The pen's rule worked out exactly, in half units where every pixel centre and grid point has
// whole coordinates: is pixel (i, j) within half the width of the line between grid points a and b?
bool withinHalfWidth(int width, QPoint a, QPoint b, int i, int j) {
    const long long shift = width % 2 == 0 ? 1 : 0; // pixel centres sit half a unit off the grid
    const long long px = 2 * i + shift, py = 2 * j + shift;
    const long long ax = 2 * a.x(), ay = 2 * a.y(), dx = 2 * (b.x() - a.x()),
                    dy = 2 * (b.y() - a.y());
    const long long r2 = static_cast<long long>(width) * width; // (width / 2)^2 in half units
    const long long along = (px - ax) * dx + (py - ay) * dy;
    const long long length2 = dx * dx + dy * dy;
    if (length2 == 0 || along <= 0)
        return (px - ax) * (px - ax) + (py - ay) * (py - ay) <= r2;
    if (along >= length2)
        return (px - ax - dx) * (px - ax - dx) + (py - ay - dy) * (py - ay - dy) <= r2;
    const long long across = (px - ax) * dy - (py - ay) * dx;
    return across * across <= r2 * length2;
}

QImage strokeImage(int width, const std::vector<std::pair<QPoint, QPoint>>& lines) {
    QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const toolkit::PixelPen pen(width);
    const toolkit::PixelTarget target(image);
    for (const auto& [a, b] : lines)
        pen.stroke(target, a, b, qRgb(0, 0, 0));
    return image;
}

} // namespace

void TestCanvas::penPaintsCentresWithinHalfItsWidth_data() {
    QTest::addColumn<int>("width");
    for (int width : {1, 2, 3, 4, 5})
        QTest::addRow("width %d", width) << width;
}

// Random lines of every kind, some running off the image, against the rule worked out exactly.
void TestCanvas::penPaintsCentresWithinHalfItsWidth() {
    QFETCH(int, width);
    std::mt19937 random(width);
    std::uniform_int_distribution<int> coordinate(-6, 52);
    std::uniform_int_distribution<int> step(-3, 3);
    for (int n = 0; n < 300; ++n) {
        const QPoint a(coordinate(random), coordinate(random));
        const QPoint b = n % 2 == 0 ? QPoint(coordinate(random), coordinate(random))
                                    : a + QPoint(step(random), step(random));
        const QImage image = strokeImage(width, {{a, b}});
        for (int j = 0; j < image.height(); ++j)
            for (int i = 0; i < image.width(); ++i)
                if ((image.pixel(i, j) == qRgb(0, 0, 0)) != withinHalfWidth(width, a, b, i, j))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) to (%3, %4), pixel (%5, %6)")
                                         .arg(a.x())
                                         .arg(a.y())
                                         .arg(b.x())
                                         .arg(b.y())
                                         .arg(i)
                                         .arg(j)));
    }
    // A dot of an even width is the square of pixels around its corner.
    const QImage dot = strokeImage(2, {{QPoint(10, 10), QPoint(10, 10)}});
    int painted = 0;
    for (int j = 0; j < dot.height(); ++j)
        for (int i = 0; i < dot.width(); ++i)
            painted += dot.pixel(i, j) == qRgb(0, 0, 0);
    QCOMPARE(painted, 4);
    QCOMPARE(dot.pixel(9, 9), qRgb(0, 0, 0));
    QCOMPARE(dot.pixel(10, 10), qRgb(0, 0, 0));
}

// What lets a polyline be drawn from fewer points: a straight line cut anywhere at grid points,
// and its pieces drawn one by one, paints the pixels of the whole line.
void TestCanvas::linePiecesPaintTheWholeLine() {
    const QPoint a(3, 5);
    for (const QPoint direction : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1), QPoint(2, 1),
                                   QPoint(1, -3), QPoint(5, 2), QPoint(-4, 7)})
        for (int width : {1, 2, 3, 4}) {
            const QPoint b = a + 5 * direction;
            std::vector<std::pair<QPoint, QPoint>> pieces;
            for (int k = 0; k < 5; ++k)
                pieces.push_back({a + k * direction, a + (k + 1) * direction});
            QCOMPARE(strokeImage(width, pieces), strokeImage(width, {{a, b}}));
        }
}

void TestCanvas::reducedPolyline_data() {
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<QPoint>>("reduced");
    QTest::newRow("repeated points")
        << QList<QPoint>{{0, 0}, {0, 0}, {1, 1}, {1, 1}, {1, 1}, {2, 3}}
        << QList<QPoint>{{0, 0}, {1, 1}, {2, 3}};
    QTest::newRow("straight on") << QList<QPoint>{{0, 0}, {1, 2}, {2, 4}, {3, 6}, {3, 7}}
                                 << QList<QPoint>{{0, 0}, {3, 6}, {3, 7}};
    QTest::newRow("straight down in steps")
        << QList<QPoint>{{5, 0}, {5, 1}, {5, 1}, {5, 2}, {5, 3}} << QList<QPoint>{{5, 0}, {5, 3}};
    QTest::newRow("turning back is kept")
        << QList<QPoint>{{0, 0}, {4, 0}, {2, 0}} << QList<QPoint>{{0, 0}, {4, 0}, {2, 0}};
    QTest::newRow("a bend is kept")
        << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}} << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}};
    QTest::newRow("one point") << QList<QPoint>{{7, 7}, {7, 7}} << QList<QPoint>{{7, 7}};
    QTest::newRow("a corner straight on")
        << QList<QPoint>{{3, 3}, {4, 4}, {6, 6}} << QList<QPoint>{{3, 3}, {6, 6}};
    QTest::newRow("a corner back where it began")
        << QList<QPoint>{{3, 3}, {4, 3}, {3, 3}} << QList<QPoint>{{3, 3}, {4, 3}, {3, 3}};
}

void TestCanvas::reducedPolyline() {
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QPoint>, reduced);
    toolkit::ReducedPolyline polyline;
    for (const QPoint p : points)
        polyline.add(p);
    const std::span<const QPoint> kept = polyline.points();
    QCOMPARE(QList<QPoint>(kept.begin(), kept.end()), reduced);
    // The lines at one vertex are reduced in place by the same rule.
    if (points.size() <= 3) {
        toolkit::ReducedCorner corner;
        for (const QPoint p : points)
            corner.add(p);
        const std::span<const QPoint> cornerKept = corner.points();
        QCOMPARE(QList<QPoint>(cornerKept.begin(), cornerKept.end()), reduced);
    }
}

void TestCanvas::polylineBetweenPaintedDots_data() {
    QTest::addColumn<QList<QPoint>>("points");
    // A polyline painted before, besides the dots at the ends.
    QTest::addColumn<QList<QPoint>>("alsoPainted");
    QTest::newRow("a bend of two steps")
        << QList<QPoint>{{10, 10}, {11, 11}, {11, 12}} << QList<QPoint>{};
    QTest::newRow("a bend of two long lines")
        << QList<QPoint>{{5, 5}, {20, 9}, {8, 30}} << QList<QPoint>{};
    QTest::newRow("the middle painted already, the lines not")
        << QList<QPoint>{{5, 5}, {20, 9}, {8, 30}} << QList<QPoint>{{20, 9}};
    QTest::newRow("the first line painted already")
        << QList<QPoint>{{5, 5}, {20, 9}, {8, 30}} << QList<QPoint>{{5, 5}, {20, 9}};
    QTest::newRow("the second line painted already")
        << QList<QPoint>{{5, 5}, {20, 9}, {8, 30}} << QList<QPoint>{{20, 9}, {8, 30}};
    QTest::newRow("back where it began")
        << QList<QPoint>{{10, 10}, {14, 10}, {10, 10}} << QList<QPoint>{};
    QTest::newRow("two points") << QList<QPoint>{{3, 30}, {3, 20}} << QList<QPoint>{};
    QTest::newRow("two points a step apart") << QList<QPoint>{{3, 30}, {4, 31}} << QList<QPoint>{};
    QTest::newRow("one point") << QList<QPoint>{{7, 7}} << QList<QPoint>{};
}

// The lines at a vertex a family of curves moves are drawn at once when the dots at both ends
// are painted: the same pixels, and the same lines kept for a printer, as the general polyline.
void TestCanvas::polylineBetweenPaintedDots() {
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QPoint>, alsoPainted);
    const std::span<const QPoint> grid(points.data(), std::size_t(points.size()));
    for (const int width : {1, 2, 3}) {
        const toolkit::PixelPen pen(width);
        const CanvasScale scale{40, 40, 40, 40};
        const QRectF bounds(0, 0, 40, 40);
        const auto drawn = [&](bool atOnce) {
            QImage image(40, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            const toolkit::PixelTarget target(image);
            pen.strokePolyline(target, {alsoPainted.data(), std::size_t(alsoPainted.size())},
                               qRgb(0, 0, 0));
            for (const QPoint end : {points.front(), points.back()})
                pen.stroke(target, end, end, qRgb(0, 0, 0));
            toolkit::StrokeRecord record;
            const toolkit::DeviceDrawing drawing(image, pen, scale, bounds, record);
            if (atOnce)
                drawing.polylineBetweenPainted(grid, qRgb(0, 0, 0));
            else
                drawing.polyline(grid, qRgb(0, 0, 0), true, true);
            QList<QList<QPoint>> kept;
            record.visit([&](std::span<const QPoint> line, int, QRgb) {
                kept.append(QList<QPoint>(line.begin(), line.end()));
            });
            return std::pair(image, kept);
        };
        const auto [generalImage, generalLines] = drawn(false);
        const auto [atOnceImage, atOnceLines] = drawn(true);
        QCOMPARE(atOnceImage, generalImage);
        QCOMPARE(atOnceLines, generalLines);
    }
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
