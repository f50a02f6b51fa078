// The stage plan, without a pen: a run's first stage in full and each later stage's changes,
// replayed onto what a pen would hold, give every vertex what the stage drawn in full needs. A
// vertex that has a column, as its neighbours have, is in the stage's column; one between two
// that lie beyond the same edge lies beyond it too; a swept one has its lines swept, each end
// moving by the rule's sweep step a stage at most, both the same way; any other is at the stage's
// very x.

#include "columnrule.h"
#include "paintedrows.h"
#include "pixelpen.h"
#include "stageplan.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace chart;

namespace {

// The canvas of the window at ratio 1: 849 device pixels across 1200 plot units, the pen's bounds
// ten pixels beyond the image either way, every height inside.
struct CanvasRule {
    std::array<int, samplesPerStage> heightRows{};
    // a 2-pixel pen, whose every row holds two pixels at least
    raster::ColumnRule rule{
        849 / 1200.0, -10, 859, 0.5, heightRows.data(), raster::PixelPen(2).narrowestRow()};
};

std::array<double, samplesPerStage> sampleSlips() {
    std::array<double, samplesPerStage> slips;
    for (int j = 1; j <= samplesPerStage; ++j)
        slips[j - 1] = sampleSlip(j);
    return slips;
}

// The critical slips of one run's stages, from the first on by the ratio q.
std::vector<double> runCriticalSlips(double firstSk, double q) {
    std::vector<double> sks;
    for (int t = 0; t < stagesPerRun; ++t)
        sks.push_back(firstSk * std::pow(q, t));
    return sks;
}

// Whether each line, from the vertex before sample j (the start for 0) to sample j, is swept.
std::vector<bool> sweptLines(const RunPlan& r, int count) {
    std::vector<bool> swept(std::size_t(count), false);
    for (const auto& sweep : r.sweeps)
        swept[sweep.index] = true;
    return swept;
}

// The samples handed on, a run's first stage with its swept samples placed at their last.
std::vector<double> firstHeld(const RunPlan& r) {
    std::vector<double> held = r.firstXs;
    for (const Change& change : r.placed)
        held[change.index] = change.x;
    return held;
}

} // namespace

class TestStagePlan : public QObject {
    Q_OBJECT

private slots:
    void changesGiveEveryStage_data();
    void changesGiveEveryStage();
    void samplesLeftWherePaintedPaintNothingNew_data();
    void samplesLeftWherePaintedPaintNothingNew();
    void stagesWithMoreSamplesHaveTheirTails();
};

void TestStagePlan::changesGiveEveryStage_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("firstSk");
    QTest::addColumn<double>("q");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("sweeping");
    struct Row {
        const char* name;
        double lambda, firstSk, q;
        int count;
    };
    const Row rows[] = {
        {"nearly coinciding stages", 2.0, 0.16, 1.0001, 1000},
        {"stages moving towards T = 0", 2.0, 0.16, 0.9999, 1000},
        {"only the linear part", 2.0, 0.5, 1.0001, 500},
        {"peaks just beyond the right edge", 4.0, 0.1, 1.0001, 1000},
        {"far beyond the right edge", 100.0, 0.1, 0.9999, 1000},
        {"λ = 1e6", 1e6, 0.1, 1.000001, 1000},
        {"negative λ, beyond the left edge", -2.0, 0.1, 1.0001, 1000},
        {"negative critical slips", 2.0, -0.1, 1.0001, 1000},
        {"critical slips sweeping fast", 3.6, 0.01, 1.0005, 1000},
        {"critical slips beyond standstill", 2.0, 300.0, 0.9995, 1000},
        {"every stage the same", 2.0, 0.16, 1.0, 1000},
        // Lines swept only where each end moves by the sweep step a stage at most, the same way:
        // stages about one, two and three columns apart, and the run's peaks between two
        // samples, which move apart.
        {"critical slips a column a stage apart", 3.6, 0.01, 1.004, 1000},
        {"critical slips two columns a stage apart", 3.6, 0.01, 1.008, 1000},
        {"critical slips three columns a stage apart", 3.6, 0.01, 1.012, 1000},
        {"peaks between two samples", 3.6, 0.01002, 1.0012, 1000},
    };
    // Each with its lines swept and without.
    for (const Row& row : rows)
        for (const bool sweeping : {false, true})
            QTest::newRow(qPrintable(
                QStringLiteral("%1%2").arg(QString::fromUtf8(row.name), sweeping ? ", swept" : "")))
                << row.lambda << row.firstSk << row.q << row.count << sweeping;
}

