// Where the chart's names and its corner note stand, as boxes in plot units, from the chart as
// drawn and the size of the texts alone: no widget, no painter.

#include "chartmath.h"
#include "labelplacement.h"
#include "numbers.h"
#include "startingpath.h"

#include "initialinputs.h"

#include <QTest>

#include <algorithm>
#include <numeric>
#include <set>

using namespace chart;

namespace {

// Latin letters and digits 10 units wide, every other character (Chinese) 20; one line 34 units
// high, about what the window's font takes on its 849 x 537 canvas.
TextMeasure testMeasure() {
    return {[](const QString& text) {
                double width = 0;
                for (const QChar c : text)
                    width += c.unicode() < 0x370 ? 10 : 20;
                return width;
            },
            34};
}

struct Case {
    QString N = QStringLiteral("6");
    QString q = QStringLiteral("1.6");
    QString lambda = QStringLiteral("2");
    bool onlyLinear = false;
};

DrawnChart drawn(const Case& c) {
    ChartInputs inputs = initialInputs();
    inputs.N = stageCount(numbers::leadingNumber(c.N.toStdString()));
    inputs.q = numbers::strictNumber(c.q.toStdString());
    inputs.lambda = numbers::strictNumber(c.lambda.toStdString());
    inputs.onlyLinear = c.onlyLinear;
    return describeChart(inputs);
}

std::vector<int> stagesNamed(const std::vector<PlacedLabel>& labels) {
    std::vector<int> stages;
    for (const PlacedLabel& label : labels)
        if (label.kind == LabelKind::stageName)
            stages.push_back(label.stage);
    return stages;
}

// Every box on the canvas and no two of them overlapping.
void verifyDisjointOnCanvas(const std::vector<PlacedLabel>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QVERIFY2(QRectF(0, 0, 1200, 1200).contains(labels[i].box),
                 qPrintable(labels[i].label.text + " runs off the canvas"));
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!labels[i].box.intersects(labels[j].box),
                     qPrintable(labels[i].label.text + " covers " + labels[j].label.text));
    }
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestLabels : public QObject {
    Q_OBJECT

private slots:
    void everyStageNamedAtItsEnd_data();
    void everyStageNamedAtItsEnd();
    void crowdedStagesAreThinned_data();
    void crowdedStagesAreThinned();
    void linesNamedBesideThem_data();
    void linesNamedBesideThem();
    void noteKeepsClearOfEveryLabel_data();
    void noteKeepsClearOfEveryLabel();
    void noteWrapsBetweenWords_data();
    void noteWrapsBetweenWords();
};

void TestLabels::everyStageNamedAtItsEnd_data() {
    QTest::addColumn<Case>("chart");
    QTest::addColumn<bool>("onTheAxis");
    QTest::newRow("initial texts") << Case{} << true;
    QTest::newRow("线性部分: the first four cut at sk") << Case{.onlyLinear = true} << false;
    QTest::newRow("three stages") << Case{.N = "3"} << true;
    QTest::newRow("q 0.8: the feet close together") << Case{.q = "0.8"} << false;
    // λ = 4 takes the first stages beyond the canvas's right edge before they fall back.
    QTest::newRow("λ 4: curves leave on the right") << Case{.N = "4", .lambda = "4"} << false;
}

// With few stages each one's number stands where its curve ends: under its foot on the slip
// axis, above the torque values; beside the end of a curve cut short; at the edge it leaves by.
void TestLabels::everyStageNamedAtItsEnd() {
    QFETCH(Case, chart);
    QFETCH(bool, onTheAxis);
    const DrawnChart drawnChart = drawn(chart);
    const std::vector<PlacedLabel> labels = placeChartLabels(drawnChart, false, testMeasure());
    verifyDisjointOnCanvas(labels);
    std::vector<int> all(static_cast<std::size_t>(drawnChart.inputs.N));
    std::iota(all.begin(), all.end(), 1);
    std::vector<int> named = stagesNamed(labels);
    std::sort(named.begin(), named.end());
    QCOMPARE(named, all);

    const StageFamily& stages = *drawnChart.stages;
    for (const PlacedLabel& label : labels) {
        if (label.kind != LabelKind::stageName)
            continue;
        QCOMPARE(label.label.text, QString::number(label.stage));
        const double sk = stageCriticalSlip(stages.Sm, stages.q, label.stage);
        const double s = sampleSlip(drawnSampleCount(sk, chart.onlyLinear));
        const QPointF end(plotX(klossTorque(stages.lambda, s, sk)), plotY(s));
        // Beside the end, or in one of the two lines over the foot.
        const QRectF near = label.box.adjusted(-12, -12, 12, 12 + 40);
        if (end.x() <= 1200) {
            QVERIFY2(near.contains(end), qPrintable(label.label.text));
        } else {
            QVERIFY(label.box.right() > 1150); // at the edge it leaves by
        }
        if (onTheAxis) {
            QVERIFY(label.box.top() > 1100);    // under the axis's line
            QVERIFY(label.box.bottom() < 1152); // above the torque values
        }
    }
}

