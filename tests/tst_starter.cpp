// The starter's figures, its table and the pointer read-out, as values: no window, no painter.

#include "chartmath.h"
#include "numbers.h"
#include "pointerreading.h"
#include "starterdesign.h"
#include "startermath.h"
#include "startertable.h"
#include "startingpath.h"

#include "initialinputs.h"

#include <QMap>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace chart;

// Checks the chart's arithmetic, the text table built from it and the text shown for a pointer
// position against expected values worked out by hand or by closed formulas. Most checks are data
// driven: a _data slot fills rows, and the slot of the same name fetches one row at a time by
// column name and type. ChartInputs and StageFamily are declared as metatypes so that they can be
// columns of such rows. The table is examined as a whole string, which the helpers split into the
// rows above the first empty line and the name and value pairs below it.
Q_DECLARE_METATYPE(chart::ChartInputs)
Q_DECLARE_METATYPE(chart::StageFamily)

namespace {

// The table's lines up to the empty one before the grading.
QStringList tableLines(const ChartInputs& inputs) {
    // Dropping the final line feed first keeps split() from adding an empty last item. If the
    // table has no empty line, indexOf() gives -1 and mid(0, -1) returns all the lines. A table
    // that does not end in a line feed comes back as one odd line, so a row count such as the 7 of
    // the initial texts fails visibly.
    QString table = QString::fromStdString(starterTable(describeChart(inputs)));
    if (!table.endsWith(u'\n'))
        return {QStringLiteral("last line without a line feed")};
    table.chop(1);
    const QStringList lines = table.split(u'\n');
    return lines.mid(0, lines.indexOf(QString()));
}

// A cell's number within the last of its 15 digits of `value`.
bool near(const QString& cell, double value) {
    // An empty or unreadable cell gives no number and so counts as not near. The tolerance is
    // relative above 1 and a fixed 1e-13 below it, so a speed close to 0 is not held to more
    // digits than the subtraction 1 - s can keep.
    const std::optional<double> number = numbers::strictNumber(cell.toStdString());
    return number && std::abs(*number - value) <= 1e-13 * std::max(std::abs(value), 1.0);
}

// The grading block below the rows: name, tab, value.
QMap<QString, QString> gradingBlock(const ChartInputs& inputs) {
    // A line that does not split into exactly two cells is stored as "?", and callers pass "?" as
    // their default for a missing name. An empty figure therefore stays distinct from a missing or
    // malformed line. Without an empty line in the table the map is empty, and a repeated name
    // keeps its last value.
    const QString table = QString::fromStdString(starterTable(describeChart(inputs)));
    QMap<QString, QString> figures;
    const qsizetype gap = table.indexOf(QStringLiteral("\n\n"));
    if (gap < 0)
        return figures;
    for (const QString& line : table.mid(gap + 2).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        figures.insert(cells.value(0), cells.size() == 2 ? cells[1] : QStringLiteral("?"));
    }
    return figures;
}

// Writes a number exactly as the table does, so expected and actual cells can be compared as
// strings. The optional is dereferenced unchecked, so the value must be one that doubleText can
// write.
QString text(double value) {
    return QString::fromStdString(*numbers::doubleText(value));
}

// The table's cell for the slip at which stage sk gives μ on its stable branch: empty where there
// is none.
QString slipText(double lambda, double sk, std::optional<double> mu) {
    const std::optional<double> slip = mu ? stableBranchSlip(lambda, sk, *mu) : std::nullopt;
    return slip ? text(*slip) : QString();
}

// The window's canvas: 849 x 537 widget pixels under the 1200 x 1200 plot units.
const raster::CanvasScale windowCanvas{1200, 1200, 849, 537};
// A canvas whose pixels are plot units, so that a pointer lands on exact values.
const raster::CanvasScale unitCanvas{1200, 1200, 1200, 1200};

// Rounds to whole pixels, as a real pointer position would be. On the window's canvas the factors
// are 849 / 1200 = 0.7075 and 537 / 1200 = 0.4475, so plot point (700, 260) becomes pixel (495,
// 116). The pointer can thus miss its curve by up to half a pixel on each axis.
QPointF pixelOf(const raster::CanvasScale& scale, double x, double y) {
    return {std::round(x * scale.xFactor()), std::round(y * scale.yFactor())};
}

} // namespace