void TestStagePlan::changesGiveEveryStage() {
    QFETCH(double, lambda);
    QFETCH(double, firstSk);
    QFETCH(double, q);
    QFETCH(int, count);
    QFETCH(bool, sweeping);
    const CanvasRule canvas;
    const raster::ColumnRule& rule = canvas.rule;
    const std::array<double, samplesPerStage> slips = sampleSlips();
    const std::vector<double> sks = runCriticalSlips(firstSk, q);
    const StagePlan plan(rule, true, slips, lambda, sks, false, {}, sweeping);
    RunPlan r;
    plan.computeRun({0, stagesPerRun, count}, r);
    QCOMPARE(int(r.stageEnds.size()), stagesPerRun - 1);

    const auto exactX = [&](int j, int t) {
        return numbers::singlePrecision(plotX(klossTorque(lambda, slips[j], sks[t])));
    };
    const auto columnOf = [&](double x) { return rule.column(0, x); };
    for (int j = 0; j < count; ++j)
        QVERIFY(r.firstXs[j] == exactX(j, 0)); // to the bit, as the pen would draw it
    std::vector<double> held = firstHeld(r);
    const std::vector<bool> swept = sweptLines(r, count);
    for (const Change& change : r.placed) {
        QVERIFY(r.swept[change.index]);
        QVERIFY(swept[change.index]);
        QVERIFY(change.index + 1 == std::uint32_t(count) || swept[change.index + 1]);
        QCOMPARE(change.x, exactX(int(change.index), stagesPerRun - 1));
    }
    // A swept line's ends: their columns in the first and last stage as given, the two moving
    // the same way from the first to the last or not at all, and in every stage a column between
    // those, at most the sweep step from the stage before's.
    for (const auto& sweep : r.sweeps) {
        const int j = int(sweep.index);
        const std::array<int, 2> firstColumns = {sweep.from, sweep.to};
        const std::array<int, 2> lastColumns = {sweep.fromLast, sweep.toLast};
        if (j > 0)
            QVERIFY2((sweep.fromLast - sweep.from) * (sweep.toLast - sweep.to) >= 0,
                     qPrintable(QStringLiteral("the line to sample %1 moves apart").arg(j)));
        for (int end = j == 0 ? 1 : 0; end < 2; ++end) {
            const int sample = j - 1 + end;
            QCOMPARE(columnOf(exactX(sample, 0)), firstColumns[end]);
            QCOMPARE(columnOf(exactX(sample, stagesPerRun - 1)), lastColumns[end]);
            const int least = std::min(firstColumns[end], lastColumns[end]);
            const int most = std::max(firstColumns[end], lastColumns[end]);
            for (int t = 1; t < stagesPerRun; ++t) {
                const int column = columnOf(exactX(sample, t));
                const int step = column - columnOf(exactX(sample, t - 1));
                QVERIFY2(column >= least && column <= most && std::abs(step) <= rule.sweepStep,
                         qPrintable(QStringLiteral("sample %1, stage %2").arg(sample).arg(t)));
            }
        }
    }
    if (sweeping)
        qInfo("%zu samples swept, %zu lines", r.placed.size(), r.sweeps.size());
    std::size_t begin = 0;
    int looked = 0;
    for (int t = 1; t < stagesPerRun; ++t) {
        const std::size_t end = r.stageEnds[t - 1];
        for (std::size_t c = begin; c < end; ++c) {
            const Change& change = r.changes[c];
            QVERIFY(c == begin || change.index > r.changes[c - 1].index);
            QCOMPARE(change.column, columnOf(change.x));
            held[change.index] = change.x;
        }
        begin = end;
        std::vector<double> exact(count);
        for (int j = 0; j < count; ++j)
            exact[j] = exactX(j, t);
        const auto hasColumn = [&](int j) {
            return j < 0 || j >= count || columnOf(exact[j]) != StagePlan::noColumn;
        };
        const auto beyond = [&](int j, int edge) {
            return j >= count || (j >= 0 && rule.beyond(exact[j]) == edge);
        };
        for (int j = 0; j < count; ++j) {
            const int edge = rule.beyond(exact[j]);
            if (r.swept[j]) {
                // Checked above with its lines.
            } else if (hasColumn(j - 1) && hasColumn(j) && hasColumn(j + 1)) {
                if (columnOf(held[j]) != columnOf(exact[j]))
                    QFAIL(qPrintable(QStringLiteral("stage %1, sample %2: column %3 for %4")
                                         .arg(t)
                                         .arg(j)
                                         .arg(columnOf(held[j]))
                                         .arg(columnOf(exact[j]))));
            } else if (edge != 0 && beyond(j - 1, edge) && beyond(j + 1, edge)) {
                QCOMPARE(rule.beyond(held[j]), edge);
            } else if (held[j] != exact[j]) {
                QFAIL(qPrintable(QStringLiteral("stage %1, sample %2: x %3 for %4")
                                     .arg(t)
                                     .arg(j)
                                     .arg(held[j], 0, 'g', 17)
                                     .arg(exact[j], 0, 'g', 17)));
            }
            ++looked;
        }
    }
    QCOMPARE(looked, (stagesPerRun - 1) * count);
}

