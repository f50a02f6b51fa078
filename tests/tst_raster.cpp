// The rasteriser on its own, without a widget: the user scale over device pixels, the pen's rule,
// segment clipping, reduced polylines, and polyline families drawn every way they can be given.

#include "canvasscale.h"
#include "columnrule.h"
#include "devicedrawing.h"
#include "paintedrows.h"
#include "pixelpen.h"
#include "polylinefamily.h"
#include "reducedpolyline.h"
#include "segmentclip.h"
#include "strokerecord.h"
#include "vectorstate.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

using raster::CanvasScale;

class TestRaster : public QObject {
    Q_OBJECT

private slots:
    void scaleMapsCornersAndCentre_data();
    void scaleMapsCornersAndCentre();
    void clipSegment_data();
    void clipSegment();
    void penPaintsCentresWithinHalfItsWidth_data();
    void penPaintsCentresWithinHalfItsWidth();
    void linePiecesPaintTheWholeLine();
    void reducedPolyline_data();
    void reducedPolyline();
    void polylineBetweenPaintedDots_data();
    void polylineBetweenPaintedDots();
    void familyDrawnWholeOrAsChanges_data();
    void familyDrawnWholeOrAsChanges();
    void familySweptAsDrawnStageByStage_data();
    void familySweptAsDrawnStageByStage();
    void lineRowsAreTheStroke();
    void columnsAlikeInBothVectorForms();
    void paintedRowsClaimOnlyWhatWasPainted();
};

