// The redraw paints the very pixels of the chart drawn the plain way, one line per segment of
// every stage, for the kinds of chart the faster drawing treats differently: stages that leave
// the canvas, stages that nearly coincide, stages that shrink into the T = 0 column, and a dense
// screen.

#include "chartfixture.h"
#include "vectorforms.h"

#include "chartcolours.h"
#include "chartinputs.h"
#include "plotpoint.h"
#include "redraw.h"

#include <QPainter>
#include <QTest>

using namespace chart;

namespace {

using Texts = QList<QPair<int, QString>>;

// Enough stages to be shared among threads, few enough to be drawn line by line in seconds.
constexpr int largeN = 1000;

// The redraw as it reads on paper, from the same reading of the controls: every line from the
// pen position to the next point.
void plainRedraw(const ChartControls& form) {
    toolkit::Canvas& CURVE = *form.CURVE;
    const ChartInputs in = readChartInputs(form);

    CURVE.clear();
    CURVE.setPenWidth(2);
    CURVE.line(plotPoint(50, 1100), plotPoint(1150, 1100), colour::black);
    CURVE.line(plotPoint(100, 50), plotPoint(100, 1150), colour::black);
    CURVE.setPenWidth(1);
    for (int i = 1; i <= 3; ++i)
        CURVE.line(plotPoint(100 + 300 * i, 1100), plotPoint(100 + 300 * i, 100), colour::darkGrey);
    for (int i = 0; i <= 4; ++i)
        CURVE.line(plotPoint(100, 100 + 200 * i), plotPoint(1100, 100 + 200 * i), colour::darkGrey);
    CURVE.setPenPosition(plotPoint(100, 100));
    CURVE.setPenWidth(2);
    for (int k = 1; in.lambda && in.Sm && in.q && k <= in.N; ++k) {
        const double sk = std::pow(*in.q, k) * *in.Sm;
        if (!std::isfinite(sk) || sk == 0)
            continue;
        for (int j = 1; j <= 1000; ++j) {
            const double s = j / 1000.0;
            if (in.onlyLinear && s > sk)
                break;
            const double T = 2 * *in.lambda / (s / sk + sk / s);
            CURVE.lineTo(plotPoint(100 + 300 * T, 1000 * s + 100), colour::black);
        }
        CURVE.setPenPosition(plotPoint(100, 100));
    }
    for (double lambdaPr : {in.lambdaPr1, in.lambdaPr2})
        CURVE.line(plotPoint(100, 100), plotPoint(100 + 300 * lambdaPr, 1100), colour::black);
    const std::pair<std::optional<double>, QColor> markers[] = {{in.lambdaAv, colour::darkRed},
                                                                {in.lambda1, colour::darkGreen},
                                                                {in.lambda2, colour::darkBlue}};
    for (const auto& [v, markerColour] : markers)
        if (v)
            CURVE.line(plotPoint(100 + 300 * *v, 50), plotPoint(100 + 300 * *v, 1100),
                       markerColour);
}

struct Difference {
    int differing = 0;
    int painted = 0; // pixels that either image paints
    int farAway = 0; // differing pixels with no pixel of their colour next to them in the other
};

bool colourWithinOnePixel(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (image.rect().contains(p) && image.pixel(p) == colour)
                return true;
        }
    return false;
}

Difference compare(const QImage& a, const QImage& b, QRgb background) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            d.painted += pa != background || pb != background;
            if (pa == pb)
                continue;
            ++d.differing;
            d.farAway += !colourWithinOnePixel(b, x, y, pa) || !colourWithinOnePixel(a, x, y, pb);
        }
    return d;
}

// The chart of the current row: its texts and check box entered into the controls, at its device
// pixel ratio, and drawn by the redraw.
ChartFixture drawnRow() {
    QFETCH(Texts, texts);
    QFETCH(bool, onlyLinear);
    QFETCH(qreal, ratio);
    ChartFixture chart(ratio);
    for (const auto& [field, text] : texts)
        chart.setText(field, text);
    chart.form.ONLYLINEARY->setChecked(onlyLinear);
    BTN_REDRAW_Click(chart.form);
    return chart;
}

} // namespace

class TestRedrawPicture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { takeVectorFormFromEnvironment(); }
    void samePixelsAsOneLinePerSegment_data();
    void samePixelsAsOneLinePerSegment();
    void keptLinesPaintTheImage_data();
    void keptLinesPaintTheImage();
};