class TestStarter : public QObject {
    Q_OBJECT

private slots:
    void resistancesAndStandstillTorque_data();
    void resistancesAndStandstillTorque();
    void tableOfTheInitialTexts();
    void tableFollowsTheInputs_data();
    void tableFollowsTheInputs();
    void readoutText_data();
    void readoutText();
    void readoutSnapsToTheCurveAsDrawn_data();
    void readoutSnapsToTheCurveAsDrawn();
    void gradingRatios_data();
    void gradingRatios();
    void closeDiagram_data();
    void closeDiagram();
    void closedDiagramSections();
    void startingPath_data();
    void startingPath();
    void pathPolylineClimbsTheStaircase();
    void tableGrading_data();
    void tableGrading();
    void tableMarksSwitchesBeyondStandstill();
    void tableOfManyStagesInOrder();
};

void TestStarter::resistancesAndStandstillTorque_data() {
    QTest::addColumn<double>("sk");
    QTest::addColumn<double>("previousSk");
    QTest::addColumn<double>("resistance");
    QTest::addColumn<double>("section");
    QTest::newRow("first stage") << 0.16 << 0.1 << 1.6 << 0.6;
    QTest::newRow("sk below 0.001") << 0.0005 << 0.1 << 0.005 << -0.995;
    QTest::newRow("sk above 1") << 1.6777216 << 1.048576 << 16.777216 << 6.291456;
    QTest::newRow("sk = 1, the peak at standstill") << 1.0 << 0.625 << 10.0 << 3.75;
}

void TestStarter::resistancesAndStandstillTorque() {
    QFETCH(double, sk);
    QFETCH(double, previousSk);
    QFETCH(double, resistance);
    QFETCH(double, section);
    QCOMPARE(text(resistanceRatio(sk, 0.1)), text(resistance));
    QCOMPARE(text(sectionRatio(sk, previousSk, 0.1)), text(section));
    QCOMPARE(standstillTorque(2, sk), klossTorque(2, 1, sk));
}

void TestStarter::tableOfTheInitialTexts() {
    const QStringList lines = tableLines(initialInputs());
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines[0].contains(QStringLiteral("临界转差率")));
    QCOMPARE(lines[0].count(u'\t'), 9);
    const QStringList first = lines[1].split(u'\t').mid(0, 7);
    const QStringList expected = {"1",
                                  "0.16",
                                  "1.6",
                                  "0.6",
                                  text(standstillTorque(2, 0.16)),
                                  slipText(2, 0.16, 2),
                                  slipText(2, 0.16, 0.5)};
    QCOMPARE(first, expected);
    for (int k = 1; k <= 6; ++k) {
        const QStringList row = lines[k].split(u'\t');
        QCOMPARE(row.size(), 10);
        QCOMPARE(row[0], QString::number(k));
        QCOMPARE(row[1], text(std::pow(1.6, k) * 0.1));
        // Every figure reads back as the number it was written from, the slips at λ1 and λ2
        // where the stage has them; no switch lies beyond standstill, so no row is marked.
        const double sk = stageCriticalSlip(0.1, 1.6, k);
        QCOMPARE(row[5], slipText(2, sk, 2));
        QCOMPARE(row[6], slipText(2, sk, 0.5));
        for (int column = 0; column < 9; ++column)
            QVERIFY(column == 5 || column == 6 || numbers::strictNumber(row[column].toStdString()));
        QCOMPARE(row[9], QString());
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
    // λ1 = 2.5 exceeds λ = 2, so no stage ever reaches it. The slip at λ1 is left empty in each
    // row, but the rows themselves stay.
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
    // Stage 1 has sk = 1e199, which is still finite. Stage 2 would need 1e399, so the table ends
    // after a single row.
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
        QCOMPARE(row.size(), 10);
        for (int column = 0; column < 5; ++column)
            QCOMPARE(row[column].isEmpty(), column == emptyColumn);
        // The slips at λ1 and λ2, where the stage has them.
        const double sk = stageCriticalSlip(*inputs.Sm, *inputs.q, k);
        QCOMPARE(row[5], slipText(*inputs.lambda, sk, inputs.lambda1));
        QCOMPARE(row[6], slipText(*inputs.lambda, sk, inputs.lambda2));
        if (emptyColumn >= 0)
            QVERIFY(row[emptyColumn].isEmpty());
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
    // On a stage: at the torque of the sample there, given with four digits as printf gives them.
    const auto onStage = [](double sk, double s) {
        return QPointF(plotX(klossTorque(2, s, sk)), plotY(s));
    };
    const auto torqueText = [](double sk, double s) {
        return QString::asprintf("%#.4g", klossTorque(2, s, sk));
    };
    QTest::newRow("first stage's peak")
        << initialInputs() << onStage(0.16, 0.16)
        << QStringLiteral("第 1 级  sk = 0.1600  T = %1  s = 0.160  稳定段")
               .arg(torqueText(0.16, 0.16));
    QTest::newRow("first stage beyond its peak")
        << initialInputs() << onStage(0.16, 0.5)
        << QStringLiteral("第 1 级  sk = 0.1600  T = %1  s = 0.500  不稳定段")
               .arg(torqueText(0.16, 0.5));
    // At standstill T is below 1, given with four digits too.
    QTest::newRow("first stage at standstill, T below 1")
        << initialInputs() << onStage(0.16, 1)
        << QStringLiteral("第 1 级  sk = 0.1600  T = %1  s = 1.000  不稳定段")
               .arg(torqueText(0.16, 1));
    // sk = 0.123456789 is shown to four digits, its sample s = 0.123 just below the peak.
    ChartInputs manyDigits = initialInputs();
    manyDigits.Sm = 0.1;
    manyDigits.q = 1.23456789;
    const double manySk = stageCriticalSlip(0.1, 1.23456789, 1);
    QTest::newRow("a critical slip of many digits")
        << manyDigits << onStage(manySk, 0.123)
        << QStringLiteral("第 1 级  sk = 0.1235  T = %1  s = 0.123  稳定段")
               .arg(torqueText(manySk, 0.123));
    ChartInputs tinySlip = initialInputs();
    tinySlip.Sm = 1.23456789e-5;
    tinySlip.q = 1;
    tinySlip.N = 1;
    // Its first sample, s = 0.001, far beyond its peak.
    QTest::newRow("a tiny critical slip, with an exponent")
        << tinySlip << onStage(1.23456789e-5, 0.001)
        << QStringLiteral("第 1 级  sk = 1.235e-05  T = %1  s = 0.001  不稳定段")
               .arg(torqueText(1.23456789e-5, 0.001));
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
    const QPointF firstPeak(plotX(peakTorque(2, 0.16)), plotY(0.16));
    QTest::newRow("first stage's peak") << initialInputs() << firstPeak << 1 << true;
    QTest::newRow("first stage at s = 0.5") << initialInputs() << firstAtHalf << 1 << false;
    QTest::newRow("cut off by 线性部分") << cut << firstAtHalf << 0 << false;
    QTest::newRow("third stage's peak, cut there")
        << cut << QPointF(plotX(peakTorque(2, 0.4096)), plotY(0.4096)) << 3 << true;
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
    QTest::newRow("N = 32767, first stage's peak") << many << firstPeak << 1 << true;
    QTest::newRow("N = 32767, on the T = 0 column") << many << QPointF(101, 900) << -1 << true;
}