void TestRaster::scaleMapsCornersAndCentre_data() {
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

void TestRaster::scaleMapsCornersAndCentre() {
    QFETCH(int, deviceWidth);
    QFETCH(int, deviceHeight);
    QFETCH(QPointF, user);
    QFETCH(QPointF, device);
    const CanvasScale scale{1200, 1200, deviceWidth, deviceHeight};
    QCOMPARE(scale.toDevice(user), device);
    QCOMPARE(scale.toUser(device), user);
}

void TestRaster::clipSegment_data() {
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

void TestRaster::clipSegment() {
    QFETCH(QLineF, segment);
    QFETCH(bool, visible);
    QFETCH(QLineF, clipped);
    const std::optional<QLineF> result = raster::clipSegment(segment, QRectF(0, 0, 10, 10));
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

// A pen prepared for short lines draws them from rows worked out once; those must be the rows the
// pen works out for any other line, wherever the line lies. Whether a line changed a pixel counts
// as much: it decides which lines a printer is given.
enum class ShortLines { asMade, prepared };

QImage strokeImage(int width, const std::vector<std::pair<QPoint, QPoint>>& lines,
                   ShortLines shortLines = ShortLines::asMade) {
    QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    raster::PixelPen pen(width);
    if (shortLines == ShortLines::prepared)
        pen.prepareShortLines();
    const raster::PixelTarget target(image);
    for (const auto& [a, b] : lines) {
        const QImage before = image.copy();
        const bool changed = pen.stroke(target, a, b, qRgb(0, 0, 0));
        if (changed != (image != before))
            qFatal("(%d, %d) to (%d, %d) changed the image: %d, said %d", a.x(), a.y(), b.x(),
                   b.y(), int(image != before), int(changed));
    }
    return image;
}

} // namespace

void TestRaster::penPaintsCentresWithinHalfItsWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<ShortLines>("shortLines");
    for (int width : {1, 2, 3, 4, 5}) {
        QTest::addRow("width %d", width) << width << ShortLines::asMade;
        QTest::addRow("width %d, short lines prepared", width) << width << ShortLines::prepared;
    }
}

// Random lines of every kind, some running off the image, against the rule worked out exactly.
void TestRaster::penPaintsCentresWithinHalfItsWidth() {
    QFETCH(int, width);
    QFETCH(ShortLines, shortLines);
    std::mt19937 random(width);
    std::uniform_int_distribution<int> coordinate(-6, 52);
    // Beyond the steps of the short lines a prepared pen keeps, so that both kinds are drawn.
    std::uniform_int_distribution<int> step(-9, 9);
    for (int n = 0; n < 600; ++n) {
        const QPoint a(coordinate(random), coordinate(random));
        const QPoint b = n % 2 == 0 ? QPoint(coordinate(random), coordinate(random))
                                    : a + QPoint(step(random), step(random) / 3);
        // Its dots first, so that whether the line changed a pixel is its band's alone, and the
        // line again, which changes nothing.
        const QImage image = strokeImage(width, {{a, a}, {b, b}, {a, b}, {a, b}}, shortLines);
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
void TestRaster::linePiecesPaintTheWholeLine() {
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

void TestRaster::reducedPolyline_data() {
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

void TestRaster::reducedPolyline() {
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QPoint>, reduced);
    raster::ReducedPolyline polyline;
    for (const QPoint p : points)
        polyline.add(p);
    const std::span<const QPoint> kept = polyline.points();
    QCOMPARE(QList<QPoint>(kept.begin(), kept.end()), reduced);
    // The lines at one vertex are reduced in place by the same rule.
    if (points.size() <= 3) {
        raster::ReducedCorner corner;
        for (const QPoint p : points)
            corner.add(p);
        const std::span<const QPoint> cornerKept = corner.points();
        QCOMPARE(QList<QPoint>(cornerKept.begin(), cornerKept.end()), reduced);
    }
}

void TestRaster::polylineBetweenPaintedDots_data() {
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
void TestRaster::polylineBetweenPaintedDots() {
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QPoint>, alsoPainted);
    const std::span<const QPoint> grid(points.data(), std::size_t(points.size()));
    for (const int width : {1, 2, 3}) {
        const raster::PixelPen pen(width);
        const CanvasScale scale{40, 40, 40, 40};
        const QRectF bounds(0, 0, 40, 40);
        const auto drawn = [&](bool atOnce) {
            QImage image(40, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            const raster::PixelTarget target(image);
            pen.strokePolyline(target, {alsoPainted.data(), std::size_t(alsoPainted.size())},
                               qRgb(0, 0, 0));
            for (const QPoint end : {points.front(), points.back()})
                pen.stroke(target, end, end, qRgb(0, 0, 0));
            raster::StrokeRecord record;
            const raster::DeviceDrawing drawing(image, pen, scale, bounds, record);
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

namespace {

// A white image drawn on as the canvas draws on its own: the same pen, scale and bounds a pen's
// reach beyond the image, and a record of the lines.
class ImageSurface : public raster::DrawingSurface {
public:
    ImageSurface(QSize device, int penWidth)
        : image_(device, QImage::Format_RGB32)
        , pen_(penWidth)
        , scale_{1200, 1200, device.width(), device.height()} {
        image_.fill(Qt::white);
        const double margin = 4.0 * penWidth + 2.0;
        bounds_ =
            QRectF(-margin, -margin, device.width() + 2 * margin, device.height() + 2 * margin);
    }

    raster::DeviceDrawing beginDeviceDrawing() override {
        return raster::DeviceDrawing(image_, pen_, scale_, bounds_, record_);
    }
    void endDeviceDrawing(std::optional<QPointF> penPosition) override {
        penPosition_ = penPosition;
    }

    const QImage& image() const { return image_; }
    std::optional<QPointF> penPosition() const { return penPosition_; }
    // The lines kept, drawn again on a white image.
    QImage recordRedrawn() const {
        QImage again(image_.size(), image_.format());
        again.fill(Qt::white);
        const raster::PixelTarget target(again);
        record_.visit([&](std::span<const QPoint> grid, int width, QRgb colour) {
            raster::PixelPen(width).strokePolyline(target, grid, colour);
        });
        return again;
    }

private:
    QImage image_;
    raster::PixelPen pen_;
    CanvasScale scale_;
    QRectF bounds_;
    raster::StrokeRecord record_;
    std::optional<QPointF> penPosition_;
};

// Both not numbers, or the same.
bool samePoint(std::optional<QPointF> a, std::optional<QPointF> b) {
    const auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
    return a.has_value() == b.has_value() && (!a || (same(a->x(), b->x()) && same(a->y(), b->y())));
}

// A family as the stage curves are one: polylines at common heights, each the one before with a
// few vertices moved: most on their own by a column or less, some in runs of neighbours, some
// far off the image or to a value that is no number.
class RandomFamily {
public:
    RandomFamily(unsigned seed, int vertices)
        : random_(seed) {
        std::uniform_real_distribution<double> jitter(-20, 20);
        for (int i = 0; i < vertices; ++i)
            heights_.push_back(-150 + i * 1500.0 / vertices + jitter(random_));
        std::uniform_real_distribution<double> anywhere(-200, 1400);
        for (double x = anywhere(random_); xs_.size() < heights_.size();
             x += std::uniform_real_distribution<double>(-60, 60)(random_))
            xs_.push_back(x);
        start_ =
            QPointF(anywhere(random_), std::uniform_real_distribution<double>(0, 1200)(random_));
    }

    const std::vector<double>& heights() const { return heights_; }
    const std::vector<double>& xs() const { return xs_; }
    QPointF start() const { return start_; }

    void moveSome() {
        const int n = int(xs_.size());
        std::uniform_int_distribution<int> vertex(0, n - 1);
        std::uniform_int_distribution<int> kind(0, 9);
        const int moves = std::uniform_int_distribution<int>(1, 5)(random_);
        for (int m = 0; m < moves; ++m) {
            const int k = kind(random_);
            const int i = vertex(random_);
            if (k < 6) {
                xs_[i] += std::uniform_real_distribution<double>(-30, 30)(random_);
            } else if (k < 8) {
                const int end = std::min(n, i + std::uniform_int_distribution<int>(2, 6)(random_));
                const double by = std::uniform_real_distribution<double>(-40, 40)(random_);
                for (int j = i; j < end; ++j)
                    xs_[j] += by;
            } else if (k < 9) {
                xs_[i] = std::uniform_real_distribution<double>(-5e5, 5e5)(random_);
            } else {
                const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(), -1e300, 0};
                xs_[i] = odd[std::uniform_int_distribution<int>(0, 3)(random_)];
            }
        }
    }

private:
    std::mt19937 random_;
    std::vector<double> heights_;
    std::vector<double> xs_;
    QPointF start_;
};

} // namespace

void TestRaster::familyDrawnWholeOrAsChanges_data() {
    QTest::addColumn<QSize>("device");
    QTest::addColumn<int>("penWidth");
    QTest::newRow("width 1") << QSize(90, 70) << 1;
    QTest::newRow("width 2") << QSize(90, 70) << 2;
    QTest::newRow("width 3") << QSize(90, 70) << 3;
    QTest::newRow("width 2, twice the pixels") << QSize(180, 140) << 2;
    QTest::newRow("width 4, twice the pixels") << QSize(180, 140) << 4;
}

// A family drawn as whole polylines of points, as polylines at the heights, and as one polyline
// at the heights followed by the changes of each one after: the same pixels every way, the lines
// kept painting those pixels again, and the pen left at the same point.
void TestRaster::familyDrawnWholeOrAsChanges() {
    QFETCH(QSize, device);
    QFETCH(int, penWidth);
    const QRgb black = qRgb(0, 0, 0);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomFamily family(seed * 7919u + unsigned(penWidth), 48);
        ImageSurface whole(device, penWidth), atHeights(device, penWidth),
            changes(device, penWidth);
        {
            raster::PolylineFamily byPoints(whole, family.start(), black);
            raster::PolylineFamily byHeights(atHeights, family.start(), black, family.heights());
            raster::PolylineFamily byChanges(changes, family.start(), black, family.heights());
            // What it keeps of what it paints must be painted, whatever it draws after.
            const raster::PaintedAtHeights known = byChanges.keepPainted();
            std::vector<double> before;
            for (int polyline = 0; polyline < 30; ++polyline) {
                if (polyline > 0)
                    family.moveSome();
                const std::vector<double>& xs = family.xs();
                std::vector<QPointF> points;
                for (std::size_t i = 0; i < xs.size(); ++i)
                    points.push_back({xs[i], family.heights()[i]});
                byPoints.add(points);
                byHeights.addAtHeights(xs);
                if (polyline == 0) {
                    byChanges.addAtHeights(xs);
                } else {
                    std::vector<std::uint32_t> indices;
                    std::vector<double> moved;
                    for (std::size_t i = 0; i < xs.size(); ++i)
                        if (!(xs[i] == before[i]))
                            indices.push_back(std::uint32_t(i)), moved.push_back(xs[i]);
                    std::vector<int> columns(moved.size());
                    raster::columnsAtHeights(byChanges.columnRule(), moved, indices.data(),
                                             columns.data());
                    std::vector<raster::PolylineFamily::Change> changed;
                    for (std::size_t c = 0; c < moved.size(); ++c)
                        changed.push_back({indices[c], columns[c], moved[c]});
                    byChanges.changeAtHeights(changed);
                }
                before = xs;
            }
            for (int row = 0; row < device.height(); ++row)
                for (int u = 0; u < device.width(); ++u)
                    if (known.painted->covers(row, row, u, u) &&
                        changes.image().pixel(u, row) != black)
                        QFAIL(qPrintable(QStringLiteral("seed %1: (%2, %3) known painted, white")
                                             .arg(seed)
                                             .arg(u)
                                             .arg(row)));
        }
        const QByteArray which = QByteArray("seed ") + QByteArray::number(seed);
        QVERIFY2(atHeights.image() == whole.image(), which + ": at the heights");
        QVERIFY2(changes.image() == whole.image(), which + ": as changes");
        for (const ImageSurface* surface : {&whole, &atHeights, &changes})
            QVERIFY2(surface->recordRedrawn() == surface->image(), which + ": the lines kept");
        QVERIFY2(samePoint(atHeights.penPosition(), whole.penPosition()), which);
        QVERIFY2(samePoint(changes.penPosition(), whole.penPosition()), which);
    }
}

void TestRaster::familySweptAsDrawnStageByStage_data() {
    QTest::addColumn<QSize>("device");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("inner");
    for (const bool inner : {false, true})
        for (const int way : {1, -1}) {
            const char* side = way > 0 ? "right" : "left";
            const char* step = inner ? ", by the inner step" : "";
            QTest::addRow("width 1, moving %s%s", side, step) << QSize(90, 70) << 1 << way << inner;
            QTest::addRow("width 2, moving %s%s", side, step) << QSize(90, 70) << 2 << way << inner;
            QTest::addRow("width 3, moving %s%s", side, step) << QSize(90, 70) << 3 << way << inner;
            QTest::addRow("width 4, twice the pixels, moving %s%s", side, step)
                << QSize(180, 140) << 4 << way << inner;
            QTest::addRow("width 5, moving %s%s", side, step)
                << QSize(225, 175) << 5 << way << inner;
        }
}

// A run of polylines at the heights whose vertices all move one way, each by up to the columns of
// the pen's narrowest row a polyline (the rule's sweep step) and some not at all: its first
// polyline and the sweep of every line paint the pixels of every polyline drawn in full, the
// lines kept paint them again, and the polyline held afterwards is the last one, as the changes
// that follow it show. So too where they move up to the columns of the pen's narrowest inner row
// a polyline, each height a row below the one before, the last vertex, below which no line runs,
// keeping to the sweep step: every line's outermost row is then covered by the next line out.
void TestRaster::familySweptAsDrawnStageByStage() {
    QFETCH(QSize, device);
    QFETCH(int, penWidth);
    QFETCH(int, way);
    QFETCH(bool, inner);
    const QRgb black = qRgb(0, 0, 0);
    constexpr int vertices = 40;
    constexpr int polylines = 14;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed * 104729u + unsigned(penWidth));
        std::vector<double> heights;
        for (int i = 0; i < vertices; ++i)
            heights.push_back(
                40 + i * 1100.0 / vertices +
                (inner ? 0 : std::uniform_real_distribution<double>(-12, 12)(random)));
        // A device pixel is 1200 / width user units; a vertex moves up to a tenth of one less than
        // the sweep step a polyline, so that its column moves by the step at most.
        const double pixel = 1200.0 / device.width();
        const raster::PixelPen pen(penWidth);
        const double mostAtLast = pen.narrowestRow() - 0.1;
        const double most = (inner ? pen.narrowestInnerRow() : pen.narrowestRow()) - 0.1;
        std::vector<double> xs, speeds;
        for (int i = 0; i < vertices; ++i) {
            // Far enough from the edge they move to that they keep a column throughout.
            xs.push_back(way > 0 ? std::uniform_real_distribution<double>(250, 650)(random)
                                 : std::uniform_real_distribution<double>(550, 950)(random));
            speeds.push_back(std::uniform_int_distribution<int>(0, 4)(random) == 0
                                 ? 0
                                 : way *
                                       std::uniform_real_distribution<double>(
                                           0, i + 1 == vertices ? mostAtLast : most)(random) *
                                       pixel);
        }
        const QPointF start(std::uniform_real_distribution<double>(400, 800)(random), 10);
        ImageSurface whole(device, penWidth), swept(device, penWidth);
        {
            raster::PolylineFamily byStages(whole, start, black, heights);
            raster::PolylineFamily bySweeps(swept, start, black, heights);
            const raster::ColumnRule rule = bySweeps.columnRule();
            const auto columnsOf = [&](const std::vector<double>& at) {
                std::vector<int> columns(at.size());
                raster::columnsAtHeights(rule, at, nullptr, columns.data());
                return columns;
            };
            const std::vector<double> first = xs;
            std::vector<double> last = xs;
            for (int polyline = 0; polyline < polylines; ++polyline) {
                for (int i = 0; i < vertices; ++i)
                    last[i] = first[i] + polyline * speeds[i];
                byStages.addAtHeights(last);
            }
            const std::vector<int> from = columnsOf(first);
            const std::vector<int> to = columnsOf(last);
            bySweeps.addAtHeights(first);
            std::vector<raster::PolylineFamily::Sweep> sweeps;
            std::vector<raster::PolylineFamily::Change> placed;
            for (int i = 0; i < vertices; ++i) {
                sweeps.push_back({std::uint32_t(i), i > 0 ? from[i - 1] : 0, from[i],
                                  i > 0 ? to[i - 1] : 0, to[i]});
                placed.push_back({std::uint32_t(i), to[i], last[i]});
            }
            bySweeps.sweepAtHeights(sweeps);
            bySweeps.placeAtHeights(placed);
            // One vertex moved far on, from the last polyline: drawn from where it was placed.
            std::vector<double> after = last;
            after[vertices / 2] += 200;
            byStages.addAtHeights(after);
            const std::vector<int> afterColumns = columnsOf(after);
            const raster::PolylineFamily::Change moved{
                std::uint32_t(vertices / 2), afterColumns[vertices / 2], after[vertices / 2]};
            bySweeps.changeAtHeights({&moved, 1});
        }
        const QByteArray which = QByteArray("seed ") + QByteArray::number(seed);
        QVERIFY2(swept.image() == whole.image(), which);
        QVERIFY2(swept.recordRedrawn() == swept.image(), which + ": the lines kept");
        QVERIFY2(samePoint(swept.penPosition(), whole.penPosition()), which);
    }
}

// The rows lineRows() gives are the pixels stroke() paints, row by row, none of them empty, with
// the short lines prepared or not.
void TestRaster::lineRowsAreTheStroke() {
    const QPoint a(20, 20);
    const QPoint steps[] = {QPoint(0, 0),  QPoint(1, 0),  QPoint(0, 1),  QPoint(1, 1),
                            QPoint(-1, 1), QPoint(2, 1),  QPoint(7, -2), QPoint(-3, 2),
                            QPoint(1, 5),  QPoint(12, 1), QPoint(0, -4)};
    for (int width : {1, 2, 3, 4, 5})
        for (const ShortLines shortLines : {ShortLines::asMade, ShortLines::prepared})
            for (const QPoint step : steps) {
                raster::PixelPen pen(width);
                if (shortLines == ShortLines::prepared)
                    pen.prepareShortLines();
                std::vector<raster::PixelPen::RowSpan> rows;
                pen.lineRows(a, a + step, rows);
                QImage fromRows(48, 40, QImage::Format_RGB32);
                fromRows.fill(Qt::white);
                for (const raster::PixelPen::RowSpan& row : rows) {
                    QVERIFY(row.first <= row.last);
                    for (int u = row.first; u <= row.last; ++u)
                        fromRows.setPixel(u, row.row, qRgb(0, 0, 0));
                }
                QCOMPARE(fromRows, strokeImage(width, {{a, a + step}}));
            }
}

// The columns of a family's vertices, four at a time in the wide form and one by one in the
// baseline, for xs on and off the image, at heights on and off it, and xs that are no number.
void TestRaster::columnsAlikeInBothVectorForms() {
    raster::forceBaselineVectors(false);
    if (!raster::wideVectors())
        QSKIP("This machine has no AVX2: the loops have one form here.");
    struct BackToTheMachinesForm {
        ~BackToTheMachinesForm() { raster::forceBaselineVectors(false); }
    } back;
    ImageSurface surface(QSize(90, 70), 2);
    RandomFamily family(17, 203);
    raster::PolylineFamily curves(surface, family.start(), qRgb(0, 0, 0), family.heights());
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        family.moveSome();
        const std::vector<double>& xs = family.xs();
        std::vector<std::uint32_t> indices(xs.size());
        for (std::uint32_t& index : indices)
            index = std::uniform_int_distribution<std::uint32_t>(0, std::uint32_t(xs.size() - 1))(
                random);
        // Every length, so that the tail the wide form leaves to the baseline is every size.
        const std::span<const double> some =
            std::span(xs).first(std::size_t(round) % xs.size() + 1);
        std::vector<int> wide(xs.size()), baseline(xs.size()), wideAt(xs.size()),
            baselineAt(xs.size());
        raster::forceBaselineVectors(false);
        curves.columnsAtHeights(some, wide.data());
        raster::columnsAtHeights(curves.columnRule(), some, indices.data(), wideAt.data());
        raster::forceBaselineVectors(true);
        curves.columnsAtHeights(some, baseline.data());
        raster::columnsAtHeights(curves.columnRule(), some, indices.data(), baselineAt.data());
        QCOMPARE(wide, baseline);
        QCOMPARE(wideAt, baselineAt);
    }
}

QTEST_MAIN(TestRaster)
// Runs of a row painted at random, touching, overlapping and apart, as a sweep and stray lines
// paint them: whatever the summary says is covered was painted, and a run that grows by runs
// touching it is known whole.
void TestRaster::paintedRowsClaimOnlyWhatWasPainted() {
    constexpr int rows = 6, columns = 40;
    const unsigned seed = 20261225;
    std::mt19937 random(seed);
    for (int trial = 0; trial < 200; ++trial) {
        raster::PaintedRows painted(rows);
        std::vector<std::vector<bool>> pixels(rows, std::vector<bool>(columns, false));
        for (int k = 0; k < 12; ++k) {
            const int row = int(random() % rows);
            const int first = int(random() % columns);
            const int last = std::min(columns - 1, first + int(random() % 6));
            painted.add(row, first, last);
            for (int u = first; u <= last; ++u)
                pixels[row][u] = true;
        }
        for (int top = 0; top < rows; ++top)
            for (int left = 0; left < columns; ++left)
                for (int right = left; right < columns; right += 3) {
                    if (!painted.covers(top, std::min(rows - 1, top + 1), left, right))
                        continue;
                    for (int row = top; row <= std::min(rows - 1, top + 1); ++row)
                        for (int u = left; u <= right; ++u)
                            if (!pixels[row][u])
                                QFAIL(qPrintable(QStringLiteral("seed %1, trial %2: row %3, "
                                                                "column %4 claimed, not painted")
                                                     .arg(seed)
                                                     .arg(trial)
                                                     .arg(row)
                                                     .arg(u)));
                }
    }
    raster::PaintedRows sweep(1);
    QVERIFY(!sweep.covers(0, 0, 5, 5));
    for (int u = 10; u >= 0; --u)
        sweep.add(0, u, u + 1);
    sweep.add(0, 13, 14); // apart: not known, though painted
    QVERIFY(sweep.covers(0, 0, 0, 11));
    QVERIFY(!sweep.covers(0, 0, 0, 12));
    QVERIFY(!sweep.covers(0, 0, 13, 14));
    QVERIFY(!sweep.covers(-1, 0, 0, 1));
    QVERIFY(!sweep.covers(0, 1, 0, 1));
}

#include "tst_raster.moc"