// Where the pen has painted a region already, the plan may leave a sample where its first stage
// put it. Replayed, every line the pen then draws at a vertex that is not where its stage has it,
// and every line the stage itself has there, must lie within what is painted: only then do both
// change nothing. The painted region's edge crosses the columns the samples move through.
void TestStagePlan::samplesLeftWherePaintedPaintNothingNew_data() {
    QTest::addColumn<double>("lambda");
    QTest::addColumn<double>("firstSk");
    QTest::addColumn<double>("q");
    QTest::addColumn<int>("paintedRight");
    QTest::newRow("peaks sweeping down") << 3.6 << 0.01 << 1.0005 << 400;
    QTest::newRow("peaks sweeping down, painted to the right edge") << 3.6 << 0.01 << 1.0005 << 859;
    QTest::newRow("peaks sweeping up") << 2.0 << 0.5 << 0.99 << 500;
    QTest::newRow("stages fanning out") << 3.0 << 0.05 << 1.004 << 500;
}

void TestStagePlan::samplesLeftWherePaintedPaintNothingNew() {
    QFETCH(double, lambda);
    QFETCH(double, firstSk);
    QFETCH(double, q);
    QFETCH(int, paintedRight);
    const CanvasRule canvas;
    const raster::ColumnRule& rule = canvas.rule;
    const std::array<double, samplesPerStage> slips = sampleSlips();
    const std::vector<double> sks = runCriticalSlips(firstSk, q);
    // About two samples a row, as on the canvas; rows 100 to 300 painted from column 0.
    constexpr int imageRows = 540;
    std::array<int, samplesPerStage> rows;
    for (int j = 0; j < samplesPerStage; ++j)
        rows[j] = imageRows * j / samplesPerStage;
    raster::PaintedRows painted(imageRows);
    for (int row = 100; row <= 300; ++row)
        painted.add(row, 0, paintedRight);
    const raster::PixelPen pen(2);
    const raster::PaintedAtHeights known{&painted, rows.data(),       0,
                                         0,        pen.reachBefore(), pen.reachAfter()};
    const StagePlan plan(rule, true, slips, lambda, sks, false, known, true);
    RunPlan r;
    const int count = samplesPerStage;
    plan.computeRun({0, stagesPerRun, count}, r);

    const auto columnOf = [&](double x) { return rule.column(0, x); };
    const auto lineChangesNothing = [&](int j, int from, int to) {
        const int top = j == 0 ? 0 : rows[j - 1];
        const int fromColumn = j == 0 ? 0 : from;
        return painted.covers(std::min(top, rows[j]) + pen.reachBefore(),
                              std::max(top, rows[j]) + pen.reachAfter(),
                              std::min(fromColumn, to) + pen.reachBefore(),
                              std::max(fromColumn, to) + pen.reachAfter());
    };
    std::vector<int> held = r.firstColumns;
    for (const Change& change : r.placed)
        held[change.index] = change.column;
    const std::vector<bool> swept = sweptLines(r, count);
    std::size_t begin = 0;
    int leftOut = 0;
    for (int t = 1; t < stagesPerRun; ++t) {
        const std::size_t end = r.stageEnds[t - 1];
        for (std::size_t c = begin; c < end; ++c)
            held[r.changes[c].index] = r.changes[c].column;
        begin = end;
        std::vector<int> exact(count);
        for (int j = 0; j < count; ++j)
            exact[j] =
                columnOf(numbers::singlePrecision(plotX(klossTorque(lambda, slips[j], sks[t]))));
        for (int j = 0; j < count; ++j) {
            if (held[j] == exact[j] || r.swept[j])
                continue;
            ++leftOut;
            // The lines at vertex j, as the pen draws them and as the stage has them; a swept one
            // paints what its sweep painted.
            for (const auto& columns : {held, exact}) {
                const bool before =
                    swept[j] || lineChangesNothing(j, j > 0 ? columns[j - 1] : 0, columns[j]);
                const bool after = j + 1 == count || swept[j + 1] ||
                                   lineChangesNothing(j + 1, columns[j], columns[j + 1]);
                if (!before || !after)
                    QFAIL(qPrintable(QStringLiteral("stage %1, sample %2 left at column %3 for %4")
                                         .arg(t)
                                         .arg(j)
                                         .arg(held[j])
                                         .arg(exact[j])));
            }
        }
    }
    qInfo("%d vertices left where an earlier stage put them", leftOut);
    QVERIFY(leftOut > 0);
}