void TestLabels::crowdedStagesAreThinned_data() {
    QTest::addColumn<Case>("chart");
    QTest::newRow("N 60") << Case{.N = "60", .q = "1.05"};
    QTest::newRow("N 60, q 1.6, most beyond standstill") << Case{.N = "60"};
    QTest::newRow("N 60, 线性部分") << Case{.N = "60", .q = "1.05", .onlyLinear = true};
    QTest::newRow("N 60, q below 1") << Case{.N = "60", .q = "0.95"};
    QTest::newRow("N 300, q 1.01") << Case{.N = "300", .q = "1.01"};
    QTest::newRow("N 32767, q 1.0001") << Case{.N = "99999", .q = "1.0001"};
    QTest::newRow("N 60, λ 4") << Case{.N = "60", .q = "1.05", .lambda = "4"};
}

// Where the stages crowd, the first and the last are named and as many between as fit; no two
// names, and no name and another label, overlap.
void TestLabels::crowdedStagesAreThinned() {
    QFETCH(Case, chart);
    const DrawnChart drawnChart = drawn(chart);
    const std::vector<PlacedLabel> labels = placeChartLabels(drawnChart, true, testMeasure());
    verifyDisjointOnCanvas(labels);
    const std::vector<int> named = stagesNamed(labels);
    const int N = drawnChart.inputs.N;
    QVERIFY(std::find(named.begin(), named.end(), 1) != named.end());
    QVERIFY(std::find(named.begin(), named.end(), N) != named.end());
    QVERIFY(named.size() > 2);
    QVERIFY(named.size() < static_cast<std::size_t>(N));
    QCOMPARE(std::set<int>(named.begin(), named.end()).size(), named.size());
    for (const int k : named)
        QVERIFY(k >= 1 && k <= N);
    // The slip axis runs on below the torque axis, through the row of names, to y = 1150.
    for (const PlacedLabel& label : labels)
        QVERIFY2(!label.box.intersects(QRectF(98, 1100, 4, 50)), qPrintable(label.label.text));
}

void TestLabels::linesNamedBesideThem_data() {
    QTest::addColumn<Case>("chart");
    QTest::addColumn<bool>("pathShown");
    QTest::newRow("initial texts") << Case{} << false;
    QTest::newRow("initial texts, path shown") << Case{} << true;
    QTest::newRow("线性部分, path shown") << Case{.onlyLinear = true} << true;
    QTest::newRow("λ 3.5, peaks at the canvas's edge") << Case{.lambda = "3.5"} << true;
    QTest::newRow("N 60, path shown") << Case{.N = "60", .q = "1.05"} << true;
}

