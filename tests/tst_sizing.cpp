// Sizing the starter without a widget: the sections in ohms, the currents, the times and the heat
// of a closed diagram, against figures worked out independently to 17 digits and against the
// closed forms the start has without a load; what stands in the way named by its input; the
// table as the clipboard gets it; the trace the dialog plots.

#include "chartmath.h"
#include "numbers.h"
#include "sizingplot.h"
#include "startersizing.h"

#include <QTest>

#include <cmath>
#include <numbers>

using chart::SizingInputs;
using chart::SizingProblem;

namespace {

// λ 2.5, Sm 0.1, λ1 2, λ2 1.2, TL/Tn 0.3, Pn 22 kW, n0 1000 r/min, J 1.5 kg·m², E20 200 V,
// I2n 70 A.
SizingInputs workedExample() {
    // The braces fill SizingInputs by position: lambda, Sm, lambda1, lambda2, load, ratedPower,
    // synchronousSpeed, inertia, rotorVoltage, ratedRotorCurrent. A change in the order of those
    // members would still compile and quietly alter every test that starts from this example.
    return {2.5, 0.1, 2, 1.2, 0.3, 22, 1000, 1.5, 200, 70};
}

// A stage's figures in the table's order, its section's energy in kJ.
struct StageFigures {
    // Filled by position, both in figuresOf and in the rows of expected figures, so the order of
    // the members has to change in all of these places together.
    double R, dR, startSlip, switchSlip, startCurrent, switchCurrent, time, energy;
};

// Energies here are in kJ too, so sizesTheStarter divides the total by 1000 before comparing. With
// a single stage, first and last are the same stage.
struct Expected {
    int N;
    double q, lambda2, sn, Tn, TM, r2;
    StageFigures first; // stage N, the first the motor passes
    StageFigures last;  // stage 1
    double startTime, sectionsEnergy, loadSlip;
};

StageFigures figuresOf(const chart::SizedStage& stage) {
    return {stage.resistance,   stage.section,       stage.startSlip, stage.switchSlip,
            stage.startCurrent, stage.switchCurrent, stage.time,      stage.sectionEnergy / 1000};
}

// The bound scales with the expected value and is inclusive: a relative of 0, or an expected 0,
// demands equality. A NaN on either side makes the comparison false, so it fails the test rather
// than slipping through.
bool near(double actual, double expected, double relative) {
    return std::abs(actual - expected) <= relative * std::abs(expected);
}

// 17 significant digits tell any two doubles apart, so a failure by the last digit still shows two
// different numbers.
QString mismatch(const char* what, double actual, double expected) {
    return QStringLiteral("%1: %2, expected %3")
        .arg(QLatin1String(what))
        .arg(actual, 0, 'g', 17)
        .arg(expected, 0, 'g', 17);
}

// A macro rather than a function, so that a failure carries the caller's line and the text of the
// expression, and returns from the caller. It can therefore stand only in functions returning
// void, and since each argument appears twice in the expansion, none may have side effects.
#define COMPARE_RELATIVE(actual, expected, relative)                                               \
    QVERIFY2(near((actual), (expected), (relative)),                                               \
             qPrintable(mismatch(#actual, (actual), (expected))))

// A failed comparison returns from this helper only: the test is marked failed, yet its caller
// carries on with the checks that follow.
void compareStage(const StageFigures& actual, const StageFigures& expected, double relative) {
    COMPARE_RELATIVE(actual.R, expected.R, relative);
    COMPARE_RELATIVE(actual.dR, expected.dR, relative);
    COMPARE_RELATIVE(actual.startSlip, expected.startSlip, relative);
    COMPARE_RELATIVE(actual.switchSlip, expected.switchSlip, relative);
    COMPARE_RELATIVE(actual.startCurrent, expected.startCurrent, relative);
    COMPARE_RELATIVE(actual.switchCurrent, expected.switchCurrent, relative);
    COMPARE_RELATIVE(actual.time, expected.time, relative);
    COMPARE_RELATIVE(actual.energy, expected.energy, relative);
}

// Returns a reference into the variant passed in, so callers keep the result in a named variable
// for as long as they use the sizing. QVERIFY can't be used in a function that returns a value; a
// problem here ends the whole run through qFatal, with its number in the message.
const chart::StarterSizing& sized(const std::variant<chart::StarterSizing, SizingProblem>& result) {
    if (const auto* problem = std::get_if<SizingProblem>(&result))
        qFatal("no sizing: problem %d", static_cast<int>(*problem));
    return std::get<chart::StarterSizing>(result);
}

// λ2 for which the diagram needs N* = 32766.5 stages, so that it closes with 32767.
double lambda2ForMostStages(const SizingInputs& in) {
    // Undoes the count of stages N* = ln(1 / (Sm x1)) / ln(x1 / x2). For the worked example x1 =
    // 0.5 and the span is ln 20 = 2.9957, so x2 lies a factor exp(-9.14e-5) below x1. Half a stage
    // of room on either side keeps rounding from tipping the count to 32766 or 32768. The inputs
    // must have a slip ratio for λ1, as the optional is dereferenced.
    const double x1 = *chart::stableSlipRatio(in.lambda, in.lambda1);
    const double span = -std::log(in.Sm * x1);
    const double x2 = x1 * std::exp(-span / 32766.5);
    return chart::klossTorque(in.lambda, x2, 1);
}

} // namespace

// Lets the two structs travel through the test table's columns and QFETCH. The macro specialises a
// Qt template, so it has to stand outside every namespace.
Q_DECLARE_METATYPE(SizingInputs)
Q_DECLARE_METATYPE(Expected)

class TestSizing : public QObject {
    Q_OBJECT

private slots:
    // QTest runs the private slots as tests. One whose name ends in _data is not a test itself: it
    // fills the rows for the slot of the same name without the ending, which then runs once for
    // each row.
    void sizesTheStarter_data();
    void sizesTheStarter();
    void withoutLoadTheTimesHaveAClosedForm();
    void thirtyTwoThousandStages();
    void problemsNameTheirInput_data();
    void problemsNameTheirInput();
    void tableAsTheClipboardHoldsIt();
    void traceRunsFromStandstillOnToTheNaturalCharacteristic_data();
    void traceRunsFromStandstillOnToTheNaturalCharacteristic();
    void tickSteps_data();
    void tickSteps();
    void plotKeepsToItsFrame();
};

// The expected figures were worked out with 50-digit arithmetic and quadrature over the slip; the
// worked example rounds to the figures a workshop is given (N 5, q' 1.820564, λ2' 1.276889,
// TM 0.7320920 s, stage 5 0.2471345 s and 3.154722 kJ, the start 0.5208953 s, 9.260773 kJ).
void TestSizing::sizesTheStarter_data() {
    QTest::addColumn<SizingInputs>("inputs");
    QTest::addColumn<Expected>("expected");
    // These four depend on neither λ1, λ2 nor the load, so all the rows share them. They agree
    // with sn = Sm (λ − √(λ² − 1)) = 0.1 · 0.208712, Tn = Pn / (ω₀ (1 − sn)), TM = J ω₀ / Tn and
    // r2 = sn E20 / (√3 I2n).
    const double sn = 0.020871215252208001;
    const double Tn = 214.56270937373808;
    const double TM = 0.73209195175606691;
    const double r2 = 0.034428576411934035;
    // Here x(λ1) = 0.5 and x(λ2) = 0.25569, so N* = ln 20 / ln 1.9555 = 4.47, which is rounded up
    // to 5 stages. That gives q' = 20^(1/5) = 1.820564, and the switching torque rises from the
    // 1.2 asked for to λ2' = 1.276889. The first resistance is 20 r2, and the last switch comes at
    // slip Sm · x1 = 0.05.
    QTest::newRow("worked example")
        << workedExample()
        << Expected{5,
                    1.8205642030260802,
                    1.276888546022468,
                    sn,
                    Tn,
                    TM,
                    r2,
                    {0.68857152823868066, 0.31035277215517624, 1, 0.54928027165305888,
                     153.22307415217138, 90.736635087113857, 0.24713450858509698,
                     3.1547218687478779},
                    {0.062679433776715192, 0.028250857364781157, 0.091028210151304017,
                     0.050000000000000003, 153.22307415217138, 90.736635087113857,
                     0.022496211983123455, 0.60527692447807852},
                    0.52089528900124412,
                    9.2607729284705767,
                    0.0060217569339428937};
    // The load 5.5e-7 below λ2': the motor all but stalls before each switch.
    SizingInputs stalling = workedExample();
    // The load takes no part in the diagram: resistances, slips and currents stay those of the
    // worked example, while the times and the heat grow. The first stage now takes 5.32 s instead
    // of 0.247 s.
    stalling.load = 1.276888;
    QTest::newRow("TL just below λ2'")
        << stalling
        << Expected{5,
                    1.8205642030260802,
                    1.276888546022468,
                    sn,
                    Tn,
                    TM,
                    r2,
                    {0.68857152823868066, 0.31035277215517624, 1, 0.54928027165305888,
                     153.22307415217138, 90.736635087113857, 5.3221905703977957,
                     42.765439806744146},
                    {0.062679433776715192, 0.028250857364781157, 0.091028210151304017,
                     0.050000000000000003, 153.22307415217138, 90.736635087113857,
                     0.48446948170745914, 8.2051397736854457},
                    11.217793950181812,
                    125.53912633623847,
                    0.027463999922316776};
    // With λ1 = λ the two roots of the torque formula meet at x1 = 1. Then 1 / (Sm x1) = 10 and
    // two stages give q' = √10; the slips run 1, 0.316, 0.1, so the last switch is at Sm itself.
    SizingInputs atPeak = workedExample();
    atPeak.lambda1 = 2.5;
    QTest::newRow("λ1 = λ: every stage starts at its peak")
        << atPeak
        << Expected{
               2,
               3.1622776601683792,
               1.4373989364401725,
               sn,
               Tn,
               TM,
               r2,
               {0.34428576411934033, 0.23541304606048132, 1, 0.31622776601683794,
                242.26695220686729, 103.30297551958909, 0.27425907076782453, 5.8490855935839111},
               {0.10887271805885901, 0.074444141646924979, 0.31622776601683794, 0.10000000000000001,
                242.26695220686729, 103.30297551958909, 0.086728333258763013, 2.4345518298587018},
               0.36098740402658754,
               8.2836374234426129,
               0.0060217569339428937};
    // With λ2 this low, one step of q' = 20 covers the whole range from slip 1 to 0.05, and λ2'
    // becomes 0.1249. The load has to come down as well, since the example's 0.3 would lie above
    // that.
    SizingInputs oneStage = workedExample();
    oneStage.lambda2 = 0.1;
    oneStage.load = 0.05;
    // Stands for both first and last in the row below. Its section is the full 19 r2 that the one
    // switch takes out.
    const StageFigures only{0.68857152823868066,  0.65414295182674663, 1,
                            0.050000000000000003, 153.22307415217138,  8.5627547952427961,
                            1.0606876836728383,   8.140411080880371};
    QTest::newRow("one stage") << oneStage
                               << Expected{1,
                                           19.999999999999999,
                                           0.12492192379762649,
                                           sn,
                                           Tn,
                                           TM,
                                           r2,
                                           only,
                                           only,
                                           1.0606876836728383,
                                           8.140411080880371,
                                           0.0010001000200050015};
}

// Compares the totals and the two end stages with the table, then ties the stages between them to
// one another, since the table holds no figures for those.
void TestSizing::sizesTheStarter() {
    QFETCH(SizingInputs, inputs);
    QFETCH(Expected, expected);
    // The variant needs a name of its own: s refers into it for the rest of the test.
    const auto result = chart::sizeStarter(inputs);
    const chart::StarterSizing& s = sized(result);
    constexpr double relative = 1e-9;
    QCOMPARE(s.closed.N, expected.N);
    // Checked before front() and back() are used below; a wrong count, an empty list included,
    // returns here.
    QCOMPARE(s.stages.size(), std::size_t(expected.N));
    COMPARE_RELATIVE(s.closed.q, expected.q, relative);
    COMPARE_RELATIVE(s.closed.lambda2, expected.lambda2, relative);
    COMPARE_RELATIVE(s.ratedSlip, expected.sn, relative);
    COMPARE_RELATIVE(s.ratedTorque, expected.Tn, relative);
    COMPARE_RELATIVE(s.mechanicalTimeConstant, expected.TM, relative);
    COMPARE_RELATIVE(s.rotorResistance, expected.r2, relative);
    COMPARE_RELATIVE(s.loadSlip, expected.loadSlip, relative);
    COMPARE_RELATIVE(s.startTime, expected.startTime, relative);
    COMPARE_RELATIVE(s.sectionsEnergy / 1000, expected.sectionsEnergy, relative);
    // The stages are listed in the order the motor passes them, so index i holds stage N − i.
    QCOMPARE(s.stages.front().stage, expected.N);
    QCOMPARE(s.stages.back().stage, 1);
    compareStage(figuresOf(s.stages.front()), expected.first, relative);
    compareStage(figuresOf(s.stages.back()), expected.last, relative);

    // Each stage starts where the one before switched, every switch lands at λ1 on the next, and
    // the sections add up to the resistance switched out.
    double sections = 0;
    // QCOMPARE on doubles allows for rounding at about the twelfth digit, so neighbouring slips
    // need not match bit for bit. The currents are the same on every stage because each covers the
    // same range of slip over critical slip.
    for (std::size_t i = 0; i < s.stages.size(); ++i) {
        const chart::SizedStage& stage = s.stages[i];
        if (i > 0)
            QCOMPARE(stage.startSlip, s.stages[i - 1].switchSlip);
        COMPARE_RELATIVE(stage.startCurrent, expected.first.startCurrent, 1e-12);
        COMPARE_RELATIVE(stage.switchCurrent, expected.first.switchCurrent, 1e-12);
        sections += stage.section;
    }
    // The sum telescopes: each section is the difference between one stage's resistance and the
    // next, and what is left at the end is r2. In the worked example 0.654143 + 0.034429 =
    // 0.688572.
    COMPARE_RELATIVE(sections + s.rotorResistance, s.stages.front().resistance, 1e-12);
    // elapsed counts to the end of its own stage, so the last one is the whole start.
    COMPARE_RELATIVE(s.stages.back().elapsed, s.startTime, 1e-15);
}

// Without a load, ∫ ds / μ and ∫ s ds are elementary: t_k = TM · sk · (ln(x1 / x2) +
// (x1² − x2²) / 2) / (2λ) and E_k = J ω₀² sk² (x1² − x2²) / 2, every stage between x(λ1) and
// x(λ2') in s / sk.
void TestSizing::withoutLoadTheTimesHaveAClosedForm() {
    SizingInputs in = workedExample();
    in.load = 0;
    const auto result = chart::sizeStarter(in);
    const chart::StarterSizing& s = sized(result);
    // Against 0 the fuzzy comparison has no tolerance left, so the slip must be exactly zero.
    QCOMPARE(s.loadSlip, 0.0);
    const double lambda = in.lambda;
    // The smaller root of the torque formula, on the stable side of the peak, worked out here
    // rather than taken from stableSlipRatio: 2.5 / 2 = 1.25 gives 1.25 − 0.75 = 0.5.
    const double x1 = lambda / in.lambda1 - std::sqrt(std::pow(lambda / in.lambda1, 2) - 1);
    // Taken from the closed ratio q', not from the λ2 asked for: 0.5 / 1.820564 = 0.27464, where
    // the switches really are.
    const double x2 = x1 / s.closed.q;
    const double omega0 = 2 * std::numbers::pi * in.synchronousSpeed / 60;
    // The part of the time that all stages share, about 0.13729 here. A stage's time is this times
    // TM and its critical slip; its heat goes with the square of the critical slip.
    const double perSlip = (std::log(x1 / x2) + (x1 * x1 - x2 * x2) / 2) / (2 * lambda);
    const double heatPerSlip = in.inertia * omega0 * omega0 * (x1 * x1 - x2 * x2) / 2;
    // Indexed by stage number, 1 to N, so element 0 stays unused. It must be complete before the
    // next loop, which looks up the heat of other stages.
    std::vector<double> heat(static_cast<std::size_t>(s.closed.N) + 1);
    for (const chart::SizedStage& stage : s.stages) {
        // For stage 5 this is 0.1 · 20 = 2: the critical slip lies beyond standstill, and the
        // start at slip 1 is at 1 / 2 = x1.
        const double sk = in.Sm * std::pow(s.closed.q, stage.stage);
        COMPARE_RELATIVE(stage.criticalSlip, sk, 1e-14);
        COMPARE_RELATIVE(stage.time, s.mechanicalTimeConstant * sk * perSlip, 1e-12);
        heat[static_cast<std::size_t>(stage.stage)] = heatPerSlip * sk * sk;
    }
    // Each section's share of the heat of every stage it is in circuit for.
    for (const chart::SizedStage& section : s.stages) {
        // A section is in circuit from the first stage until the switch that ends the stage with
        // its own number. Section 5 thus takes heat from stage 5 alone, 0.310353 / 0.688572 = 45 %
        // of it, while section 1 takes a part from every stage.
        double share = 0;
        for (const chart::SizedStage& stage : s.stages)
            if (stage.stage >= section.stage)
                share += section.section / stage.resistance *
                         heat[static_cast<std::size_t>(stage.stage)];
        COMPARE_RELATIVE(section.sectionEnergy, share, 1e-12);
    }
}

// The most stages the chart draws: the sums over them keep their digits, as the geometric sums
// of the critical slips show.
void TestSizing::thirtyTwoThousandStages() {
    SizingInputs in = workedExample();
    in.lambda2 = lambda2ForMostStages(in);
    const auto result = chart::sizeStarter(in);
    const chart::StarterSizing& s = sized(result);
    QCOMPARE(s.closed.N, 32767);
    QCOMPARE(s.stages.size(), std::size_t(32767));
    // With this many stages q is only about 9.1e-5 above 1, so q − 1 loses digits, and raising q
    // to the power N multiplies its rounding error by N. Where long double is wider than double it
    // keeps the check's own sum from adding to that; the tolerance of 1e-10 allows for the error
    // already in q.
    const long double q = s.closed.q;
    const long double N = s.closed.N;
    // Σ sk = Sm · q (q^N − 1) / (q − 1), q^N = 1 / (Sm x1) = 20.
    const long double slips = in.Sm * q * (std::pow(q, N) - 1) / (q - 1);
    // Every stage covers the same range of slip over critical slip, so one integral serves them
    // all and the total time is TM times that integral times the sum of the critical slips.
    COMPARE_RELATIVE(s.startTime,
                     static_cast<double>(s.mechanicalTimeConstant * s.stageTimeIntegral * slips),
                     1e-10);
    // A tolerance of 0 asks for exactly 1: the start is at standstill, with no rounding allowed.
    COMPARE_RELATIVE(s.stages.front().startSlip, 1.0, 0);
    COMPARE_RELATIVE(s.stages.back().switchSlip, 0.05, 1e-12);
    COMPARE_RELATIVE(s.stages.front().resistance, 20 * s.rotorResistance, 1e-12);
    double sections = 0;
    for (const chart::SizedStage& stage : s.stages) {
        // Neighbouring resistances differ by less than one part in ten thousand; a section must
        // still come out above zero, not vanish in the subtraction.
        QVERIFY(stage.section > 0 && stage.time > 0 && stage.sectionEnergy > 0);
        sections += stage.section;
    }
    // All the sections together are 20 r2 less the r2 that stays.
    COMPARE_RELATIVE(sections, 19 * s.rotorResistance, 1e-11);
    // The steps of the current at the switches are all but gone.
    COMPARE_RELATIVE(s.stages.front().switchCurrent, s.stages.front().startCurrent, 1e-4);
}

void TestSizing::problemsNameTheirInput_data() {
    QTest::addColumn<SizingInputs>("inputs");
    QTest::addColumn<int>("problem"); // none: sized
    // The column holds the enumerator as an int, so that a row expecting a sizing can sit in the
    // same table; the test takes any negative value to mean that.
    const int none = -1;
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Each row changes a fresh copy of the worked example, so no change carries over to the next
    // row and only the inputs named in the row can cause its problem.
    const auto with = [](auto change) {
        SizingInputs in = workedExample();
        change(in);
        return in;
    };
    QTest::newRow("λ 0") << with([](auto& in) { in.lambda = 0; })
                         << int(SizingProblem::lambdaNoValue);
    // NaN compares false with everything, so a check such as value <= 0 alone would let it pass.
    // The NaN rows hold the sizing to catching it and naming the right input.
    QTest::newRow("Sm nan") << with([&](auto& in) { in.Sm = nan; })
                            << int(SizingProblem::SmNoValue);
    QTest::newRow("λ1 nan") << with([&](auto& in) { in.lambda1 = nan; })
                            << int(SizingProblem::lambda1NoValue);
    QTest::newRow("λ1 -1") << with([](auto& in) { in.lambda1 = -1; })
                           << int(SizingProblem::lambda1NoValue);
    QTest::newRow("λ1 above λ") << with([](auto& in) { in.lambda1 = 2.6; })
                                << int(SizingProblem::lambda1AboveOverload);
    // With Sm = 1 the natural characteristic peaks at standstill, at 2.5 · 2 / (1 + 1) = 2.5. The
    // motor gives λ1 there without added resistance: 1 / (Sm x1) = 1, its logarithm is 0, and
    // there is nothing to divide into stages.
    QTest::newRow("λ1 at the natural standstill torque") << with([](auto& in) {
        in.Sm = 1;
        in.lambda1 = 2.5 * 2 / (1 + 1);
    }) << int(SizingProblem::lambda1NoStage);
    QTest::newRow("λ2 0") << with([](auto& in) { in.lambda2 = 0; })
                          << int(SizingProblem::lambda2NoValue);
    QTest::newRow("λ2 inf") << with([&](auto& in) { in.lambda2 = inf; })
                            << int(SizingProblem::lambda2NoValue);
    // Equality is refused too: x1 / x2 would be 1 and no number of stages would cover the range.
    QTest::newRow("λ2 = λ1") << with([](auto& in) { in.lambda2 = 2; })
                             << int(SizingProblem::lambda2NotBelow1);
    // Far past the limit: by the formula in lambda2ForMostStages this λ2 would need some 36
    // million stages. The largest count that is accepted is tried in thirtyTwoThousandStages.
    QTest::newRow("λ2 so close to λ1 that 32768 stages are needed")
        << with([](auto& in) { in.lambda2 = 2 - 1e-7; }) << int(SizingProblem::lambda2TooClose);
    QTest::newRow("TL -1") << with([](auto& in) { in.load = -1; })
                           << int(SizingProblem::loadOutOfRange);
    QTest::newRow("TL nan") << with([&](auto& in) { in.load = nan; })
                            << int(SizingProblem::loadOutOfRange);
    // The load must be strictly below λ2'. The four numbers repeat λ, Sm, λ1 and λ2 of the worked
    // example and have to follow it if it changes, here and in the row a hair below.
    QTest::newRow("TL = λ2'") << with([](auto& in) {
        in.load = std::get<chart::ClosedDiagram>(chart::closeDiagram(2.5, 0.1, 2, 1.2)).lambda2;
    }) << int(SizingProblem::loadOutOfRange);
    // The closed diagram switches at λ2', above the λ2 asked for.
    QTest::newRow("TL above λ2, below λ2'") << with([](auto& in) { in.load = 1.25; }) << none;
    // One step of the last digit below λ2' puts the load on the switching point once rounded: the
    // motor would stall there, and is said to.
    QTest::newRow("TL a hair below λ2'") << with([](auto& in) {
        in.load = std::nextafter(
            std::get<chart::ClosedDiagram>(chart::closeDiagram(2.5, 0.1, 2, 1.2)).lambda2, 0.0);
    }) << int(SizingProblem::loadOutOfRange);
    // Zero is a proper value for the load, unlike for the other inputs that have a row with 0
    // here.
    QTest::newRow("TL 0") << with([](auto& in) { in.load = 0; }) << none;
    QTest::newRow("Pn 0") << with([](auto& in) { in.ratedPower = 0; })
                          << int(SizingProblem::ratedPowerNoValue);
    QTest::newRow("n0 -1") << with([](auto& in) { in.synchronousSpeed = -1; })
                           << int(SizingProblem::synchronousSpeedNoValue);
    QTest::newRow("J inf") << with([&](auto& in) { in.inertia = inf; })
                           << int(SizingProblem::inertiaNoValue);
    QTest::newRow("E20 0") << with([](auto& in) { in.rotorVoltage = 0; })
                           << int(SizingProblem::rotorVoltageNoValue);
    QTest::newRow("I2n nan") << with([&](auto& in) { in.ratedRotorCurrent = nan; })
                             << int(SizingProblem::ratedRotorCurrentNoValue);
    // Both values are finite, but ω₀² alone would be about 1e398, past the largest double of
    // 1.8e308. The problem lies in the results, so no single input is named.
    QTest::newRow("energies beyond double") << with([](auto& in) {
        in.synchronousSpeed = 1e200;
        in.inertia = 1e200;
    }) << int(SizingProblem::beyondRange);
    // The rated point needs √(λ² − 1), which has no real value below λ = 1. λ1, λ2 and the load
    // come down with λ; left at 2, λ1 would lie above the overload and be a problem of its own.
    QTest::newRow("λ below 1: no rated point") << with([](auto& in) {
        in.lambda = 0.9;
        in.lambda1 = 0.8;
        in.lambda2 = 0.5;
        in.load = 0.1;
    }) << int(SizingProblem::lambdaBelowRated);
}

void TestSizing::problemsNameTheirInput() {
    QFETCH(SizingInputs, inputs);
    QFETCH(int, problem);
    const auto result = chart::sizeStarter(inputs);
    if (problem < 0) {
        QVERIFY(std::holds_alternative<chart::StarterSizing>(result));
        return;
    }
    // Checked first because std::get throws when the variant holds the other type. The comparison
    // by int lets a failure show both numbers.
    QVERIFY(std::holds_alternative<SizingProblem>(result));
    QCOMPARE(static_cast<int>(std::get<SizingProblem>(result)), problem);
}

// Checks the layout line by line: the heading at 0, stages 5 to 1 at 1 to 5, an empty line at 6
// and the nine totals at 7 to 15. A new row shifts the fixed indices below.
void TestSizing::tableAsTheClipboardHoldsIt() {
    const auto result = chart::sizeStarter(workedExample());
    const chart::StarterSizing& s = sized(result);
    const QStringList lines = QString::fromStdString(chart::sizingTable(s)).split(u'\n');
    QCOMPARE(lines.size(), 1 + 5 + 1 + 9 + 1); // the last line feed ends an empty last piece
    QCOMPARE(lines.front(), QStringLiteral("级\tR/Ω\tΔR/Ω\t起始转差率\t切换转差率\t起始电流/A\t"
                                           "切换电流/A\t时间/s\t累计时间/s\t段能量/kJ"));
    // Writes the expected cells with the same number formatting as the rest of the program's
    // numbers module, so the cells are compared as text, digit for digit.
    const auto text = [](double value) {
        return QString::fromStdString(*numbers::doubleText(value));
    };
    const chart::SizedStage& first = s.stages.front();
    QCOMPARE(lines.at(1), QStringList({"5", text(first.resistance), text(first.section), "1",
                                       text(first.switchSlip), text(first.startCurrent),
                                       text(first.switchCurrent), text(first.time),
                                       text(first.elapsed), text(first.sectionEnergy / 1000)})
                              .join(u'\t'));
    // The tab belongs to the test: without it a stage number such as 10 would match as well.
    QVERIFY(lines.at(5).startsWith(QStringLiteral("1\t")));
    QCOMPARE(lines.at(6), QString());
    QStringList names;
    for (int i = 7; i < 16; ++i)
        names << lines.at(i).section(u'\t', 0, 0);
    QCOMPARE(names, (QStringList{"r2/Ω", "Tn/(N·m)", "TM/s", "启动时间/s", "电阻总能量/kJ",
                                 "负载转差率 sL", "级数 N", "公比 q'", "λ2'"}));
    QCOMPARE(lines.at(13), QStringLiteral("级数 N\t5"));
    QCOMPARE(lines.at(10), QStringLiteral("启动时间/s\t") + text(s.startTime));
    // Read back from the text to 1e-14, much closer than the 1e-9 of sizesTheStarter, so the table
    // may not shorten its numbers for display.
    QVERIFY(near(numbers::strictNumber(lines.at(11).section(u'\t', 1).toStdString()).value(),
                 9.2607729284705767, 1e-14));
    QCOMPARE(lines.back(), QString());
}

void TestSizing::traceRunsFromStandstillOnToTheNaturalCharacteristic_data() {
    QTest::addColumn<SizingInputs>("inputs");
    QTest::newRow("worked example") << workedExample();
    SizingInputs most = workedExample();
    most.lambda2 = lambda2ForMostStages(most);
    QTest::newRow("32767 stages") << most;
    // The row without a load is the one that reaches the closed form at the end of the test.
    SizingInputs unloaded = workedExample();
    unloaded.load = 0;
    QTest::newRow("no load") << unloaded;
}

// Speeds in the trace are fractions of the synchronous speed, 1 − slip, and currents are multiples
// of the rated rotor current: the worked example starts at 153.223 / 70 = 2.1889.
void TestSizing::traceRunsFromStandstillOnToTheNaturalCharacteristic() {
    QFETCH(SizingInputs, inputs);
    const auto result = chart::sizeStarter(inputs);
    const chart::StarterSizing& s = sized(result);
    const chart::StartTrace trace = chart::startTrace(s);
    QVERIFY(!trace.points.empty());
    const chart::TracePoint& start = trace.points.front();
    QCOMPARE(start.time, 0.0);
    QCOMPARE(start.speed, 0.0);
    COMPARE_RELATIVE(start.current, s.stages.front().startCurrent / inputs.ratedRotorCurrent,
                     1e-15);
    // After the last switch the trace goes on for as long as the last stage took: 0.520895 +
    // 0.022496 = 0.543391 s in the worked example.
    COMPARE_RELATIVE(trace.endTime, s.startTime + s.stages.back().time, 1e-15);
    QCOMPARE(trace.switches.size(), s.stages.size());
    // Switch i ends stage i of the list, the last one being the switch to the natural
    // characteristic, so there are as many switches as stages.
    for (std::size_t i = 0; i < trace.switches.size(); ++i) {
        QCOMPARE(trace.switches[i].time, s.stages[i].elapsed);
        // After the switch the current is what the next stage starts with.
        COMPARE_RELATIVE(trace.switches[i].current,
                         s.stages.front().startCurrent / inputs.ratedRotorCurrent, 1e-9);
    }
    // Time may stand still from one point to the next, as it must where the current jumps at a
    // switch, but may not go back. The speed is given 1e-15 for rounding.
    for (std::size_t i = 1; i < trace.points.size(); ++i) {
        QVERIFY2(trace.points[i].time >= trace.points[i - 1].time, qPrintable(QString::number(i)));
        QVERIFY2(trace.points[i].speed >= trace.points[i - 1].speed - 1e-15,
                 qPrintable(QString::number(i)));
    }
    // The natural characteristic for as long again as the last stage: faster than at the last
    // switch, short of where the load would hold it.
    const chart::TracePoint& end = trace.points.back();
    COMPARE_RELATIVE(end.time, trace.endTime, 1e-12);
    QVERIFY(end.speed > trace.switches.back().speed);
    // 1 − sL is the speed at which motor and load balance; it is approached but not reached in
    // finite time.
    QVERIFY(end.speed < 1 - s.loadSlip);
    // It follows t = TM · Sm · ∫ (1 + u²) / D(u) du on the natural characteristic: back from the
    // end's slip to x(λ1) with the closed form where there is no load.
    if (inputs.load == 0) {
        // On the natural characteristic the critical slip is Sm, so u is the slip over it at the
        // end of the trace.
        const double u = (1 - end.speed) / inputs.Sm;
        // Here x1 holds the speed at the last switch, not a slip ratio: 0.95 in the worked
        // example, which gives uStart = 0.05 / 0.1 = 0.5, the ratio x(λ1).
        const double x1 = trace.switches.back().speed;
        const double uStart = (1 - x1) / inputs.Sm;
        const double integral =
            (std::log(uStart / u) + (uStart * uStart - u * u) / 2) / (2 * inputs.lambda);
        // Turned round: the speed reached at the end must give back the time allowed for it, which
        // is that of the last stage.
        COMPARE_RELATIVE(s.mechanicalTimeConstant * inputs.Sm * integral, s.stages.back().time,
                         1e-9);
    }
    // A trace the dialog can draw whatever the number of stages.
    QVERIFY(trace.points.size() <= 3 * s.stages.size() + 900);
}

void TestSizing::tickSteps_data() {
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");
    // The step is the span divided by the ticks, raised to the next 1, 2 or 5 times a power of
    // ten: 0.5434 / 6 = 0.0906 becomes 0.1, 2.189 / 5 = 0.438 becomes 0.5 and 11.7 / 6 = 1.95
    // becomes 2.
    QTest::newRow("the worked example's 0.54 s") << 0.5434 << 6 << 0.1 << "0.3";
    QTest::newRow("2.19 I2n") << 2.189 << 5 << 0.5 << "1.5";
    QTest::newRow("a start of 11 s") << 11.7 << 6 << 2.0 << "6";
    // 1 / 5 is a step already and must stay 0.2; rounding must not push it up to 0.5.
    QTest::newRow("exactly 1, five steps") << 1.0 << 5 << 0.2 << "0.6";
    QTest::newRow("milliseconds") << 0.0042 << 6 << 0.001 << "0.003";
    // A span of 0 has no power of ten to start from; a step of 1 is expected in its place.
    QTest::newRow("nothing to span") << 0.0 << 5 << 1.0 << "3";
}

void TestSizing::tickSteps() {
    QFETCH(double, span);
    QFETCH(int, ticks);
    QFETCH(double, step);
    QFETCH(QString, text);
    COMPARE_RELATIVE(chart::tickStep(span, ticks), step, 1e-15);
    // The third tick shows that the text is rounded to the step's digits: in doubles 3 · 0.1 is
    // 0.30000000000000004, yet the label must read 0.3.
    QCOMPARE(chart::tickText(3 * step, step), text);
}

// Every point of both curves and every dot lies within the plot's frame, whatever the number of
// stages, and the time axis reaches past the end of the trace.
void TestSizing::plotKeepsToItsFrame() {
    // The two ends of the range: the 5 stages of the worked example and the 32767 that the chart
    // allows at most.
    for (double lambda2 : {1.2, lambda2ForMostStages(workedExample())}) {
        SizingInputs in = workedExample();
        in.lambda2 = lambda2;
        const auto result = chart::sizeStarter(in);
        const chart::StarterSizing& s = sized(result);
        const chart::StartTrace trace = chart::startTrace(s);
        const chart::SizingPlot plot = chart::sizingPlot(s, trace);
        const chart::PlotFrame& frame = plot.frame;
        QVERIFY(frame.timeSpan >= trace.endTime);
        QVERIFY(frame.currentTop >= s.stages.front().startCurrent / in.ratedRotorCurrent);
        const QRectF inside(QPointF(frame.left, frame.top), QPointF(frame.right, frame.bottom));
        // Points may lie on the edge of the frame itself; the margin of 1e-9 takes up the rounding
        // in their coordinates.
        const QRectF within = inside.adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
        for (const auto* curve : {&plot.speed, &plot.current, &plot.dots})
            for (const QPointF& point : *curve)
                QVERIFY2(within.contains(point),
                         qPrintable(QStringLiteral("%1, %2").arg(point.x()).arg(point.y())));
        // One dot for each stage, and the description names the closed number of stages, not the
        // fractional N*.
        QCOMPARE(plot.dots.size(), s.stages.size());
        QVERIFY(plot.description.contains(QStringLiteral("经 %1 级启动").arg(s.closed.N)));
    }
}

// Runs on a QCoreApplication, without a display. The plot is checked as bare coordinates, so
// nothing here may create a widget or a pixmap.
QTEST_GUILESS_MAIN(TestSizing)
#include "tst_sizing.moc"
