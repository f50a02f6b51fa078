// The redraw paints the very pixels of the chart drawn the plain way, one line per segment of
// every stage, for the kinds of chart the faster drawing treats differently: stages that leave
// the canvas, stages that nearly coincide, stages that shrink into the T = 0 column, and a dense
// screen.

#include "chartfixture.h"
#include "drawnrow.h"
#include "vectorforms.h"

#include "plainchart.h"
#include "redraw.h"

#include <QTest>

using namespace chart;

namespace {

// Enough stages to be shared among threads, few enough to be drawn line by line in seconds.
constexpr int largeN = 1000;

// The lines the canvas kept for a printer, stroked again with their pens on an empty image.
QImage keptLinesRedrawn(const ChartFixture& chart) {
    QImage again(chart.image().size(), chart.image().format());
    again.fill(chart.form.CURVE->palette().color(QPalette::Base));
    const raster::PixelTarget target(again);
    chart.form.CURVE->strokes().visit([&](std::span<const QPoint> grid, int width, QRgb colour) {
        raster::PixelPen(width).strokePolyline(target, grid, colour);
    });
    return again;
}

// Each kind of chart.
void addChartRows() {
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

// Peaks that sweep down the whole chart, a stage a fraction of a pixel from the one before: the
// stages behind a peak fill the region they sweep, and the samples whose lines would paint only
// that are left out. A stage paints a few new pixels at nearly every vertex it moves, so the
// lines kept for a printer are not fewer than the pixels here.
void addSweepingPeakRows() {
    QTest::newRow("N = 8000, peaks sweeping down, q above 1")
        << Texts{{param::stages, "8000"},
                 {param::ratio, "1.0015"},
                 {param::lambda, "3.6"},
                 {param::criticalSlip, "1e-5"}}
        << false << qreal(1);
    // Stages whose samples move a few device pixels a stage at ratio 2, swept two columns a
    // stage where they move one way.
    for (const bool onlyLinear : {false, true}) {
        QTest::addRow("N = %d, stages a few pixels apart, ratio 2%s", largeN,
                      onlyLinear ? ", only the linear part" : "")
            << Texts{{param::stages, QString::number(largeN)},
                     {param::ratio, "1.001401"},
                     {param::lambda, "3.285302"},
                     {param::criticalSlip, "0.005775948"}}
            << onlyLinear << qreal(2);
        QTest::addRow("N = %d, peaks far apart sweeping down, ratio 2%s", largeN,
                      onlyLinear ? ", only the linear part" : "")
            << Texts{{param::stages, QString::number(largeN)},
                     {param::ratio, "1.00082"},
                     {param::lambda, "16.85616"},
                     {param::criticalSlip, "6.091891e-06"}}
            << onlyLinear << qreal(2);
    }
    // The linear part of stages moving apart, a sample more every stage or two: runs of stages
    // with differing samples, each stage's further samples drawn as its tail.
    for (const int ratio : {1, 2})
        QTest::addRow("N = %d, a sample more every few stages, ratio %d", largeN, ratio)
            << Texts{{param::stages, QString::number(largeN)},
                     {param::ratio, "1.002"},
                     {param::criticalSlip, "0.3"}}
            << true << qreal(ratio);
    QTest::newRow("N = 8000, peaks sweeping up, q below 1, ratio 2")
        << Texts{{param::stages, "8000"},
                 {param::ratio, "0.998"},
                 {param::lambda, "2"},
                 {param::criticalSlip, "1e4"}}
        << false << qreal(2);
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
    void keptLinesPaintTheImageWherePeaksSweep_data();
    void keptLinesPaintTheImageWherePeaksSweep();
};

void TestRedrawPicture::samePixelsAsOneLinePerSegment_data() {
    addChartColumns();
    addChartRows();
    addSweepingPeakRows();
}

void TestRedrawPicture::samePixelsAsOneLinePerSegment() {
    ChartFixture chart = drawnRow();
    const QImage fast = chart.image();
    plainRedraw(chart.form);
    const QImage plain = chart.image();

    const ImageDifference d =
        compareImages(fast, plain, chart.form.CURVE->palette().color(QPalette::Base).rgb());
    qInfo("%d of %d painted pixels differ, %d of them more than a pixel away", d.differing,
          d.painted, d.farAway);
    QVERIFY(d.painted > 0);
    QCOMPARE(d.differing, 0);
}

// What the canvas keeps for a printer is the drawing itself: its lines, stroked again with the
// pen, paint the very image. A line is kept only where it changed a pixel, so there are fewer
// points than pixels whatever N, and whether the stages move apart or nearly coincide.
void TestRedrawPicture::keptLinesPaintTheImage_data() {
    addChartColumns();
    addChartRows();
    QTest::newRow("N = 32767") << Texts{{param::stages, "32767"}} << false << qreal(1);
    for (const char* q : {"0.999", "1", "1.0001"})
        QTest::newRow(qPrintable(QStringLiteral("N = 32767, q = %1").arg(q)))
            << Texts{{param::stages, "32767"}, {param::ratio, q}} << false << qreal(1);
}

void TestRedrawPicture::keptLinesPaintTheImage() {
    const ChartFixture chart = drawnRow();
    const QImage& drawn = chart.image();
    const raster::StrokeRecord& kept = chart.form.CURVE->strokes();
    qInfo("%zu points kept", kept.pointCount());
    QCOMPARE(keptLinesRedrawn(chart), drawn);
    QVERIFY(kept.pointCount() < std::size_t(drawn.width()) * std::size_t(drawn.height()));
}

// The samples left out where the pen has painted leave out only lines that changed nothing, so
// what is kept paints the image there too.
void TestRedrawPicture::keptLinesPaintTheImageWherePeaksSweep_data() {
    addChartColumns();
    addSweepingPeakRows();
}

void TestRedrawPicture::keptLinesPaintTheImageWherePeaksSweep() {
    const ChartFixture chart = drawnRow();
    QVERIFY(!chart.form.CURVE->strokes().incomplete());
    QCOMPARE(keptLinesRedrawn(chart), chart.image());
}

QTEST_MAIN(TestRedrawPicture)
#include "tst_redrawpicture.moc"