void TestStarter::readoutSnapsToTheCurveAsDrawn() {
    QFETCH(ChartInputs, inputs);
    QFETCH(QPointF, plot);
    QFETCH(int, stage);
    QFETCH(bool, stable);
    const PointerReading reading =
        readPointer(describeChart(inputs), pixelOf(windowCanvas, plot.x(), plot.y()), windowCanvas);
    // A stage of 0 demands that nothing was snapped to. For -1 the number is not compared, and the
    // checks below use whichever stage was reported.
    if (stage >= 0)
        QCOMPARE(reading.stage ? reading.stage->k : 0, stage);
    if (!reading.stage)
        return;
    stage = reading.stage->k;
    QCOMPARE(reading.stage->sk, std::pow(1.6, stage) * 0.1);
    // The point read lies on that stage's curve, within reach of the pointer.
    const QPointF point = reading.stage->point;
    // Inverts plotY to get the slip of the reported point, then recomputes the torque there from
    // the formula. The difference may be almost one plot unit, because the point belongs to the
    // curve as drawn.
    const double sAtPoint = (point.y() - 100) / 1000;
    const double curveX = plotX(klossTorque(2, sAtPoint, reading.stage->sk));
    QVERIFY2(std::abs(curveX - point.x()) < 1, qPrintable(QString::number(curveX - point.x())));
    // Measured in device pixels, because the two axes are scaled differently and equal plot
    // distances would not mean equal distances on screen.
    const QPointF apart = windowCanvas.toDevice(point) - pixelOf(windowCanvas, plot.x(), plot.y());
    QVERIFY(std::hypot(apart.x(), apart.y()) <= snapDistance);
    const QString readout = chart::readoutText(reading);
    QVERIFY2(readout.startsWith(QStringLiteral("第 %1 级  ").arg(stage)), qPrintable(readout));
    QVERIFY2(readout.endsWith(stable ? QStringLiteral("  稳定段") : QStringLiteral("  不稳定段")),
             qPrintable(readout));
}