void TestRedrawPicture::samePixelsAsOneLinePerSegment_data() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<bool>("onlyLinear");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("initial texts") << Texts{} << false << qreal(1);
    QTest::newRow("only the linear part") << Texts{} << true << qreal(1);
    QTest::newRow("N = 60, stages in the T = 0 column")
        << Texts{{param::stages, "60"}} << false << qreal(1);
    QTest::newRow("q below 1") << Texts{{param::stages, "40"}, {param::ratio, "0.8"}} << false
                               << qreal(1);
    QTest::newRow("q below 1, only the linear part")
        << Texts{{param::stages, "40"}, {param::ratio, "0.8"}} << true << qreal(1);
    QTest::newRow("curves off the canvas") << Texts{{param::lambda, "5"}} << false << qreal(1);
    QTest::newRow("negative q, curves off to the left")
        << Texts{{param::ratio, "-1.6"}} << false << qreal(1);
    QTest::newRow("nearly coinciding stages")
        << Texts{{param::stages, "400"}, {param::ratio, "1.001"}} << false << qreal(1);
    QTest::newRow("device pixel ratio 2") << Texts{} << false << qreal(2);
    QTest::newRow("device pixel ratio 2, N = 60, only the linear part")
        << Texts{{param::stages, "60"}} << true << qreal(2);
    // Many stages whose columns hold through most of them: computed side by side, each handed on
    // as the changes to the one before, or once when they all coincide.
    const char* nearOne[] = {"1", "1.0001", "0.999"};
    for (const char* q : nearOne)
        for (const int ratio : {1, 2})
            for (const bool onlyLinear : {false, true})
                QTest::addRow("N = %d, q = %s, ratio %d%s", largeN, q, ratio,
                              onlyLinear ? ", only the linear part" : "")
                    << Texts{{param::stages, QString::number(largeN)}, {param::ratio, q}}
                    << onlyLinear << qreal(ratio);
    QTest::addRow("N = %d, q = 0.99, into the T = 0 column", largeN)
        << Texts{{param::stages, QString::number(largeN)}, {param::ratio, "0.99"}} << false
        << qreal(1);
    QTest::addRow("N = %d, q = 1.0001, curves off the canvas", largeN)
        << Texts{{param::stages, QString::number(largeN)},
                 {param::ratio, "1.0001"},
                 {param::lambda, "5"}}
        << false << qreal(1);
    QTest::addRow("N = %d, q = 1.0001, λ beyond any torque", largeN)
        << Texts{{param::stages, QString::number(largeN)},
                 {param::ratio, "1.0001"},
                 {param::lambda, "1e308"}}
        << false << qreal(1);
    QTest::addRow("N = %d, q = 1.0001, negative λ", largeN)
        << Texts{{param::stages, QString::number(largeN)},
                 {param::ratio, "1.0001"},
                 {param::lambda, "-2"}}
        << false << qreal(1);
    QTest::addRow("N = %d, q = -1.0001, every other stage to the left", largeN)
        << Texts{{param::stages, QString::number(largeN)}, {param::ratio, "-1.0001"}} << false
        << qreal(1);
}

void TestRedrawPicture::samePixelsAsOneLinePerSegment() {
    ChartFixture chart = drawnRow();
    const QImage fast = chart.image();
    plainRedraw(chart.form);
    const QImage plain = chart.image();

    const Difference d =
        compare(fast, plain, chart.form.CURVE->palette().color(QPalette::Base).rgb());
    qInfo("%d of %d painted pixels differ, %d of them more than a pixel away", d.differing,
          d.painted, d.farAway);
    QVERIFY(d.painted > 0);
    QCOMPARE(d.differing, 0);
}

// What the canvas keeps for a printer is the drawing itself: its lines, stroked again with the
// pen, paint the very image. A line is kept only where it changed a pixel, so there are fewer
// points than pixels whatever N, and whether the stages move apart or nearly coincide.
void TestRedrawPicture::keptLinesPaintTheImage_data() {
    samePixelsAsOneLinePerSegment_data();
    QTest::newRow("N = 32767") << Texts{{param::stages, "32767"}} << false << qreal(1);
    for (const char* q : {"0.999", "1", "1.0001"})
        QTest::newRow(qPrintable(QStringLiteral("N = 32767, q = %1").arg(q)))
            << Texts{{param::stages, "32767"}, {param::ratio, q}} << false << qreal(1);
}

void TestRedrawPicture::keptLinesPaintTheImage() {
    const ChartFixture chart = drawnRow();
    const QImage& drawn = chart.image();
    QImage again(drawn.size(), drawn.format());
    again.fill(chart.form.CURVE->palette().color(QPalette::Base));
    const raster::PixelTarget target(again);
    const raster::StrokeRecord& kept = chart.form.CURVE->strokes();
    kept.visit([&](std::span<const QPoint> grid, int width, QRgb colour) {
        raster::PixelPen(width).strokePolyline(target, grid, colour);
    });

    qInfo("%zu points kept", kept.pointCount());
    QCOMPARE(again, drawn);
    QVERIFY(kept.pointCount() < std::size_t(drawn.width()) * std::size_t(drawn.height()));
}

QTEST_MAIN(TestRedrawPicture)
#include "tst_redrawpicture.moc"
