// The starter's figures, its table and the pointer read-out, as values: no window, no painter.

#include "chartmath.h"
#include "numbers.h"
#include "pointerreading.h"
#include "startermath.h"
#include "startertable.h"

#include "initialinputs.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace chart;

Q_DECLARE_METATYPE(chart::ChartInputs)

namespace {

QStringList tableLines(const ChartInputs& inputs) {
    QString table = QString::fromStdString(starterTable(describeChart(inputs)));
    if (!table.endsWith(u'\n'))
        return {QStringLiteral("last line without a line feed")};
    table.chop(1);
    return table.split(u'\n');
}

QString text(double value) {
    return QString::fromStdString(*numbers::doubleText(value));
}

// The window's canvas: 849 x 537 widget pixels under the 1200 x 1200 plot units.
const raster::CanvasScale windowCanvas{1200, 1200, 849, 537};
// A canvas whose pixels are plot units, so that a pointer lands on exact values.
const raster::CanvasScale unitCanvas{1200, 1200, 1200, 1200};

QPointF pixelOf(const raster::CanvasScale& scale, double x, double y) {
    return {std::round(x * scale.xFactor()), std::round(y * scale.yFactor())};
}

} // namespace

class TestStarter : public QObject {
    Q_OBJECT

private slots:
    void stableBranchSlip_data();
    void stableBranchSlip();
    void resistancesAndStandstillTorque_data();
    void resistancesAndStandstillTorque();
    void tableOfTheInitialTexts();
    void tableFollowsTheInputs_data();
    void tableFollowsTheInputs();
    void readoutText_data();
    void readoutText();
    void readoutSnapsToTheCurveAsDrawn_data();
    void readoutSnapsToTheCurveAsDrawn();
};

void TestStarter::stableBranchSlip_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("sk");
    QTest::addColumn<double>("mu");
    QTest::addColumn<double>("slip"); // NaN: none
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("μ = λ, the peak") << 2.0 << 0.16 << 2.0 << 0.16;
    QTest::newRow("μ = λ / 4") << 2.0 << 0.16 << 0.5 << 0.16 * (4 - std::sqrt(15.0));
    QTest::newRow("sk below 0.001") << 2.0 << 0.0005 << 0.5 << 0.0005 * (4 - std::sqrt(15.0));
    QTest::newRow("sk above 1, μ = λ") << 2.0 << 1.6777216 << 2.0 << 1.6777216;
    QTest::newRow("sk above 1, μ = λ / 2")
        << 2.0 << 1.6777216 << 1.0 << 1.6777216 * (2 - std::sqrt(3.0));
    QTest::newRow("μ → 0") << 2.0 << 0.16 << 1e-300 << 0.16 * 1e-300 / 4;
    QTest::newRow("μ → 0, λ / μ beyond double range") << 2.0 << 0.16 << 5e-324 << 0.0;
    QTest::newRow("μ just above λ") << 2.0 << 0.16 << std::nextafter(2.0, 3.0) << none;
    QTest::newRow("μ zero") << 2.0 << 0.16 << 0.0 << none;
    QTest::newRow("μ negative") << 2.0 << 0.16 << -0.5 << none;
    QTest::newRow("λ negative") << -2.0 << 0.16 << 0.5 << none;
}

void TestStarter::stableBranchSlip() {
    QFETCH(double, lambda);
    QFETCH(double, sk);
    QFETCH(double, mu);
    QFETCH(double, slip);
    const std::optional<double> s = chart::stableBranchSlip(lambda, sk, mu);
    QCOMPARE(s.has_value(), !std::isnan(slip));
    if (!s)
        return;
    QVERIFY2(std::abs(*s - slip) <= 1e-14 * slip, qPrintable(text(*s)));
    QVERIFY(*s <= sk);
    // It is where the stage's torque is μ, on the rising side of the peak.
    if (*s > 0)
        QVERIFY(std::abs(klossTorque(lambda, *s, sk) - mu) <= 1e-12 * lambda);
}

void TestStarter::resistancesAndStandstillTorque_data() {
    QTest::addColumn<double>("sk");
    QTest::addColumn<double>("previousSk");
    QTest::addColumn<double>("resistance");
    QTest::addColumn<double>("section");
    QTest::addColumn<double>("standstill");
    QTest::newRow("first stage") << 0.16 << 0.1 << 1.6 << 0.6 << 4 / 6.41;
    QTest::newRow("sk below 0.001") << 0.0005 << 0.1 << 0.005 << -0.995 << 4 / (2000 + 0.0005);
    QTest::newRow("sk above 1") << 1.6777216 << 1.048576 << 16.777216 << 6.291456
                                << 4 / (1 / 1.6777216 + 1.6777216);
    QTest::newRow("sk = 1, the peak at standstill") << 1.0 << 0.625 << 10.0 << 3.75 << 2.0;
}