// The worked example of a design: λ = 2.5, Sm = 0.1, switching between λ1 = 2 and λ2 = 1.2.
namespace example {
// These values give round intermediate results. λ / λ1 = 1.25, so x(λ1) = 1.25 - √(1.5625 - 1) =
// 0.5, and 1 / (Sm · x(λ1)) = 20 is the total ratio that the stages have to span.
constexpr double lambda = 2.5;
constexpr double Sm = 0.1;
constexpr double lambda1 = 2;
constexpr double lambda2 = 1.2;
} // namespace example

// The bounds' grading ratio q* = x(λ1) / x(λ2), and the closed diagram, from the slips of
// stableSlipRatio() (their values are tests/tst_chartmath.cpp's).
void TestStarter::gradingRatios_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("lambda1");
    QTest::addColumn<double>("lambda2");
    QTest::addColumn<bool>("graded");
    QTest::newRow("worked example") << 2.5 << 2.0 << 1.2 << true;
    QTest::newRow("λ = 3, bounds 1.5 and 1.1") << 3.0 << 1.5 << 1.1 << true;
    QTest::newRow("λ = 1.8, bounds 1.7 and 1.1") << 1.8 << 1.7 << 1.1 << true;
    QTest::newRow("λ1 at the peak, x(λ1) = 1") << 2.0 << peakTorque(2, 1) << 1.0 << true;
    QTest::newRow("λ1 = λ2") << 2.5 << 1.2 << 1.2 << false;
    QTest::newRow("λ1 below λ2") << 2.5 << 1.0 << 1.2 << false;
    QTest::newRow("λ1 above λ") << 2.5 << 2.6 << 1.2 << false;
    QTest::newRow("λ2 zero") << 2.5 << 2.0 << 0.0 << false;
    QTest::newRow("λ2 → 0") << 2.5 << 2.0 << 1e-300 << true;
}

void TestStarter::gradingRatios() {
    QFETCH(double, lambda);
    QFETCH(double, lambda1);
    QFETCH(double, lambda2);
    QFETCH(bool, graded);
    const std::optional<GradingRatios> ratios = chart::gradingRatios(lambda, lambda1, lambda2);
    QCOMPARE(ratios.has_value(), graded);
    if (!ratios)
        return;
    QCOMPARE(ratios->exact, *stableSlipRatio(lambda, lambda1) / *stableSlipRatio(lambda, lambda2));
    QCOMPARE(ratios->linear, lambda1 / lambda2);
    QCOMPARE(ratios->linearDeviationPercent,
             (ratios->linear - ratios->exact) / ratios->exact * 100);
    // x(μ) rises with μ, so the linear shortcut always asks for too small a ratio.
    QVERIFY(ratios->linear <= ratios->exact);
}

void TestStarter::closeDiagram_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("Sm");
    QTest::addColumn<double>("lambda1");
    QTest::addColumn<double>("lambda2");
    QTest::addColumn<int>("problem"); // -1: closed
    QTest::addColumn<int>("N");
    const auto no = [](ClosingProblem problem) { return static_cast<int>(problem); };
    QTest::newRow("worked example") << 2.5 << 0.1 << 2.0 << 1.2 << -1 << 5;
    // λ2 as closing the worked example gives it: N* = 5 within its last digits.
    QTest::newRow("already closed: N* whole, no stage more")
        << 2.5 << 0.1 << 2.0 << 1.2768885460224682 << -1 << 5;
    // x(λ1) = 1: N* = ln 10 / ln(1 / x(λ2)), 1.75, two stages.
    QTest::newRow("λ1 at the peak") << 2.0 << 0.1 << peakTorque(2, 1) << 1.0 << -1 << 2;
    QTest::newRow("λ1 = λ2") << 2.5 << 0.1 << 1.2 << 1.2 << no(ClosingProblem::boundsNotApart) << 0;
    QTest::newRow("λ1 below λ2") << 2.5 << 0.1 << 1.0 << 1.2 << no(ClosingProblem::boundsNotApart)
                                 << 0;
    QTest::newRow("λ1 above λ") << 2.5 << 0.1 << 2.6 << 1.2
                                << no(ClosingProblem::boundAboveOverload) << 0;
    QTest::newRow("Sm · x(λ1) = 1: the motor starts at λ1 without a starter")
        << 2.5 << 2.0 << 2.0 << 1.2 << no(ClosingProblem::noStageNeeded) << 0;
    QTest::newRow("Sm · x(λ1) above 1")
        << 2.5 << 3.0 << 2.0 << 1.2 << no(ClosingProblem::noStageNeeded) << 0;
    QTest::newRow("bounds a hair apart: more stages than N holds")
        << 2.5 << 0.1 << 2.0 << 1.9999999 << no(ClosingProblem::tooManyStages) << 0;
    QTest::newRow("Sm not a number") << 2.5 << std::numeric_limits<double>::quiet_NaN() << 2.0
                                     << 1.2 << no(ClosingProblem::noValue) << 0;
    QTest::newRow("λ2 zero") << 2.5 << 0.1 << 2.0 << 0.0 << no(ClosingProblem::noValue) << 0;
}

