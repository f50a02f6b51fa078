// The Kloss formula and what the program relies on it for. The table of known values is where a
// change of the formula fails; every other test takes its torques and slips from these functions.
// The bounds the drawing settles and sweeps samples by hold for the formula as it is written: over
// a box of slips and critical slips every torque the formula gives lies within them, and their
// ends are reached. A change of the formula that gives up what the bounds rely on fails there.

#include "chartmath.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace chart;

namespace {

// From `from` to `to` in equal steps, both ends included.
std::vector<double> steps(double from, double to, int count) {
    std::vector<double> values;
    for (int i = 0; i <= count; ++i)
        values.push_back(from + (to - from) * i / count);
    return values;
}

// Critical slips from a to b in equal ratios, both ends included (a and b of one sign).
std::vector<double> ratioSteps(double a, double b, int count) {
    std::vector<double> values;
    for (int i = 0; i <= count; ++i)
        values.push_back(a * std::pow(b / a, double(i) / count));
    values.back() = b;
    return values;
}

} // namespace

class TestChartMath : public QObject {
    Q_OBJECT

private slots:
    void knownValues_data();
    void knownValues();
    void stableBranchSlipWithout_data();
    void stableBranchSlipWithout();
    void torqueBoundHoldsAndIsReached_data();
    void torqueBoundHoldsAndIsReached();
    void torqueChangeBoundHolds_data();
    void torqueChangeBoundHolds();
    void plotMappingRoundTrip_data();
    void plotMappingRoundTrip();
};

// Points of stage curves, each worked out once apart from this code: by hand where that is short
// (4 / 6.41 at standstill, x = 1/2 for λ1 = 2 at λ = 2.5), the rest with Python's mpmath at 60
// digits from the doubles as written here, and rounded to 17 digits. A point on the stable branch
// is also where stableBranchSlip() finds the slip of its torque; a switching point is two rows, the
// stage left at λ2 and the one below at the same slip.
void TestChartMath::knownValues_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("sk");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("torque");
    QTest::newRow("the peak") << 2.0 << 0.16 << 0.16 << 2.0;
    QTest::newRow("the peak, sk above 1") << 2.0 << 1.6777216 << 1.6777216 << 2.0;
    QTest::newRow("stage 1 at standstill, 4 / 6.41") << 2.0 << 0.16 << 1.0 << 0.62402496099843995;
    QTest::newRow("stage 2 at standstill") << 2.0 << 0.256 << 1.0 << 0.96101867980058864;
    QTest::newRow("stage 3 at standstill") << 2.0 << 0.4096 << 1.0 << 1.4030134097391053;
    QTest::newRow("stage 4 at standstill") << 2.0 << 0.65536 << 1.0 << 1.8338202149881995;
    QTest::newRow("stage 5 at standstill, still rising")
        << 2.0 << 1.048576 << 1.0 << 1.9977522127100582;
    QTest::newRow("stage 6 at standstill, still rising")
        << 2.0 << 1.6777216 << 1.0 << 1.7591943927399787;
    QTest::newRow("the peak at standstill, sk = 1") << 2.0 << 1.0 << 1.0 << 2.0;
    QTest::newRow("sk below 0.001 at standstill") << 2.0 << 0.0005 << 1.0 << 0.0019999995000001250;
    QTest::newRow("stage 1 beyond its peak") << 2.0 << 0.16 << 0.5 << 1.1611030478955007;
    QTest::newRow("a negative critical slip") << 2.0 << -0.16 << 0.5 << -1.1611030478955007;
    QTest::newRow("a negative λ") << -1.5 << 0.1 << 0.3 << -0.90000000000000007;
    QTest::newRow("a tiny critical slip at the first sample")
        << 2.0 << 1.23456789e-5 << 0.001 << 0.049375190041526765;
    QTest::newRow("the steepest point, s = (1 + √2) sk, T = λ / √2")
        << 2.0 << 0.1 << 0.24142135623730950 << 1.4142135623730951;
    QTest::newRow("λ far beyond the canvas") << 1e6 << 1e-8 << 0.5 << 0.039999999999999985;
    QTest::newRow("natural characteristic at standstill, λ = 2.5")
        << 2.5 << 0.1 << 1.0 << 0.49504950495049508;
    QTest::newRow("stable branch at λ / 4") << 2.0 << 0.16 << 0.020322664606813299 << 0.5;
    QTest::newRow("stable branch at λ / 4, sk below 0.001")
        << 2.0 << 0.0005 << 6.3508326896291559e-5 << 0.5;
    QTest::newRow("stable branch at λ / 2, sk above 1")
        << 2.0 << 1.6777216 << 0.44954414784425106 << 1.0;
    QTest::newRow("stable branch as μ goes to 0")
        << 2.0 << 0.16 << 4.0000000000000002e-302 << 1e-300;
    QTest::newRow("x(λ1 = 2) at λ = 2.5, one half") << 2.5 << 1.0 << 0.5 << 2.0;
    QTest::newRow("x(λ2 = 1.2) at λ = 2.5") << 2.5 << 1.0 << 0.25569065004489092 << 1.2;
    QTest::newRow("x(1.5) at λ = 3, 2 − √3") << 3.0 << 1.0 << 0.26794919243112271 << 1.5;
    QTest::newRow("x(1.1) at λ = 3") << 3.0 << 1.0 << 0.18994804782675228 << 1.1;
    QTest::newRow("x(1.7) at λ = 1.8") << 1.8 << 1.0 << 0.71081883628825777 << 1.7;
    QTest::newRow("x(1.1) at λ = 1.8") << 1.8 << 1.0 << 0.34110846829318119 << 1.1;
    // The initial texts: λ = 2, Sm = 0.1, q = 1.6, λ2 = 0.5.
    QTest::newRow("switch from stage 1 at λ2") << 2.0 << 0.16 << 0.020322664606813299 << 0.5;
    QTest::newRow("switch from stage 1, the natural characteristic reached")
        << 2.0 << 0.1 << 0.020322664606813299 << 0.78066431308719391;
    QTest::newRow("switch from stage 6 at λ2") << 2.0 << 1.6777216 << 0.2130985836275386 << 0.5;
    QTest::newRow("switch from stage 6, stage 5 reached")
        << 2.0 << 1.048576 << 0.2130985836275386 << 0.78066431308719394;
    // The worked example closed: λ = 2.5, Sm = 0.1, λ1 = 2, five stages of q' = 20^(1/5), and
    // λ2' = 1.276888546022468, the torque at the slip x(λ1) / q' · sk; its switches land at λ1.
    QTest::newRow("closed: λ2' at x(λ1) / q'")
        << 2.5 << 1.0 << 0.5 / 1.8205642030260803 << 1.276888546022468;
    QTest::newRow("closed: switch from stage 5 at λ2'")
        << 2.5 << 2.0 << 0.54928027165305884 << 1.276888546022468;
    QTest::newRow("closed: switch from stage 5, stage 4 reached at λ1")
        << 2.5 << 1.0985605433061179 << 0.54928027165305884 << 2.0;
    QTest::newRow("closed: switch from stage 1, the natural characteristic reached at λ1")
        << 2.5 << 0.1 << 0.049999999999999995 << 2.0;
}

