// The bound the drawing settles samples by holds for the Kloss formula as it is written: over a
// box of slips and critical slips every torque the formula gives lies within it, and its ends are
// reached. A change of the formula that gives up what the bound relies on fails here.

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
    void torqueBoundHoldsAndIsReached_data();
    void torqueBoundHoldsAndIsReached();
    void torqueChangeBoundHolds_data();
    void torqueChangeBoundHolds();
    void plotMappingRoundTrip_data();
    void plotMappingRoundTrip();
};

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
// and close to it at the steepest one, where |ln(s / sk)| = asinh 1; and, at slips that the
// critical slips do not pass, within the bound of the larger |T| at the two.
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