void TestStarter::closeDiagram() {
    QFETCH(double, lambda);
    QFETCH(double, Sm);
    QFETCH(double, lambda1);
    QFETCH(double, lambda2);
    QFETCH(int, problem);
    QFETCH(int, N);
    const std::variant<ClosedDiagram, ClosingProblem> result =
        chart::closeDiagram(lambda, Sm, lambda1, lambda2);
    if (problem >= 0) {
        QVERIFY(std::holds_alternative<ClosingProblem>(result));
        QCOMPARE(static_cast<int>(std::get<ClosingProblem>(result)), problem);
        return;
    }
    QVERIFY(std::holds_alternative<ClosedDiagram>(result));
    const ClosedDiagram& closed = std::get<ClosedDiagram>(result);
    // N* stages of q* take the motor from s = 1 on the last stage, at λ1, to Sm · x(λ1).
    const double x1 = *stableSlipRatio(lambda, lambda1);
    const double lastSk = 1 / x1;
    const double needed =
        std::log(lastSk / Sm) / std::log(chart::gradingRatios(lambda, lambda1, lambda2)->exact);
    const std::optional<double> stages = stagesNeeded(lambda, Sm, lambda1, lambda2);
    QVERIFY(stages);
    QVERIFY2(std::abs(*stages - needed) <= 1e-12 * needed, qPrintable(text(*stages)));
    QCOMPARE(closed.N, N);
    // N stages of q' from Sm to the last one's sk, and λ2' where the stable branch is at x(λ1) /
    // q'.
    QVERIFY2(std::abs(Sm * std::pow(closed.q, N) - lastSk) <= 1e-12 * lastSk,
             qPrintable(text(closed.q)));
    QCOMPARE(closed.lambda2, klossTorque(lambda, x1 / closed.q, 1));
    QCOMPARE(closed.lambdaAv, std::sqrt(lambda1 * closed.lambda2));
    // The closed diagram starts on stage N at s = 1 with λ1 and its switches land at λ1.
    const StageFamily family{lambda, Sm, closed.q, closed.N};
    QVERIFY(isClosed(chart::startingPath(family, closed.lambda2), lambda1, 1e-12));
}

void TestStarter::closedDiagramSections() {
    const auto closed = std::get<ClosedDiagram>(
        chart::closeDiagram(example::lambda, example::Sm, example::lambda1, example::lambda2));
    // The last stage's resistance is 1 / x(λ1) over Sm (20 r₂, x(λ1) being 1/2), shared by the
    // sections in the ratio q' of the stages: q'^(k − 1) (q' − 1) r₂ each.
    const double last = 1 / (*stableSlipRatio(example::lambda, example::lambda1) * example::Sm);
    const double ratio = std::pow(last, 1.0 / 5);
    double sum = 0;
    for (int k = 1; k <= 5; ++k) {
        const double section =
            sectionRatio(stageCriticalSlip(example::Sm, closed.q, k),
                         stageCriticalSlip(example::Sm, closed.q, k - 1), example::Sm);
        const double expected = std::pow(ratio, k - 1) * (ratio - 1);
        QVERIFY2(std::abs(section - expected) <= 1e-12 * expected, qPrintable(text(section)));
        sum += section;
    }
    // All sections together: the last stage's resistance, less r₂.
    QVERIFY(std::abs(resistanceRatio(stageCriticalSlip(example::Sm, closed.q, 5), example::Sm) -
                     last) < 1e-12 * last);
    QVERIFY(std::abs(sum + 1 - last) < 1e-12 * last);
}