void TestChartMath::knownValues() {
    QFETCH(double, lambda);
    QFETCH(double, sk);
    QFETCH(double, s);
    QFETCH(double, torque);
    const double T = klossTorque(lambda, s, sk);
    QVERIFY2(std::abs(T - torque) <= 1e-15 * std::abs(torque),
             qPrintable(QString::number(T, 'g', 17)));
    if (s == std::abs(sk))
        QCOMPARE(peakTorque(lambda, sk), torque);
    // On the stable branch the slip is found again from the torque.
    if (sk > 0 && s <= sk && torque > 0) {
        const std::optional<double> slip = stableBranchSlip(lambda, sk, torque);
        QVERIFY(slip);
        QVERIFY2(std::abs(*slip - s) <= 1e-13 * s, qPrintable(QString::number(*slip, 'g', 17)));
        QVERIFY(*slip <= sk);
        QCOMPARE(*stableSlipRatio(lambda, torque), *slip / sk);
    }
}

// Torques the stable branch has no slip for, and the one it has beyond the range of a double.
void TestChartMath::stableBranchSlipWithout_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("sk");
    QTest::addColumn<double>("mu");
    QTest::addColumn<double>("slip"); // NaN: none
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("μ → 0, λ / μ beyond double range") << 2.0 << 0.16 << 5e-324 << 0.0;
    QTest::newRow("μ just above λ") << 2.0 << 0.16 << std::nextafter(2.0, 3.0) << none;
    QTest::newRow("μ zero") << 2.0 << 0.16 << 0.0 << none;
    QTest::newRow("μ negative") << 2.0 << 0.16 << -0.5 << none;
    QTest::newRow("λ negative") << -2.0 << 0.16 << 0.5 << none;
    QTest::newRow("λ not a number")
        << std::numeric_limits<double>::quiet_NaN() << 0.16 << 0.5 << none;
    QTest::newRow("sk beyond double range") << 2.0 << HUGE_VAL << 0.5 << none;
}