// A run's stages with more samples than the run (the linear part, a sample more every few
// stages) each have a tail: the x of every further sample from the run's last one on, exactly as
// the stage drawn in full has them; a stage with no more has none.
void TestStagePlan::stagesWithMoreSamplesHaveTheirTails() {
    const CanvasRule canvas;
    const std::array<double, samplesPerStage> slips = sampleSlips();
    const double lambda = 2.0;
    const std::vector<double> sks = runCriticalSlips(0.3, 1.002);
    const int count = 300;
    std::vector<int> counts(sks.size(), count);
    counts[3] = count + 1;
    counts[10] = count + 3;
    counts[stagesPerRun - 1] = count + 8;
    for (const bool sweeping : {false, true}) {
        const StagePlan plan(canvas.rule, true, slips, lambda, sks, false, {}, sweeping, {},
                             counts);
        RunPlan r;
        plan.computeRun({0, stagesPerRun, count, count + 8}, r);
        QCOMPARE(int(r.tails.size()), 3);
        for (const StageTail& tail : r.tails) {
            const int t = int(tail.stage);
            QCOMPARE(int(tail.count), counts[std::size_t(t)] - count + 1);
            for (std::uint32_t k = 0; k < tail.count; ++k) {
                const int j = count - 1 + int(k);
                QCOMPARE(r.tailXs[tail.begin + k],
                         numbers::singlePrecision(plotX(klossTorque(lambda, slips[j], sks[t]))));
            }
        }
    }
}

QTEST_MAIN(TestStagePlan)
#include "tst_stageplan.moc"