// λpr1 and λpr2 stand beside their lines, clear of them; 自然特性 stands beside the natural
// characteristic's peak, only while the path is shown.
void TestLabels::linesNamedBesideThem() {
    QFETCH(Case, chart);
    QFETCH(bool, pathShown);
    const DrawnChart drawnChart = drawn(chart);
    const std::vector<PlacedLabel> labels = placeChartLabels(drawnChart, pathShown, testMeasure());
    verifyDisjointOnCanvas(labels);
    QStringList names;
    for (const PlacedLabel& label : labels) {
        if (label.kind == LabelKind::preStageName) {
            names << label.label.text;
            const double lambdaPr = label.label.text == "λpr1" ? drawnChart.inputs.lambdaPr1
                                                               : drawnChart.inputs.lambdaPr2;
            const QRectF box = label.box;
            // The line at the box's top and bottom lies outside it, and within 40 units.
            for (const double y : {box.top(), box.center().y(), box.bottom()}) {
                const double x = plotX(lambdaPr * slipAtPlotY(y));
                QVERIFY2(x < box.left() || x > box.right(), qPrintable(label.label.text));
                QVERIFY2(std::min(std::abs(x - box.left()), std::abs(x - box.right())) < 40,
                         qPrintable(label.label.text));
            }
        }
        if (label.kind == LabelKind::naturalName) {
            names << label.label.text;
            const StageFamily& stages = *drawnChart.stages;
            const double s = std::min(stages.Sm, 1.0);
            const QPointF peak(plotX(klossTorque(stages.lambda, s, stages.Sm)), plotY(s));
            QVERIFY(label.box.adjusted(-50, -50, 50, 50).contains(peak));
        }
    }
    QStringList expected{"λpr1", "λpr2"};
    if (pathShown)
        expected << "自然特性";
    QCOMPARE(names, expected);
}

void TestLabels::noteKeepsClearOfEveryLabel_data() {
    QTest::addColumn<Case>("chart");
    QTest::addColumn<QString>("lambda1");
    QTest::newRow("q 0.8, λ1 2.8") << Case{.q = "0.8"} << "2.8";
    QTest::newRow("q 1") << Case{.q = "1"} << "2";
    QTest::newRow("q 1, N 60") << Case{.N = "60", .q = "1"} << "2";
    QTest::newRow("q 0.5, λ 3.3: curves everywhere") << Case{.q = "0.5", .lambda = "3.3"} << "3.3";
    QTest::newRow("no stages") << Case{.N = "0"} << "2";
    QTest::newRow("q 0.9, 线性部分") << Case{.q = "0.9", .onlyLinear = true} << "2";
}

// With no path the note stands inside the plot area, its box meeting no label's, no marker
// name's and no curve name's, whole or wrapped.
void TestLabels::noteKeepsClearOfEveryLabel() {
    QFETCH(Case, chart);
    QFETCH(QString, lambda1);
    DrawnChart drawnChart = drawn(chart);
    drawnChart.inputs.lambda1 = lambda1.toDouble();
    const TextMeasure measure = testMeasure();
    const StartingPath path = drawnChart.stages
                                  ? startingPath(*drawnChart.stages, drawnChart.inputs.lambda2)
                                  : StartingPath{PathProblem::noValue, 0, {}};
    QVERIFY(path.problem);
    const QString text = pathProblemText(*path.problem);
    const std::vector<PlacedLabel> labels = placeChartLabels(drawnChart, true, measure);
    const PlacedNote note = placeNote(text, drawnChart, labels, measure);

    QVERIFY(QRectF(100, 100, 1000, 1000).contains(note.box));
    for (const PlacedLabel& label : labels)
        QVERIFY2(!note.box.intersects(label.box), qPrintable(label.label.text));
    QString joined = note.text;
    QCOMPARE(joined.remove(u'\n').remove(u' '), QString(text).remove(u' '));
    const QStringList lines = note.text.split(u'\n');
    QCOMPARE(note.box.height(), measure.lineHeight * static_cast<double>(lines.size()));
    for (const QString& line : lines)
        QVERIFY(measure.widthOf(line) <= note.box.width());
}

void TestLabels::noteWrapsBetweenWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("whole") << "公比 q 不大于 1" << 1000.0 << QStringList{"公比 q 不大于 1"};
    QTest::newRow("between characters") << "公比系数" << 40.0 << QStringList{"公比", "系数"};
    QTest::newRow("a comma stays with the line before")
        << "各级,无法" << 40.0 << QStringList{"各级,", "无法"};
    QTest::newRow("a number is not broken")
        << "λ2 大于 1.25 倍" << 50.0 << QStringList{"λ2", "大于", "1.25", "倍"};
    QTest::newRow("a piece wider than the line stands alone")
        << "ab Sm123456 c" << 30.0 << QStringList{"ab", "Sm123456", "c"};
    QTest::newRow("empty") << "" << 100.0 << QStringList{};
}

void TestLabels::noteWrapsBetweenWords() {
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QStringList, lines);
    QCOMPARE(wrapText(text, width, testMeasure().widthOf), lines);
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
