#include "stageplan.h"

// A run planned: its first and last stage computed, the samples settled, and the moving ones
// located or computed in every stage (stagelocating.cpp, stageeverystage.cpp).

#include "marks.h"
#include "plannedx.h"
#include "vectorstate.h"
#include "widevectors.h"

#include <algorithm>
#include <cmath>

namespace chart {

using raster::forEachMarked;
using raster::markRoom;

void Guesses::resize(std::size_t n) {
    sample.resize(n);
    for (auto* v : {&firstColumn, &lastColumn, &at})
        v->resize(n);
    for (auto* v : {&slip, &firstTorque, &lastTorque, &firstX, &lastX, &beforeSk, &atSk,
                    &beforeTorque, &atTorque})
        v->resize(n);
    for (int e = 0; e < 4; ++e) {
        rangeX[e].resize(n);
        rangeColumn[e].resize(n);
    }
}

namespace {

bool monotone(const double* sk, int count) {
    bool rising = true;
    bool falling = true;
    for (int t = 1; t < count; ++t) {
        rising = rising && sk[t] >= sk[t - 1];
        falling = falling && sk[t] <= sk[t - 1];
    }
    return (rising || falling) && std::signbit(sk[0]) == std::signbit(sk[count - 1]);
}

} // namespace

IN_BOTH_FORMS void StagePlan::settle(const StageRun& run, const RunEnds& ends,
                                     FirstStage firstStage, Settling& s, RunPlan& r) const {
    const int n = run.count;
    const double* sk = sks_.data() + run.first;
    const double skFirst = sk[0];
    const double skLast = sk[run.stages - 1];
    refill(s.lowColumns, std::size_t(n), noColumn);
    refill(s.highColumns, std::size_t(n), noColumn);
    refill(s.beyond, std::size_t(n) + 2, 0);
    signed char* beyond = s.beyond.data() + 1;
    const bool bounded = monotone(sk, run.stages);
    if (bounded) {
        const SlipBox wholeRun = SlipBox::spanning(0, 0, skFirst, skLast);
        const double peak = peakTorque(lambda_, skFirst);
        const double* first = ends.firstTorques.data();
        const double* last = ends.lastTorques.data();
        s.lowXs.resize(std::size_t(n));
        s.highXs.resize(std::size_t(n));
        double* lowXs = s.lowXs.data();
        double* highXs = s.highXs.data();
        for (int j = 0; j < n; ++j) {
            const SlipBox box = wholeRun.atSlip(slips_[j]);
            const XRange xs = plotted(torqueBound(box, peak, first[j], last[j]));
            lowXs[j] = xs.low;
            highXs[j] = xs.high;
        }
        // Beyond the right edge throughout where the least x is, beyond the left where the
        // greatest is; a range that is not a number lies beyond neither.
        for (int j = 0; j < n; ++j)
            beyond[j] = static_cast<signed char>((rule_.beyond(lowXs[j]) == 1) -
                                                 (rule_.beyond(highXs[j]) == -1));
        // A sample that is not finite in the first or last stage, or a range that is not, has
        // no column at either end (std::min and std::max pass a NaN on only when it comes first).
        // A range that is not finite has no column anyway.
        int* lowColumns = s.lowColumns.data();
        int* highColumns = s.highColumns.data();
        columnsAt({lowXs, std::size_t(n)}, lowColumns);
        columnsAt({highXs, std::size_t(n)}, highColumns);
        for (int j = 0; j < n; ++j) {
            const bool finite = std::isfinite(first[j]) && std::isfinite(last[j]);
            lowColumns[j] = finite ? lowColumns[j] : noColumn;
            highColumns[j] = finite ? highColumns[j] : noColumn;
        }
    }
    // Without branches: a sample's being settled is hard to foretell. The loops work through
    // raw pointers, which the stores of bytes cannot be taken to change.
    const int* lowColumns = s.lowColumns.data();
    const int* highColumns = s.highColumns.data();
    s.alwaysInside.resize(std::size_t(n) + 2);
    unsigned char* always = s.alwaysInside.data() + 1;
    always[-1] = startHasColumn_;
    always[n] = true;
    for (int j = 0; j < n; ++j)
        always[j] = (lowColumns[j] != noColumn) & (highColumns[j] != noColumn);
    // Each of these loops is vector code; the moving samples, few when stages nearly coincide,
    // are then gathered from their marks.
    s.inside.resize(std::size_t(n));
    s.settled.resize(std::size_t(n));
    s.marked.resize(markRoom(std::size_t(n)));
    unsigned char* inside = s.inside.data();
    unsigned char* settled = s.settled.data();
    unsigned char* movingMarks = s.marked.data();
    for (int j = 0; j < n; ++j)
        inside[j] = always[j - 1] & always[j] & always[j + 1];
    for (int j = 0; j < n; ++j)
        settled[j] = lowColumns[j] == highColumns[j];
    for (int j = 0; j < n; ++j)
        settled[j] &= inside[j];
    // A moving sample whose lines, wherever in the run it and its neighbours are, would paint
    // only what the pen has painted already needs no more than its first stage: the pen may draw
    // at it where it was then, which changes nothing either. The pen's rows only fill, so what
    // they say now holds when the pen draws the run. Asked only of the samples that would be
    // computed in every stage: one that changes column once costs two samples, and is then
    // handed on as one change, which the next run's first stage would otherwise make.
    for (int j = 0; painted_.painted && j < n; ++j)
        if (!settled[j] && inside[j] && highColumns[j] - lowColumns[j] >= 2 &&
            painted_.linesPainted(j, n, lowColumns, highColumns))
            settled[j] = 1;
    if (bounded && sweeping_)
        findSweeps(run, ends, firstStage, s, r);
    // A sample beyond an edge throughout, between two such samples beyond the same edge, is at
    // the end of lines that paint nothing in any stage, whatever its x: the one it was last
    // handed on with will do. The start lies beyond no edge; after the last sample there is no
    // line.
    beyond[n] = n > 0 ? beyond[n - 1] : 0;
    s.settledBeyond.resize(std::size_t(n));
    unsigned char* settledBeyond = s.settledBeyond.data();
    for (int j = 0; j < n; ++j)
        settledBeyond[j] =
            (beyond[j] != 0) & (beyond[j - 1] == beyond[j]) & (beyond[j + 1] == beyond[j]);
    for (int j = 0; j < n; ++j)
        movingMarks[j] = (settled[j] | settledBeyond[j]) ^ 1;
    std::fill(movingMarks + n, movingMarks + markRoom(std::size_t(n)), 0);
    s.moving.resize(std::size_t(n));
    s.movingInside.resize(std::size_t(n));
    std::uint32_t* movingOnes = s.moving.data();
    unsigned char* movingInside = s.movingInside.data();
    std::size_t moving = 0;
    forEachMarked(movingMarks, std::size_t(n),
                  [&moving, movingOnes, movingInside, inside](std::size_t j) {
                      movingOnes[moving] = std::uint32_t(j);
                      movingInside[moving] = inside[j];
                      ++moving;
                  });
    s.moving.resize(moving);
    s.movingInside.resize(moving);
}

namespace {

// How far a swept sample's x may move from one stage to the next, in device pixels, for its
// column to move by `columns` at most: half a pixel short of them, far more than any rounding of
// x.
double sweptStepPixels(int columns) {
    return columns - 0.5;
}

// Device pixels along x per unit of torque.
double pixelsPerTorque(const raster::ColumnRule& rule) {
    return std::abs((plotX(1) - plotX(0)) * rule.xFactor);
}

// The largest step of ln |sk| from a stage of the run to the next.
double largestLogStep(const double* sk, int stages) {
    double largest = 0;
    for (int t = 1; t < stages; ++t)
        largest = std::max(largest, std::abs(std::log(sk[t] / sk[t - 1])));
    return largest;
}

} // namespace

double StagePlan::sweepingLogStep(const raster::ColumnRule& rule, double lambda) {
    // A sample with a column lies within the bounds, and so its torque within theirs.
    const double edgeTorque = std::max(std::abs(torqueAtPlotX(rule.left / rule.xFactor)),
                                       std::abs(torqueAtPlotX(rule.right / rule.xFactor)));
    return sweptStepPixels(rule.sweepStep) /
           (pixelsPerTorque(rule) * torqueSlopeBound(lambda, edgeTorque));
}

// The samples swept through a run of monotone critical slips: a sample whose slip is not between
// the run's first and last critical slip moves one way throughout (the property beside
// klossTorque()), the same way as every sample on its side of them; with a column throughout, and
// the sweep step a stage at most, a line between two such samples that do not move apart is
// swept.
// A sample both of whose lines are swept is placed at its last stage; the lines at it are
// swept, and every line the pen draws at it while it is there is one of those lines at a stage
// for one end and the last for the other, which paints within the rows swept, since either side
// of a row moves one way as each end does.
void StagePlan::findSweeps(const StageRun& run, const RunEnds& ends, FirstStage firstStage,
                           Settling& s, RunPlan& r) const {
    const int n = run.count;
    const double* sk = sks_.data() + run.first;
    // A sample moving one way has |T| within its first and last stage's on the way; by the bound
    // beside klossTorque() it moves by the sweep step a stage at most where that keeps its x
    // within sweptStepPixels() of it a stage.
    const double logStep = largestLogStep(sk, run.stages);
    const double perTorque = pixelsPerTorque(rule_);
    // In a run too short for any sample to move two columns, none is swept.
    if (perTorque * torqueChangeBound(lambda_, std::log(sk[run.stages - 1] / sk[0])) < 1)
        return;
    const SlipBox wholeRun = SlipBox::spanning(0, 0, sk[0], sk[run.stages - 1]);
    const double* first = ends.firstTorques.data();
    const double* last = ends.lastTorques.data();
    double* lastXs = room(s.lastXs, std::size_t(n));
    int* lastColumns = room(s.lastColumns, std::size_t(n));
    for (int j = 0; j < n; ++j)
        lastXs[j] = numbers::singlePrecision(plotX(last[j]));
    columnsAt({lastXs, std::size_t(n)}, lastColumns);
    s.directions.resize(std::size_t(n) + 1);
    s.oneWay.resize(std::size_t(n) + 1);
    s.innerWay.resize(std::size_t(n) + 1);
    s.monotone.resize(std::size_t(n) + 1);
    s.lineSwept.resize(std::size_t(n) + 1);
    signed char* direction = s.directions.data() + 1;
    unsigned char* oneWay = s.oneWay.data() + 1;
    unsigned char* innerWay = s.innerWay.data() + 1;
    unsigned char* monotone = s.monotone.data();
    unsigned char* lineSwept = s.lineSwept.data();
    const unsigned char* always = s.alwaysInside.data() + 1;
    unsigned char* settled = s.settled.data();
    direction[-1] = 0;
    oneWay[-1] = startHasColumn_;
    innerWay[-1] = startHasColumn_;
    // The wider step needs the rows of the samples, which only a family's swept rows know.
    const double innerStep = sweptStepPixels(sweptRows_ ? rule_.innerSweepStep : rule_.sweepStep);
    // The columns a sample takes through the run, by the bound that allows for every rounding,
    // are those between its first and last stage's: the lines of every stage lie between the
    // first's and the last's, each end moving as little as a rounding of x near a column's edge.
    const int* firstColumns = firstStage.columns.data();
    const int* lowColumns = s.lowColumns.data();
    const int* highColumns = s.highColumns.data();
    for (int j = 0; j < n; ++j) {
        direction[j] = static_cast<signed char>((last[j] > first[j]) - (last[j] < first[j]));
        const double step =
            perTorque *
            torqueChangeBound(lambda_, logStep, std::max(std::abs(first[j]), std::abs(last[j])));
        const bool between = lowColumns[j] == std::min(firstColumns[j], lastColumns[j]) &&
                             highColumns[j] == std::max(firstColumns[j], lastColumns[j]);
        innerWay[j] =
            always[j] & !wholeRun.atSlip(slips_[j]).peakWithin() & (step <= innerStep) & between;
        // ... and the column fixed, or moving by the sweep step a stage at most
        oneWay[j] = innerWay[j] & ((step <= sweptStepPixels(rule_.sweepStep)) |
                                   (firstColumns[j] == lastColumns[j]));
    }
    // The line to sample j runs one way, by the inner step a stage at most, where both its ends
    // do: its rows overlap or touch from stage to stage in all but the outermost row beyond
    // either end. That row is swept too where its end keeps to the sweep step, or where the
    // next line out from that end runs so too and ends a row further out: every row of that
    // line's but its own outermost holds the inner step, so it paints a run of columns through
    // the stages, and that run holds the end's dot in the first and last stage and so every
    // column between its dots in consecutive stages, where the outermost row could leave a gap.
    for (int j = 0; j < n; ++j)
        monotone[j] = innerWay[j - 1] & innerWay[j] & (direction[j - 1] * direction[j] >= 0);
    const auto rowOf = [this](int j) { return j < 0 ? sweptRows_.startRow() : sweptRows_.row(j); };
    // Lines within the end's own row between it and that next line may be passed, where they run
    // one way too: in the outermost row such a line paints every column between its ends in
    // every stage (the row lies nearer to it than half the pen's width), so that in each stage
    // they paint every column from the end to the next line's end, and a column between the
    // end's dots in consecutive stages lies either within that next line's run of columns or
    // between the end and the next line's end in one of the two stages.
    constexpr int lineRowsPassed = 4;
    // The outermost row below sample j, of the line to it.
    const auto coveredBelow = [&](int j) {
        for (int c = j + 1; c < n && c <= j + 1 + lineRowsPassed; ++c) {
            if (!monotone[c])
                return false;
            if (rowOf(c) > rowOf(j))
                return true;
        }
        return false;
    };
    // The outermost row above sample j - 1, of the line to sample j.
    const auto coveredAbove = [&](int j) {
        for (int c = j - 1; c >= 0 && c >= j - 1 - lineRowsPassed; --c) {
            if (!monotone[c])
                return false;
            if (rowOf(c - 1) < rowOf(j - 1))
                return true;
        }
        return false;
    };
    for (int j = 0; j < n; ++j) {
        if (!monotone[j] || (oneWay[j - 1] && oneWay[j])) {
            lineSwept[j] = monotone[j];
            continue;
        }
        lineSwept[j] = (oneWay[j] || coveredBelow(j)) && (oneWay[j - 1] || coveredAbove(j));
    }
    lineSwept[n] = 1;
    unsigned char* swept = r.swept.data();
    // Only where the sample changes column more than once: one that changes once is located at
    // the cost of two samples and handed on as one change, cheaper than painting two sweeps.
    for (int j = 0; j < n; ++j)
        swept[j] = lineSwept[j] & lineSwept[j + 1] & (settled[j] ^ 1) &
                   (std::abs(std::int64_t(lastColumns[j]) - firstColumns[j]) >= 2);
    for (int j = 0; j < n; ++j) {
        if (!lineSwept[j] || !(swept[j] || (j > 0 && swept[j - 1])))
            continue;
        r.sweeps.push_back({std::uint32_t(j), j > 0 ? firstColumns[j - 1] : 0, firstColumns[j],
                            j > 0 ? lastColumns[j - 1] : 0, lastColumns[j]});
        if (sweptRows_)
            sweptRows_.append(r.sweeps.back(), r.sweptRows, s.firstRows, s.lastRows);
    }
    for (int j = 0; j < n; ++j) {
        if (!swept[j])
            continue;
        r.placed.push_back({std::uint32_t(j), lastColumns[j], lastXs[j]});
        settled[j] = 1;
    }
}

IN_BOTH_FORMS void StagePlan::computeRunBody(const StageRun& run, RunPlan& r, bool wide) const {
    raster::clearWideVectorState();
    const int n = run.count;
    const double* sk = sks_.data() + run.first;
    const int later = run.stages - 1;
    RunEnds& ends = r.steps.ends;
    ends.firstTorques.resize(std::size_t(n));
    r.firstXs.resize(std::size_t(n));
    r.firstColumns.resize(std::size_t(n));
    for (int j = 0; j < n; ++j)
        ends.firstTorques[j] = klossTorque(lambda_, slips_[j], sk[0]);
    for (int j = 0; j < n; ++j)
        r.firstXs[j] = numbers::singlePrecision(plotX(ends.firstTorques[j]));
    computeTails(run, r);
    r.stageEnds.clear();
    r.sweeps.clear();
    r.sweptRows.clear();
    r.placed.clear();
    refill(r.swept, std::size_t(n), 0);
    r.wholeStages = wholeStages_;
    if (wholeStages_) {
        r.laterXs.resize(std::size_t(later) * n);
        for (int t = 1; t <= later; ++t) {
            double* xs = r.laterXs.data() + std::size_t(t - 1) * n;
            for (int j = 0; j < n; ++j)
                xs[j] = sampleX(j, sk[t]);
        }
        return;
    }
    if (later == 0) {
        columnsAt(r.firstXs, r.firstColumns.data());
        return;
    }

    ends.lastTorques.resize(std::size_t(n));
    for (int j = 0; j < n; ++j)
        ends.lastTorques[j] = klossTorque(lambda_, slips_[j], sk[later]);
    // A settled sample's column is the one of its range, and is its column in the first stage.
    columnsAt(r.firstXs, r.firstColumns.data());
    const FirstStage firstStage{r.firstXs, r.firstColumns};
    PlanSteps& steps = r.steps;
    settle(run, ends, firstStage, steps.settling, r);

    // A moving sample whose torque is monotone through the run (its slip not between the run's
    // critical slips), that has a column throughout, as have its neighbours, and whose column
    // in the last stage is next to the one in the first, changes column once. Where is guessed
    // from a straight line through its ends, and then shown: the stages before it keep the first
    // stage's column and the stages from it the last one's, by the argument the run as a whole
    // was settled by, applied to each part. Two samples instead of one a stage; the samples
    // whose change cannot be shown so are computed in every stage.
    if (wide) {
        locateChangesWide(run, ends, steps.settling, firstStage, steps.locating);
        computeEveryStageWide(run, ends, steps.settling, steps.locating, firstStage,
                              steps.everyStage);
    } else {
        locateChangesBaseline(run, ends, steps.settling, firstStage, steps.locating);
        computeEveryStageBaseline(run, ends, steps.settling, steps.locating, firstStage,
                                  steps.everyStage);
    }
    handOnTransitions(run, steps.locating, steps.everyStage, steps.handingOn, r);
}

void StagePlan::computeTails(const StageRun& run, RunPlan& r) const {
    r.tails.clear();
    r.tailXs.clear();
    if (counts_.empty() || run.count == 0)
        return;
    const double* sk = sks_.data() + run.first;
    const int n = run.count;
    for (int t = 0; t < run.stages; ++t) {
        const int count = counts_[std::size_t(run.first + t)];
        if (count <= n)
            continue;
        r.tails.push_back(
            {std::uint32_t(t), std::uint32_t(r.tailXs.size()), std::uint32_t(count - n + 1)});
        for (int j = n - 1; j < count; ++j)
            r.tailXs.push_back(sampleX(j, sk[t]));
    }
}

WIDE_FORM void StagePlan::computeRunWide(const StageRun& run, RunPlan& r) const {
    computeRunBody(run, r, true);
}

void StagePlan::computeRunBaseline(const StageRun& run, RunPlan& r) const {
    computeRunBody(run, r, false);
}

void StagePlan::computeWholeRun(const StageRun& run, RunPlan& r) const {
    if (raster::wideVectors())
        computeRunWide(run, r);
    else
        computeRunBaseline(run, r);
}

namespace {

// A run is planned as two halves too where it hands the pen more changes than this a sample: the
// samples that cross an edge of the canvas during a run are computed and handed on in every
// stage, and the longer the run the more of them cross
// (BM_RedrawHard/32767/46.14257/4558.766/0.9993856/2/0).
constexpr std::size_t changesWorthHalving = 16;
// ... and where each half is a joined run still.
constexpr int leastHalf = 4 * stagesPerRun;

} // namespace

void StagePlan::computeRun(const StageRun& run, RunPlan& r) const {
    computeWholeRun(run, r);
    r.halved = false;
    const int half = run.stages / 2;
    if (wholeStages_ || half < leastHalf ||
        r.changes.size() <= changesWorthHalving * std::size_t(run.count))
        return;
    r.halves.resize(2);
    computeRun({run.first, half, run.count, run.mostCount}, r.halves[0]);
    computeRun({run.first + half, run.stages - half, run.count, run.mostCount}, r.halves[1]);
    r.halved = r.halves[0].changesHanded() + r.halves[1].changesHanded() < r.changes.size();
}

} // namespace chart