void TestChartMath::stableBranchSlipWithout() {
    QFETCH(double, lambda);
    QFETCH(double, sk);
    QFETCH(double, mu);
    QFETCH(double, slip);
    const std::optional<double> s = stableBranchSlip(lambda, sk, mu);
    QCOMPARE(s.has_value(), !std::isnan(slip));
    if (s)
        QCOMPARE(*s, slip);
}

void TestChartMath::torqueBoundHoldsAndIsReached_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("sLow");
    QTest::addColumn<double>("sHigh");
    QTest::addColumn<double>("skA");
    QTest::addColumn<double>("skB");
    QTest::newRow("critical slips above the slips") << 2.0 << 0.01 << 0.1 << 0.2 << 0.5;
    QTest::newRow("critical slips below the slips") << 2.0 << 0.3 << 1.0 << 0.01 << 0.1;
    QTest::newRow("the peak within") << 2.0 << 0.05 << 0.5 << 0.1 << 0.2;
    QTest::newRow("one slip, critical slips across it") << 2.0 << 0.3 << 0.3 << 0.1 << 0.9;
    QTest::newRow("one slip, the farther critical slip first") << 2.0 << 0.3 << 0.3 << 0.9 << 0.1;
    QTest::newRow("one critical slip, slips across it") << 2.0 << 0.001 << 1.0 << 0.16 << 0.16;
    QTest::newRow("from the synchronous point") << 2.0 << 0.0 << 0.2 << 0.1 << 0.3;
    QTest::newRow("negative critical slips, peak within") << 2.0 << 0.05 << 0.5 << -0.1 << -0.2;
    QTest::newRow("negative critical slips above the slips") << 2.0 << 0.01 << 0.1 << -0.2 << -0.5;
    QTest::newRow("negative λ, peak within") << -2.0 << 0.05 << 0.5 << 0.1 << 0.2;
    QTest::newRow("negative λ, critical slips below the slips")
        << -2.0 << 0.3 << 1.0 << 0.01 << 0.1;
    QTest::newRow("negative λ and critical slips") << -1.5 << 0.001 << 0.02 << -0.05 << -0.01;
    QTest::newRow("λ far beyond the canvas, tiny critical slips")
        << 1e6 << 0.001 << 1.0 << 1e-8 << 1.2e-8;
    QTest::newRow("critical slips far beyond standstill") << 2.0 << 0.001 << 1.0 << 1e4 << 9e3;
    QTest::newRow("critical slips that nearly coincide")
        << 3.6 << 0.001 << 1.0 << 1e-5 << 1.0005e-5;
}

void TestChartMath::torqueBoundHoldsAndIsReached() {
    QFETCH(double, lambda);
    QFETCH(double, sLow);
    QFETCH(double, sHigh);
    QFETCH(double, skA);
    QFETCH(double, skB);
    const TorqueRange bound = torqueBound(lambda, SlipBox::spanning(sLow, sHigh, skA, skB));
    QVERIFY(bound.low <= bound.high);

    double least = INFINITY;
    double most = -INFINITY;
    for (const double sk : ratioSteps(skA, skB, 64)) {
        std::vector<double> slips = steps(sLow, sHigh, 256);
        if (std::abs(sk) >= sLow && std::abs(sk) <= sHigh)
            slips.push_back(std::abs(sk)); // the peak
        for (const double s : slips) {
            const double T = s > 0 ? klossTorque(lambda, s, sk) : 0; // the synchronous point
            if (!(T >= bound.low && T <= bound.high))
                QFAIL(qPrintable(QStringLiteral("T(s = %1, sk = %2) = %3 outside [%4, %5]")
                                     .arg(s, 0, 'g', 17)
                                     .arg(sk, 0, 'g', 17)
                                     .arg(T, 0, 'g', 17)
                                     .arg(bound.low, 0, 'g', 17)
                                     .arg(bound.high, 0, 'g', 17)));
            least = std::min(least, T);
            most = std::max(most, T);
        }
    }
    // Reached, give or take the widening: a bound that is merely wide would settle nothing.
    const double reach = 1e-6 * std::max(std::abs(bound.low), std::abs(bound.high)) + 1e-90;
    QVERIFY2(least - bound.low <= reach, qPrintable(QString::number(least - bound.low)));
    QVERIFY2(bound.high - most <= reach, qPrintable(QString::number(bound.high - most)));
}