void TestStarter::startingPath_data() {
    QTest::addColumn<StageFamily>("stages");
    QTest::addColumn<double>("lambda2"); // NaN: no value
    QTest::addColumn<int>("problem");    // -1: a path
    const auto no = [](PathProblem problem) { return static_cast<int>(problem); };
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("worked example, graded by q*") << StageFamily{2.5, 0.1, 1.9555, 4} << 1.2 << -1;
    QTest::newRow("initial texts") << StageFamily{2, 0.1, 1.6, 6} << 0.5 << -1;
    // The ratio is so close to 1 that the last stage's sk is still about 2.65, which leaves a
    // valid start at standstill despite the huge stage count. Neighbouring switches lie very close
    // together, yet their slips must still fall strictly.
    QTest::newRow("32767 stages, q = 1.0001") << StageFamily{2, 0.1, 1.0001, 32767} << 0.5 << -1;
    QTest::newRow("λ2 without a value")
        << StageFamily{2, 0.1, 1.6, 6} << none << no(PathProblem::noValue);
    QTest::newRow("N = 0") << StageFamily{2, 0.1, 1.6, 0} << 0.5 << no(PathProblem::noStages);
    QTest::newRow("q = 1") << StageFamily{2, 0.1, 1, 6} << 0.5 << no(PathProblem::ratioNotAbove1);
    QTest::newRow("q below 1") << StageFamily{2, 0.1, 0.9, 6} << 0.5
                               << no(PathProblem::ratioNotAbove1);
    QTest::newRow("λ2 above λ") << StageFamily{2, 0.1, 1.6, 6} << 2.5
                                << no(PathProblem::switchAboveOverload);
    // Stage 3 has sk = 0.1 · 10³ = 100 and a standstill torque of 4 / 100.01 = 0.04. That is below
    // λ2 = 0.5, so the start has nothing to switch down from.
    QTest::newRow("stage N below λ2 at standstill")
        << StageFamily{2, 0.1, 10, 3} << 0.5 << no(PathProblem::startBelowSwitching);
    // An infinite sk means no torque at standstill, so it is reported as the same problem and not
    // as a missing value.
    QTest::newRow("stage N's sk beyond double range")
        << StageFamily{2, 0.1, 1e200, 3} << 0.5 << no(PathProblem::startBelowSwitching);
}

void TestStarter::startingPath() {
    QFETCH(StageFamily, stages);
    QFETCH(double, lambda2);
    QFETCH(int, problem);
    // The rows hold plain doubles, so NaN is turned into an empty optional here to stand for a λ2
    // that was not entered.
    const StartingPath path = chart::startingPath(
        stages, std::isnan(lambda2) ? std::nullopt : std::optional<double>(lambda2));
    // A path with a problem must carry no partial result: no switches and no points to draw, but a
    // text that names the reason.
    if (problem >= 0) {
        QVERIFY(path.problem);
        QCOMPARE(static_cast<int>(*path.problem), problem);
        QVERIFY(path.switches.empty());
        QVERIFY(pathPolyline(stages, path).empty());
        QVERIFY(!pathProblemText(*path.problem).isEmpty());
        return;
    }
    QVERIFY(!path.problem);
    // The start is on the highest stage, where the full starter resistance is in circuit.
    QCOMPARE(
        path.startTorque,
        standstillTorque(stages.lambda, stageCriticalSlip(stages.Sm, stages.q, stages.stages)));
    QCOMPARE(path.switches.size(), static_cast<std::size_t>(stages.stages));
    double slip = 1;
    for (std::size_t i = 0; i < path.switches.size(); ++i) {
        const PathSwitch& step = path.switches[i];
        // Switches are stored in the order they happen, from stage N down to 1, so with 6 stages
        // index 0 leaves stage 6 and index 5 leaves stage 1. For stage 1 the stage below is number
        // 0, whose critical slip is Sm itself.
        const int k = stages.stages - static_cast<int>(i);
        QCOMPARE(step.from, k);
        // Each stage is left where it falls to λ2 on its stable branch, nearer synchronous speed
        // than the switch before, and the stage below takes over at that slip.
        QVERIFY(step.slip < slip);
        const double sk = stageCriticalSlip(stages.Sm, stages.q, k);
        QVERIFY(step.slip <= sk);
        QVERIFY(std::abs(klossTorque(stages.lambda, step.slip, sk) - lambda2) <= 1e-12);
        QCOMPARE(step.torqueLeft, lambda2);
        QCOMPARE(step.torqueReached, klossTorque(stages.lambda, step.slip,
                                                 stageCriticalSlip(stages.Sm, stages.q, k - 1)));
        // Carried over so that the next switch is compared with this one. The first switch is
        // compared with standstill, s = 1.
        slip = step.slip;
    }
    // The last switch lands on the natural characteristic.
    QCOMPARE(path.switches.back().from, 1);
    QCOMPARE(path.switches.back().torqueReached,
             klossTorque(stages.lambda, path.switches.back().slip, stages.Sm));
}