void TestStarter::resistancesAndStandstillTorque() {
    QFETCH(double, sk);
    QFETCH(double, previousSk);
    QFETCH(double, resistance);
    QFETCH(double, section);
    QFETCH(double, standstill);
    QCOMPARE(text(resistanceRatio(sk, 0.1)), text(resistance));
    QCOMPARE(text(sectionRatio(sk, previousSk, 0.1)), text(section));
    QCOMPARE(text(standstillTorque(2, sk)), text(standstill));
}

void TestStarter::tableOfTheInitialTexts() {
    const QStringList lines = tableLines(initialInputs());
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines[0].contains(QStringLiteral("临界转差率")));
    QCOMPARE(lines[0].count(u'\t'), 6);
    const QStringList first = lines[1].split(u'\t');
    const QStringList expected = {
        "1", "0.16", "1.6", "0.6", text(4 / 6.41), "0.16", text(0.16 * (4 - std::sqrt(15.0)))};
    QCOMPARE(first, expected);
    for (int k = 1; k <= 6; ++k) {
        const QStringList row = lines[k].split(u'\t');
        QCOMPARE(row.size(), 7);
        QCOMPARE(row[0], QString::number(k));
        QCOMPARE(row[1], text(std::pow(1.6, k) * 0.1));
        // Every figure reads back as the number it was written from.
        for (const QString& cell : row)
            QVERIFY(numbers::strictNumber(cell.toStdString()));
    }
}

void TestStarter::tableFollowsTheInputs_data() {
    QTest::addColumn<ChartInputs>("inputs");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("emptyColumn"); // -1: none
    ChartInputs cut = initialInputs();
    cut.onlyLinear = true;
    QTest::newRow("线性部分 changes nothing") << cut << 6 << -1;
    ChartInputs high = initialInputs();
    high.lambda1 = 2.5;
    QTest::newRow("λ1 above λ") << high << 6 << 5;
    ChartInputs noLambda2 = initialInputs();
    noLambda2.lambda2.reset();
    QTest::newRow("λ2 without a value") << noLambda2 << 6 << 6;
    ChartInputs noLambda = initialInputs();
    noLambda.lambda.reset();
    QTest::newRow("λ 'abc', no curves") << noLambda << 0 << -1;
    ChartInputs zeroQ = initialInputs();
    zeroQ.q = 0;
    QTest::newRow("q = 0, every stage skipped") << zeroQ << 0 << -1;
    ChartInputs none = initialInputs();
    none.N = 0;
    QTest::newRow("N = 0") << none << 0 << -1;
    ChartInputs overflow = initialInputs();
    overflow.q = 1e200;
    QTest::newRow("q = 1e200, sk beyond double range from k = 2") << overflow << 1 << -1;
}

void TestStarter::tableFollowsTheInputs() {
    QFETCH(ChartInputs, inputs);
    QFETCH(int, rows);
    QFETCH(int, emptyColumn);
    const QStringList lines = tableLines(inputs);
    QCOMPARE(lines.size(), 1 + rows);
    QCOMPARE(lines[0], tableLines(initialInputs())[0]);
    for (int k = 1; k <= rows; ++k) {
        const QStringList row = lines[k].split(u'\t');
        QCOMPARE(row.size(), 7);
        for (int column = 0; column < 7; ++column)
            QCOMPARE(row[column].isEmpty(), column == emptyColumn);
    }
    if (inputs.onlyLinear) {
        ChartInputs uncut = inputs;
        uncut.onlyLinear = false;
        QCOMPARE(lines, tableLines(uncut));
    }
}

void TestStarter::readoutText_data() {
    QTest::addColumn<ChartInputs>("inputs");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QString>("expected");
    ChartInputs noCurves = initialInputs();
    noCurves.lambda.reset();
    QTest::newRow("far from every curve")
        << initialInputs() << QPointF(940, 1000) << "T = 2.800  s = 0.900  n/n₀ = 0.100";
    QTest::newRow("on a curve, but none drawn")
        << noCurves << QPointF(700, 260) << "T = 2.000  s = 0.160  n/n₀ = 0.840";
    QTest::newRow("first stage's peak") << initialInputs() << QPointF(700, 260)
                                        << "第 1 级  sk = 0.1600  T = 2.000  s = 0.160  稳定段";
    // Stage 1 at its sample s = 0.5: T = 4 / (0.5 / 0.16 + 0.16 / 0.5) = 1.1611.
    QTest::newRow("first stage beyond its peak")
        << initialInputs() << QPointF(100 + 300 * 4 / (0.5 / 0.16 + 0.16 / 0.5), 600)
        << "第 1 级  sk = 0.1600  T = 1.161  s = 0.500  不稳定段";
    // At standstill: T = 4 / (1 / 0.16 + 0.16) = 0.62402, four digits below 1 too.
    QTest::newRow("first stage at standstill, T below 1")
        << initialInputs() << QPointF(100 + 300 * 4 / (1 / 0.16 + 0.16), 1100)
        << "第 1 级  sk = 0.1600  T = 0.6240  s = 1.000  不稳定段";
    // sk = 0.123456789 is shown to four digits, its sample s = 0.123 just below the peak.
    ChartInputs manyDigits = initialInputs();
    manyDigits.Sm = 0.1;
    manyDigits.q = 1.23456789;
    QTest::newRow("a critical slip of many digits")
        << manyDigits << QPointF(100 + 300 * 4 / (0.123 / 0.123456789 + 0.123456789 / 0.123), 223)
        << "第 1 级  sk = 0.1235  T = 2.000  s = 0.123  稳定段";
    ChartInputs tinySlip = initialInputs();
    tinySlip.Sm = 1.23456789e-5;
    tinySlip.q = 1;
    tinySlip.N = 1;
    // Its first sample, s = 0.001, at T = 4 / (0.001 / sk + sk / 0.001) = 0.049378.
    QTest::newRow("a tiny critical slip, with an exponent")
        << tinySlip << QPointF(100 + 300 * 4 / (0.001 / 1.23456789e-5 + 1.23456789e-5 / 0.001), 101)
        << "第 1 级  sk = 1.235e-05  T = 0.04938  s = 0.001  不稳定段";
    QTest::newRow("left of the T = 0 axis")
        << initialInputs() << QPointF(40, 1150) << "T = -0.200  s = 1.050  n/n₀ = -0.050";
}