// How far T at one slip moves from one critical slip to another: within the bound at every slip,
// and close to it at the steepest one, the slip (√2 ± 1) · |sk|; and, at slips that the critical
// slips do not pass, within the bound of the larger |T| at the two.
void TestChartMath::torqueChangeBoundHolds_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("skA");
    QTest::addColumn<double>("skB");
    QTest::newRow("a small step") << 3.6 << 0.1 << 0.10005;
    QTest::newRow("a step down") << 2.0 << 0.5 << 0.49;
    QTest::newRow("a wide step") << 2.0 << 0.01 << 0.3;
    QTest::newRow("negative λ") << -2.0 << 0.1 << 0.1001;
    QTest::newRow("negative critical slips") << 2.0 << -0.1 << -0.1001;
    QTest::newRow("λ far beyond the canvas") << 100.0 << 0.01 << 0.009999;
    QTest::newRow("tiny critical slips") << 1e6 << 1e-8 << 1.00001e-8;
    QTest::newRow("critical slips beyond standstill") << 2.0 << 1e4 << 9.995e3;
}

void TestChartMath::torqueChangeBoundHolds() {
    QFETCH(double, lambda);
    QFETCH(double, skA);
    QFETCH(double, skB);
    const double logStep = std::log(skB / skA);
    const double bound = torqueChangeBound(lambda, logStep);
    double most = 0;
    // Slips inside and outside the critical slips' range, and at the steepest point of each.
    std::vector<double> slips = steps(0.001, 1.0, 1000);
    for (const double sk : {skA, skB})
        for (const double factor : {std::exp(std::asinh(1.0)), std::exp(-std::asinh(1.0))})
            slips.push_back(std::abs(sk) * factor);
    const double nearer = std::min(std::abs(skA), std::abs(skB));
    const double farther = std::max(std::abs(skA), std::abs(skB));
    for (const double s : slips) {
        const double from = klossTorque(lambda, s, skA);
        const double to = klossTorque(lambda, s, skB);
        const double change = std::abs(to - from);
        const bool passed = s >= nearer && s <= farther;
        const double largest = passed ? std::numeric_limits<double>::infinity()
                                      : std::max(std::abs(from), std::abs(to));
        const double within = torqueChangeBound(lambda, logStep, largest);
        if (!(change <= bound && change <= within))
            QFAIL(qPrintable(QStringLiteral("T at s = %1 moves by %2, beyond %3")
                                 .arg(s, 0, 'g', 17)
                                 .arg(change, 0, 'g', 17)
                                 .arg(std::min(bound, within), 0, 'g', 17)));
        most = std::max(most, change);
    }
    // For a small step the steepest slip nearly reaches it.
    if (std::abs(logStep) < 0.01)
        QVERIFY2(most >= 0.99 * bound, qPrintable(QString::number(most / bound)));
}

// Torque and slip to plot units and back: the chart's grid lines where its labels say, and the
// read-out's numbers those the redraw plotted.
void TestChartMath::plotMappingRoundTrip_data() {
    QTest::addColumn<double>("torque");
    QTest::addColumn<double>("slip");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("the synchronous point") << 0.0 << 0.0 << 100.0 << 100.0;
    QTest::newRow("T = 1 at standstill") << 1.0 << 1.0 << 400.0 << 1100.0;
    QTest::newRow("T = 3 at half speed") << 3.0 << 0.5 << 1000.0 << 600.0;
    QTest::newRow("the first sample, negative T") << -1.0 / 3 << 0.001 << 0.0 << 101.0;
    QTest::newRow("off the canvas") << 1e6 << 2.0 << 300000100.0 << 2100.0;
}

void TestChartMath::plotMappingRoundTrip() {
    QFETCH(double, torque);
    QFETCH(double, slip);
    QFETCH(double, x);
    QFETCH(double, y);
    QCOMPARE(plotX(torque), x);
    QCOMPARE(plotY(slip), y);
    QCOMPARE(torqueAtPlotX(x), torque);
    QCOMPARE(slipAtPlotY(y), slip);
    QCOMPARE(torqueAtPlotX(plotX(torque)), torque);
    QCOMPARE(slipAtPlotY(plotY(slip)), slip);
    QCOMPARE(synchronousPoint, QPointF(plotX(0), plotY(0)));
}

QTEST_MAIN(TestChartMath)
#include "tst_chartmath.moc"