void TestStarter::pathPolylineClimbsTheStaircase() {
    // Stage 4 has sk = 0.1 · 1.9555⁴ = 1.462, and its slip at λ2 = 1.2 is 1.462 · 0.2557 = 0.374.
    // The first part of the path therefore runs from s = 1 down to 0.374 before it steps across to
    // stage 3.
    const StageFamily stages{2.5, 0.1, 1.9555, 4};
    const StartingPath path = chart::startingPath(stages, 1.2);
    const std::vector<QPointF> points = pathPolyline(stages, path);
    // Two points per switch plus the start are the least that a staircase can have. The samples
    // along the curves come on top of these.
    QVERIFY(points.size() > 2 * path.switches.size());
    QCOMPARE(points.front(), QPointF(plotX(path.startTorque), plotY(1)));
    QCOMPARE(points.back(),
             QPointF(plotX(path.switches.back().torqueReached), plotY(path.switches.back().slip)));
    // Towards synchronous speed all the way: y never grows.
    for (std::size_t i = 1; i < points.size(); ++i)
        QVERIFY2(points[i].y() <= points[i - 1].y(), qPrintable(QString::number(i)));
    // Every switch is a step across at its slip, from λ2 to the torque reached.
    for (const PathSwitch& step : path.switches) {
        const auto left = std::find(points.begin(), points.end(),
                                    QPointF(plotX(step.torqueLeft), plotY(step.slip)));
        // Both ends are ruled out before the following point is read, since a corner found as the
        // very last point would have no successor.
        QVERIFY(left != points.end() && left + 1 != points.end());
        QCOMPARE(*(left + 1), QPointF(plotX(step.torqueReached), plotY(step.slip)));
    }
    // Between the switches the path runs through the stage's own samples.
    const double sk4 = stageCriticalSlip(0.1, 1.9555, 4);
    // s = 0.9 lies between standstill and the first switch at 0.374, so this sample of stage 4 has
    // to appear. A polyline that joined just the corners would fail here.
    QVERIFY(std::find(points.begin(), points.end(),
                      QPointF(plotX(klossTorque(2.5, 0.9, sk4)), plotY(0.9))) != points.end());
}

void TestStarter::tableGrading_data() {
    QTest::addColumn<ChartInputs>("inputs");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("linear");
    QTest::addColumn<QString>("needed");
    QTest::addColumn<QString>("closed");
    ChartInputs designed = initialInputs();
    designed.lambda = 2.5;
    designed.lambda1 = 2;
    designed.lambda2 = 1.2;
    // Uses the computed N, q and λ2 at full precision. Values rounded to a few digits would blur
    // what this row needs, a chart that counts as closed.
    ChartInputs closed = designed;
    const auto diagram = std::get<ClosedDiagram>(chart::closeDiagram(2.5, 0.1, 2, 1.2));
    closed.N = diagram.N;
    closed.q = diagram.q;
    closed.lambda2 = diagram.lambda2;
    const double exact = chart::gradingRatios(2.5, 2, 1.2)->exact;
    QTest::newRow("worked example, initial N and q")
        << designed << text(exact) << text(2 / 1.2) << text(*stagesNeeded(2.5, 0.1, 2, 1.2))
        << "否";
    QTest::newRow("worked example, closed")
        << closed << text(chart::gradingRatios(2.5, 2, diagram.lambda2)->exact)
        << text(2 / diagram.lambda2) << text(*stagesNeeded(2.5, 0.1, 2, diagram.lambda2)) << "是";
    // The diagram still returns to 2 while the inputs now ask for 2.01. The half per cent
    // difference must be enough for the answer 否, which bounds the tolerance of the closed check
    // from above.
    ChartInputs apart = closed;
    apart.lambda1 = 2.01; // the peaks stay at 2, half a per cent off
    QTest::newRow("closed for another λ1")
        << apart << text(chart::gradingRatios(2.5, 2.01, diagram.lambda2)->exact)
        << text(2.01 / diagram.lambda2) << text(*stagesNeeded(2.5, 0.1, 2.01, diagram.lambda2))
        << "否";
    ChartInputs noLambda2 = initialInputs();
    noLambda2.lambda2.reset();
    QTest::newRow("λ2 without a value") << noLambda2 << ""
                                        << ""
                                        << ""
                                        << "否";
    ChartInputs noLambda = initialInputs();
    noLambda.lambda.reset();
    QTest::newRow("λ without a value, no rows") << noLambda << ""
                                                << ""
                                                << ""
                                                << "否";
}