void TestStarter::readoutText() {
    QFETCH(ChartInputs, inputs);
    QFETCH(QPointF, pointer);
    QFETCH(QString, expected);
    QCOMPARE(chart::readoutText(readPointer(describeChart(inputs), pointer, unitCanvas)), expected);
}

void TestStarter::readoutSnapsToTheCurveAsDrawn_data() {
    QTest::addColumn<ChartInputs>("inputs");
    QTest::addColumn<QPointF>("plot");
    QTest::addColumn<int>("stage"); // 0: none, -1: one of those in the T = 0 column
    QTest::addColumn<bool>("stable");
    ChartInputs cut = initialInputs();
    cut.onlyLinear = true;
    const double s = 0.5;
    const QPointF firstAtHalf(plotX(klossTorque(2, s, 0.16)), plotY(s));
    QTest::newRow("first stage's peak") << initialInputs() << QPointF(700, 260) << 1 << true;
    QTest::newRow("first stage at s = 0.5") << initialInputs() << firstAtHalf << 1 << false;
    QTest::newRow("cut off by 线性部分") << cut << firstAtHalf << 0 << false;
    QTest::newRow("third stage's peak, cut there")
        << cut << QPointF(700, plotY(0.4096)) << 3 << true;
    QTest::newRow("far from every curve") << initialInputs() << QPointF(940, 1000) << 0 << false;
    QTest::newRow("5 pixels right of stage 6 at standstill")
        << initialInputs()
        << QPointF(plotX(klossTorque(2, 1, std::pow(1.6, 6) * 0.1)) + 5 / 0.7075, 1100) << 6
        << true;
    QTest::newRow("8 pixels right of stage 6 at standstill")
        << initialInputs()
        << QPointF(plotX(klossTorque(2, 1, std::pow(1.6, 6) * 0.1)) + 8 / 0.7075, 1100) << 0
        << false;
    ChartInputs many = initialInputs();
    many.N = 32767;
    QTest::newRow("N = 32767, first stage's peak") << many << QPointF(700, 260) << 1 << true;
    QTest::newRow("N = 32767, on the T = 0 column") << many << QPointF(101, 900) << -1 << true;
}

void TestStarter::readoutSnapsToTheCurveAsDrawn() {
    QFETCH(ChartInputs, inputs);
    QFETCH(QPointF, plot);
    QFETCH(int, stage);
    QFETCH(bool, stable);
    const PointerReading reading =
        readPointer(describeChart(inputs), pixelOf(windowCanvas, plot.x(), plot.y()), windowCanvas);
    if (stage >= 0)
        QCOMPARE(reading.stage ? reading.stage->k : 0, stage);
    if (!reading.stage)
        return;
    stage = reading.stage->k;
    QCOMPARE(reading.stage->sk, std::pow(1.6, stage) * 0.1);
    // The point read lies on that stage's curve, within reach of the pointer.
    const QPointF point = reading.stage->point;
    const double sAtPoint = (point.y() - 100) / 1000;
    const double curveX = plotX(klossTorque(2, sAtPoint, reading.stage->sk));
    QVERIFY2(std::abs(curveX - point.x()) < 1, qPrintable(QString::number(curveX - point.x())));
    const QPointF apart = windowCanvas.toDevice(point) - pixelOf(windowCanvas, plot.x(), plot.y());
    QVERIFY(std::hypot(apart.x(), apart.y()) <= snapDistance);
    const QString readout = chart::readoutText(reading);
    QVERIFY2(readout.startsWith(QStringLiteral("第 %1 级  ").arg(stage)), qPrintable(readout));
    QVERIFY2(readout.endsWith(stable ? QStringLiteral("  稳定段") : QStringLiteral("  不稳定段")),
             qPrintable(readout));
}

QTEST_APPLESS_MAIN(TestStarter)
#include "tst_starter.moc"