void TestStarter::tableGrading() {
    QFETCH(ChartInputs, inputs);
    QFETCH(QString, exact);
    QFETCH(QString, linear);
    QFETCH(QString, needed);
    QFETCH(QString, closed);
    const QMap<QString, QString> block = gradingBlock(inputs);
    QCOMPARE(block.value(QStringLiteral("精确公比 q*"), "?"), exact);
    QCOMPARE(block.value(QStringLiteral("线性公比 λ1/λ2"), "?"), linear);
    QCOMPARE(block.value(QStringLiteral("所需级数 N*"), "?"), needed);
    QCOMPARE(block.value(QStringLiteral("启动图闭合"), "?"), closed);
    // Without the ratios there is no deviation to read either, and dereferencing the parsed cells
    // would be invalid.
    if (!exact.isEmpty()) {
        const double q = *numbers::strictNumber(exact.toStdString());
        const double l = *numbers::strictNumber(linear.toStdString());
        const double deviation =
            *numbers::strictNumber(block.value(QStringLiteral("线性公比偏差（%）")).toStdString());
        QVERIFY(std::abs(deviation - (l - q) / q * 100) <= 1e-12 * std::abs(deviation));
    }
    // The path's problem is named where there is one, and only there.
    const bool hasPath =
        !describeChart(inputs).stages ||
        !chart::startingPath(*describeChart(inputs).stages, inputs.lambda2).problem;
    QCOMPARE(block.contains(QStringLiteral("启动过程")), !hasPath || !describeChart(inputs).stages);

    // Each row's switch: the stage below at the slip where this one falls to λ2, and the speed.
    const QStringList lines = tableLines(inputs);
    // With no rows the loop does not run, which matters for the inputs without λ, because the body
    // dereferences it.
    for (int k = 1; k < lines.size(); ++k) {
        const QStringList row = lines[k].split(u'\t');
        QCOMPARE(row.size(), 10);
        // Without λ2 no switch can be placed, so the torque reached, the speed and the mark are
        // all empty. The slip cell is empty as well, so the loop has to move on before that cell
        // is parsed.
        if (!inputs.lambda2) {
            QCOMPARE(row.mid(7), QStringList({"", "", ""}));
            continue;
        }
        const double s = *numbers::strictNumber(row[6].toStdString());
        const double previousSk = stageCriticalSlip(*inputs.Sm, *inputs.q, k - 1);
        // s is read back from its 15 digits.
        QVERIFY(near(row[7], klossTorque(*inputs.lambda, s, previousSk)));
        QVERIFY(near(row[8], 1 - s));
    }
}

void TestStarter::tableMarksSwitchesBeyondStandstill() {
    // q = 3: from stage 4 on (sk = 8.1) the slip where a stage falls to λ2 lies beyond s = 1.
    ChartInputs wide = initialInputs();
    // The slip at λ2 is 0.127 · sk. Stage 3 with sk = 2.7 gives 0.343, and stage 4 with sk = 8.1
    // gives 1.029, just past standstill. Rows 4 to 6 are therefore marked, and the speed written
    // in row 4 is slightly negative, about -0.029.
    wide.q = 3;
    const QStringList lines = tableLines(wide);
    QCOMPARE(lines.size(), 7);
    for (int k = 1; k <= 6; ++k) {
        const QStringList row = lines[k].split(u'\t');
        const double s = *numbers::strictNumber(row[6].toStdString());
        QCOMPARE(row[9].isEmpty(), s <= 1);
        // The figures are written all the same.
        QVERIFY(near(row[8], 1 - s));
    }
    QVERIFY(!lines[6].split(u'\t')[9].isEmpty());
    // Stage 6 has sk = 72.9 and so a standstill torque of about 0.055, far below λ2 = 0.5. The
    // start itself is impossible, and the block must say so although the rows are complete.
    QCOMPARE(gradingBlock(wide).value(QStringLiteral("启动过程")),
             pathProblemText(PathProblem::startBelowSwitching));
}

// 32767 stages, every one a curve: the rows are written in blocks side by side and must come out
// whole and in the order of the stages.
void TestStarter::tableOfManyStagesInOrder() {
    ChartInputs many = initialInputs();
    many.N = 32767;
    // The small ratio keeps all the critical slips finite. With the initial 1.6 they would leave
    // the range of a double after about 1500 stages, and the table would end there.
    many.q = 1.0001;
    const QStringList lines = tableLines(many);
    QCOMPARE(lines.size(), 1 + 32767);
    for (int k = 1; k <= 32767; ++k) {
        const QStringList row = lines[k].split(u'\t');
        QCOMPARE(row.size(), 10);
        QCOMPARE(row[0], QString::number(k));
        // The row numbers are checked throughout. The slips, which take longer to recompute, are
        // compared at row 1 and on both sides of each multiple of 1024, which shows that the
        // contents of a row belong to its number.
        if (k % 1024 == 0 || k % 1024 == 1)
            QCOMPARE(row[1], text(stageCriticalSlip(0.1, 1.0001, k)));
    }
}

// Creates no application object, which is enough because nothing here needs an event loop or a
// window. The moc output is included below it because a class with Q_OBJECT that is defined in a
// source file needs its generated code in the same translation unit.
QTEST_APPLESS_MAIN(TestStarter)
#include "tst_starter.moc"
