#include "stagecurves.h"

#include "chartcolours.h"
#include "chartmath.h"
#include "marks.h"
#include "plotpoint.h"
#include "polylinefamily.h"
#include "sidebyside.h"
#include "vectorstate.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

// How the stages reach the pen with the very pixels of every stage drawn in full, and most of
// their samples never computed.
//
// A line between two vertices within the pen's bounds paints the pixels of the two grid points it
// joins, whatever the vertices' exact positions, so a vertex may be given to the pen at any x
// with its grid column, provided it and its neighbours all have columns (a line with an end
// outside is clipped at its exact position). A stage is therefore handed on as the stage before
// with only the vertices changed whose column changed, or that lie near the edge.
//
// Which columns change is known without the samples. For a fixed slip s, T = 2λ s sk / (s² + sk²)
// rises with sk up to sk = s and falls beyond it, so over a run of stages whose critical slips
// lie between those of its first and last stage, T at s lies between the values of those two
// stages, and the peak λ where s lies between their critical slips. Widened by far more than any
// rounding of the computed samples, and mapped by the same steps as a sample (each of which keeps
// the order of its arguments), that range gives the columns a sample can take in the run. Where
// it gives one, with columns for its neighbours too, the sample is the same in every stage of the
// run and is computed only in the first and last. Most of the others move by one column in the
// run, and the same argument, applied to the stages before and after the one where it changes,
// finds that stage with two more samples; the rest are computed in every stage.
//
// The runs are independent, so they are computed side by side on the machine's cores and handed
// to the pen in the order of the stages, which the pen's skipping of lines depends on.

// The loops over the samples use the wide (AVX2) vector units where the machine has them. Not
// FMA: a multiply and add fused would round differently from the samples drawn the plain way.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_VECTORS
#endif

namespace chart {

namespace {

using toolkit::forEachMarked;
using toolkit::markRoom;
using toolkit::PolylineFamily;
using Change = PolylineFamily::Change;

// Long enough that most columns hold through a run when stages nearly coincide, short enough that
// most of a run's samples that do change change column once, which is found without the stages
// around it.
constexpr int stagesPerRun = 32;
// A chart of fewer stages is drawn fastest stage by stage.
constexpr std::size_t fewStages = 64;

// Runs computed as one job, so that threads meet seldom.
constexpr int runsPerJob = 8;
// Stages looked at as one job before any is computed.
constexpr int stagesPerPlanJob = 2048;
// Side by side only where there is enough to share: starting threads costs more than a chart of
// a few stages takes.
constexpr int jobsWorthThreads = 4;

// Room for n values in v, which only grows: what it holds already is not filled again, since it
// is written before it is read.
template <typename T> T* room(std::vector<T>& v, std::size_t n) {
    if (v.size() < n)
        v.resize(n);
    return v.data();
}

// The x a sample's torque in a range can take: the ends mapped by the steps of a sample's x,
// each of which keeps the order of its arguments.
struct XRange {
    double low;
    double high;
};
XRange plotted(TorqueRange torques) {
    return {singlePrecision(plotX(torques.low)), singlePrecision(plotX(torques.high))};
}

// The torques a stage can take at its samples 1..count, T = 0 of the synchronous point included.
std::optional<TorqueRange> torqueRange(double lambda, double sk, int count) {
    TorqueRange range =
        torqueBound(lambda, SlipBox::spanning(sampleSlip(1), sampleSlip(count), sk, sk));
    if (!std::isfinite(range.low) || !std::isfinite(range.high))
        return std::nullopt;
    range.low = std::min(range.low, 0.0);
    range.high = std::max(range.high, 0.0);
    return range;
}

// What is handed to the pen, in the order of the stages: a stage within the T = 0 column as its
// last point, or a run of stages with the same number of samples.
struct Item {
    bool oneColumn;
    QPointF last;   // oneColumn
    int first = 0;  // a run: its stages' index among the runs' stages
    int stages = 0; // how many
    int count = 0;  // samples per stage
};

// A moving sample's column changing at a stage.
struct Transition {
    std::uint32_t stage;
    std::uint32_t sample;
    double x;
    int column;
};

// The moving samples whose one change of column is looked for, each with the stage guessed.
struct Guesses {
    std::vector<std::uint32_t> place; // among the moving samples
    std::vector<std::uint32_t> sample;
    std::vector<int> firstColumn, lastColumn, at;
    std::vector<double> slip, firstTorque, lastTorque, firstX, lastX, beforeSk, atSk, beforeTorque,
        atTorque;
    // The lowest and highest x of the stages before the guess, then of those from it.
    std::array<std::vector<double>, 4> rangeX;
    std::array<std::vector<int>, 4> rangeColumn;

    // Room for n, the place of each set already; kept at its size otherwise, so that nothing
    // is filled that is written anyway.
    void resize(std::size_t n) {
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
};

// A run worked out for the pen: its first stage in full, and then each later stage as the
// changes to the stage before; even where nearly every sample moves, the pen draws those
// faster than whole stages.
struct RunResult {
    std::vector<double> firstXs;
    std::vector<int> firstColumns;
    bool plain = false;          // every stage in full, the columns not looked at
    std::vector<double> laterXs; // plain: stage after stage
    std::vector<Change> changes; // otherwise: stage after stage
    std::vector<std::size_t> stageEnds;

    // Room to work in, kept with the results so that it is allocated once per slot.
    std::vector<double> firstTorques, lastTorques, lowXs, highXs;
    std::vector<int> lowColumns, highColumns;
    std::vector<unsigned char> settled;
    // The edge a sample lies beyond throughout (-1 left, +1 right, 0 neither), from -1 to n, and
    // whether it is settled there: its neighbours too lie beyond that edge throughout.
    std::vector<signed char> beyond;
    std::vector<unsigned char> settledBeyond;
    std::vector<unsigned char> inside;       // a sample and its neighbours have columns throughout
    std::vector<unsigned char> alwaysInside; // a sample's column in every stage, from -1 to n
    std::vector<std::uint32_t> moving;       // the samples not settled
    // ... that have columns throughout, as do their neighbours
    std::vector<unsigned char> movingInside;
    // ... whose one change of column was found without the stages around it
    std::vector<unsigned char> located;
    Guesses guesses;
    // The places among the moving samples of those computed in every stage, and a moving
    // sample's place among these, or -1.
    std::vector<std::uint32_t> everyStage;
    std::vector<std::int32_t> everyStageOf;
    std::vector<std::uint32_t> everyStageSamples;
    std::vector<unsigned char> everyStageInside;
    std::vector<double> movingSlips, movingXs;
    std::vector<int> movingColumns, representedColumns;
    std::vector<signed char> representedSides;
    std::vector<unsigned char> marked; // moving samples that may have changed in a stage
    std::vector<Transition> transitions, sorted, everyTransitions;
    std::vector<std::size_t> stageStarts, everyStageEnds;
};

class StagePlan {
public:
    StagePlan(const PolylineFamily& curves, const std::array<double, samplesPerStage>& slips,
              double lambda, const std::vector<double>& sks, bool plain)
        : curves_(curves)
        , slips_(slips)
        , lambda_(lambda)
        , sks_(sks)
        , plain_(plain)
        , startHasColumn_(curves.startHasColumn())
        , edges_(curves.sideEdges()) {}

    void computeRun(const Item& run, RunResult& r) const;

private:
    double sampleX(int j, double sk) const {
        return singlePrecision(plotX(klossTorque(lambda_, slips_[j], sk)));
    }
    // Which samples have one column through the whole run, they and their neighbours; the others
    // are the moving ones.
    void settle(const Item& run, RunResult& r) const;
    void locateChanges(const Item& run, RunResult& r) const;
    void computeEveryStage(const Item& run, RunResult& r) const;
    bool keepsColumn(const RunResult& r, int n, int t, std::size_t u) const;
    bool staysBeyond(const RunResult& r, int n, std::size_t u, int edge, const double* xs) const;
    void handOnTransitions(const Item& run, RunResult& r) const;

    const PolylineFamily& curves_;
    const std::array<double, samplesPerStage>& slips_;
    const double lambda_;
    const std::vector<double>& sks_;
    const bool plain_;
    const bool startHasColumn_;
    const PolylineFamily::SideEdges edges_;
};

bool monotone(const double* sk, int count) {
    bool rising = true;
    bool falling = true;
    for (int t = 1; t < count; ++t) {
        rising = rising && sk[t] >= sk[t - 1];
        falling = falling && sk[t] <= sk[t - 1];
    }
    return (rising || falling) && std::signbit(sk[0]) == std::signbit(sk[count - 1]);
}

WIDE_VECTORS void StagePlan::settle(const Item& run, RunResult& r) const {
    const int n = run.count;
    const double* sk = sks_.data() + run.first;
    const double skFirst = sk[0];
    const double skLast = sk[run.stages - 1];
    r.lowColumns.assign(std::size_t(n), PolylineFamily::noColumn);
    r.highColumns.assign(std::size_t(n), PolylineFamily::noColumn);
    r.beyond.assign(std::size_t(n) + 2, 0);
    signed char* beyond = r.beyond.data() + 1;
    if (monotone(sk, run.stages)) {
        const SlipBox wholeRun = SlipBox::spanning(0, 0, skFirst, skLast);
        const double peak = peakTorque(lambda_, skFirst);
        const double* first = r.firstTorques.data();
        const double* last = r.lastTorques.data();
        double* lowXs = r.lowXs.data();
        double* highXs = r.highXs.data();
        for (int j = 0; j < n; ++j) {
            const SlipBox box = wholeRun.atSlip(slips_[j]);
            const XRange xs = plotted(torqueBound(box, peak, first[j], last[j]));
            lowXs[j] = xs.low;
            highXs[j] = xs.high;
        }
        // Beyond the right edge throughout where the least x is, beyond the left where the
        // greatest is; a range that is not a number lies beyond neither.
        for (int j = 0; j < n; ++j)
            beyond[j] = static_cast<signed char>((edges_.beyond(lowXs[j]) == 1) -
                                                 (edges_.beyond(highXs[j]) == -1));
        // A sample that is not finite in the first or last stage, or a range that is not, has
        // no column at either end (std::min and std::max pass a NaN on only when it comes first).
        // A range that is not finite has no column anyway.
        int* lowColumns = r.lowColumns.data();
        int* highColumns = r.highColumns.data();
        curves_.columnsAtHeights({lowXs, std::size_t(n)}, lowColumns);
        curves_.columnsAtHeights({highXs, std::size_t(n)}, highColumns);
        for (int j = 0; j < n; ++j) {
            const bool finite = std::isfinite(first[j]) && std::isfinite(last[j]);
            lowColumns[j] = finite ? lowColumns[j] : PolylineFamily::noColumn;
            highColumns[j] = finite ? highColumns[j] : PolylineFamily::noColumn;
        }
    }
    // Without branches: a sample's being settled is hard to foretell. The loops work through
    // plain pointers, which the stores of bytes cannot be taken to change.
    const int* lowColumns = r.lowColumns.data();
    const int* highColumns = r.highColumns.data();
    r.alwaysInside.resize(std::size_t(n) + 2);
    unsigned char* always = r.alwaysInside.data() + 1;
    always[-1] = startHasColumn_;
    always[n] = true;
    for (int j = 0; j < n; ++j)
        always[j] = (lowColumns[j] != PolylineFamily::noColumn) &
                    (highColumns[j] != PolylineFamily::noColumn);
    // Each of these loops is vector code; the moving samples, a fifth or so when stages nearly
    // coincide, are then gathered from their marks.
    r.inside.resize(std::size_t(n));
    r.settled.resize(std::size_t(n));
    r.marked.resize(markRoom(std::size_t(n)));
    unsigned char* inside = r.inside.data();
    unsigned char* settled = r.settled.data();
    unsigned char* movingMarks = r.marked.data();
    for (int j = 0; j < n; ++j)
        inside[j] = always[j - 1] & always[j] & always[j + 1];
    for (int j = 0; j < n; ++j)
        settled[j] = lowColumns[j] == highColumns[j];
    for (int j = 0; j < n; ++j)
        settled[j] &= inside[j];
    // A sample beyond an edge throughout, between two such samples beyond the same edge, is at
    // the end of lines that paint nothing in any stage, whatever its x: the one it was last
    // handed on with will do. The start lies beyond no edge; after the last sample there is no
    // line.
    beyond[n] = n > 0 ? beyond[n - 1] : 0;
    r.settledBeyond.resize(std::size_t(n));
    unsigned char* settledBeyond = r.settledBeyond.data();
    for (int j = 0; j < n; ++j)
        settledBeyond[j] =
            (beyond[j] != 0) & (beyond[j - 1] == beyond[j]) & (beyond[j + 1] == beyond[j]);
    for (int j = 0; j < n; ++j)
        movingMarks[j] = (settled[j] | settledBeyond[j]) ^ 1;
    std::fill(movingMarks + n, movingMarks + markRoom(std::size_t(n)), 0);
    r.moving.resize(std::size_t(n));
    r.movingInside.resize(std::size_t(n));
    std::uint32_t* movingOnes = r.moving.data();
    unsigned char* movingInside = r.movingInside.data();
    std::size_t moving = 0;
    forEachMarked(movingMarks, std::size_t(n),
                  [&moving, movingOnes, movingInside, inside](std::size_t j) {
                      movingOnes[moving] = std::uint32_t(j);
                      movingInside[moving] = inside[j];
                      ++moving;
                  });
    r.moving.resize(moving);
    r.movingInside.resize(moving);
}

WIDE_VECTORS void StagePlan::computeRun(const Item& run, RunResult& r) const {
    toolkit::clearWideVectorState();
    const int n = run.count;
    const double* sk = sks_.data() + run.first;
    const int later = run.stages - 1;
    r.firstTorques.resize(std::size_t(n));
    r.firstXs.resize(std::size_t(n));
    r.firstColumns.resize(std::size_t(n));
    for (int j = 0; j < n; ++j)
        r.firstTorques[j] = klossTorque(lambda_, slips_[j], sk[0]);
    for (int j = 0; j < n; ++j)
        r.firstXs[j] = singlePrecision(plotX(r.firstTorques[j]));
    r.stageEnds.clear();
    r.plain = plain_;
    if (plain_) {
        r.laterXs.resize(std::size_t(later) * n);
        for (int t = 1; t <= later; ++t) {
            double* xs = r.laterXs.data() + std::size_t(t - 1) * n;
            for (int j = 0; j < n; ++j)
                xs[j] = sampleX(j, sk[t]);
        }
        return;
    }
    if (later == 0) {
        curves_.columnsAtHeights(r.firstXs, r.firstColumns.data());
        return;
    }

    r.lastTorques.resize(std::size_t(n));
    r.lowXs.resize(std::size_t(n));
    r.highXs.resize(std::size_t(n));
    for (int j = 0; j < n; ++j)
        r.lastTorques[j] = klossTorque(lambda_, slips_[j], sk[later]);
    settle(run, r);
    // A settled sample's column is the one of its range, and is its column in the first stage.
    curves_.columnsAtHeights(r.firstXs, r.firstColumns.data());

    // A moving sample whose torque is monotone through the run (its slip not between the run's
    // critical slips), that has a column throughout, as have its neighbours, and whose column
    // in the last stage is next to the one in the first, changes column once. Where is guessed
    // from a straight line through its ends, and then shown: the stages before it keep the first
    // stage's column and the stages from it the last one's, by the argument the run as a whole
    // was settled by, applied to each part. Two samples instead of one a stage; the samples
    // whose change cannot be shown so are computed in every stage.
    r.transitions.clear();
    r.everyTransitions.clear();
    r.everyStageEnds.clear();
    locateChanges(run, r);
    computeEveryStage(run, r);
    handOnTransitions(run, r);
}

WIDE_VECTORS void StagePlan::locateChanges(const Item& run, RunResult& r) const {
    const double* sk = sks_.data() + run.first;
    const int later = run.stages - 1;
    const std::size_t moving = r.moving.size();
    r.located.assign(moving, 0);
    Guesses& g = r.guesses;
    g.place.clear();
    const SlipBox wholeRun = SlipBox::spanning(0, 0, sk[0], sk[later]);
    for (std::size_t u = 0; u < moving; ++u) {
        if (r.movingInside[u] && !wholeRun.atSlip(slips_[r.moving[u]]).peakWithin())
            g.place.push_back(std::uint32_t(u));
    }
    const std::size_t count = g.place.size();
    if (count == 0)
        return;
    g.resize(count);
    toolkit::clearWideVectorState();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t j = r.moving[g.place[k]];
        g.sample[k] = j;
        g.slip[k] = slips_[j];
        g.firstTorque[k] = r.firstTorques[j];
        g.lastTorque[k] = r.lastTorques[j];
        g.firstColumn[k] = r.firstColumns[j];
        g.firstX[k] = r.firstXs[j];
        g.lastX[k] = singlePrecision(plotX(r.lastTorques[j]));
    }
    const std::uint32_t* samples = g.sample.data();
    curves_.columnsAtHeights(g.lastX, samples, g.lastColumn.data());
    // The guess: the first stage at or past the edge between the two columns.
    for (std::size_t k = 0; k < count; ++k) {
        const double edge = curves_.columnStart(std::max(g.firstColumn[k], g.lastColumn[k]));
        const double along = (edge - g.firstX[k]) / (g.lastX[k] - g.firstX[k]);
        // A guess beyond the run is taken at its nearer end, and none (a NaN) at 1.
        const int at = int(std::min(double(later), std::max(1.0, std::ceil(along * later))));
        g.at[k] = at;
        g.beforeSk[k] = sk[at - 1];
        g.atSk[k] = sk[at];
    }
    {
        const double* slip = g.slip.data();
        const double* beforeSk = g.beforeSk.data();
        const double* atSk = g.atSk.data();
        double* before = g.beforeTorque.data();
        double* at = g.atTorque.data();
        for (std::size_t k = 0; k < count; ++k)
            before[k] = klossTorque(lambda_, slip[k], beforeSk[k]);
        for (std::size_t k = 0; k < count; ++k)
            at[k] = klossTorque(lambda_, slip[k], atSk[k]);
    }
    // The ranges of the two parts, stages 0 to at - 1 and at to the last, as the run's was
    // worked out.
    {
        const double* slip = g.slip.data();
        // Each part's critical slips lie within the run's, whose peak lies at none of these
        // samples' slips; the run's box at the slip stands for the part's.
        const double peak = peakTorque(lambda_, sk[0]);
        const double* first = g.firstTorque.data();
        const double* last = g.lastTorque.data();
        const double* before = g.beforeTorque.data();
        const double* at = g.atTorque.data();
        double* beforeLow = g.rangeX[0].data();
        double* beforeHigh = g.rangeX[1].data();
        double* fromLow = g.rangeX[2].data();
        double* fromHigh = g.rangeX[3].data();
        for (std::size_t k = 0; k < count; ++k) {
            const SlipBox box = wholeRun.atSlip(slip[k]);
            const XRange xs = plotted(torqueBound(box, peak, first[k], before[k]));
            beforeLow[k] = xs.low;
            beforeHigh[k] = xs.high;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const SlipBox box = wholeRun.atSlip(slip[k]);
            const XRange xs = plotted(torqueBound(box, peak, at[k], last[k]));
            fromLow[k] = xs.low;
            fromHigh[k] = xs.high;
        }
    }
    for (int e = 0; e < 4; ++e)
        curves_.columnsAtHeights(g.rangeX[e], samples, g.rangeColumn[e].data());
    for (std::size_t k = 0; k < count; ++k) {
        const int from = g.firstColumn[k];
        const int to = g.lastColumn[k];
        const bool shown = std::abs(to - from) == 1 && g.rangeColumn[0][k] == from &&
                           g.rangeColumn[1][k] == from && g.rangeColumn[2][k] == to &&
                           g.rangeColumn[3][k] == to;
        if (!shown)
            continue;
        r.located[g.place[k]] = 1;
        r.transitions.push_back(
            {std::uint32_t(g.at[k]), samples[k], singlePrecision(plotX(g.atTorque[k])), to});
    }
}

WIDE_VECTORS void StagePlan::computeEveryStage(const Item& run, RunResult& r) const {
    const std::size_t moving = r.moving.size();
    const int n = run.count;
    const double* sk = sks_.data() + run.first;
    const int later = run.stages - 1;
    r.everyStage.clear();
    r.everyStageOf.resize(moving);
    for (std::size_t u = 0; u < moving; ++u) {
        r.everyStageOf[u] = r.located[u] ? -1 : std::int32_t(r.everyStage.size());
        if (!r.located[u])
            r.everyStage.push_back(std::uint32_t(u));
    }
    const std::size_t count = r.everyStage.size();
    if (count == 0) {
        r.everyStageEnds.assign(std::size_t(later), 0);
        return;
    }
    toolkit::clearWideVectorState();
    // Gathered, so that the loops over them are vector code.
    r.everyStageSamples.resize(count);
    r.movingSlips.resize(count);
    std::uint32_t* samples = r.everyStageSamples.data();
    for (std::size_t f = 0; f < count; ++f) {
        samples[f] = r.moving[r.everyStage[f]];
        r.movingSlips[f] = slips_[samples[f]];
    }
    room(r.movingXs, std::size_t(later) * count);
    room(r.movingColumns, std::size_t(later) * count);
    // At most one change a stage for each, in one allocation.
    r.everyTransitions.reserve(std::size_t(later) * count);
    for (int t = 1; t <= later; ++t) {
        double* xs = r.movingXs.data() + std::size_t(t - 1) * count;
        if (t < later) {
            const double* s = r.movingSlips.data();
            const double stageSk = sk[t];
            for (std::size_t f = 0; f < count; ++f)
                xs[f] = singlePrecision(plotX(klossTorque(lambda_, s[f], stageSk)));
        } else {
            for (std::size_t f = 0; f < count; ++f)
                xs[f] = singlePrecision(plotX(r.lastTorques[samples[f]]));
        }
        curves_.columnsAtHeights({xs, count}, samples,
                                 r.movingColumns.data() + std::size_t(t - 1) * count);
    }

    // Such a vertex keeps the x it was last given while its column stays and it and its
    // neighbours have columns. Most of them keep their column from stage to stage, so the ones
    // that may not are marked first, without branches, and only those looked at, in their order.
    r.representedColumns.resize(count);
    r.everyStageInside.resize(count);
    int* represented = r.representedColumns.data();
    unsigned char* inside = r.everyStageInside.data();
    for (std::size_t f = 0; f < count; ++f) {
        represented[f] = r.firstColumns[samples[f]];
        inside[f] = r.movingInside[r.everyStage[f]];
    }
    // A vertex beyond an edge keeps the x it was last given, too, while that lies beyond the
    // same edge and so do its neighbours: the lines at it paint nothing. So the edge each was
    // last given beyond is kept; the one it lies beyond in a stage is looked at only for the
    // marked ones, which those beyond an edge always are (they have no column).
    r.representedSides.resize(count);
    signed char* representedSide = r.representedSides.data();
    for (std::size_t f = 0; f < count; ++f)
        representedSide[f] = static_cast<signed char>(edges_.beyond(r.firstXs[samples[f]]));
    r.marked.assign(markRoom(count), 0);
    unsigned char* marked = r.marked.data();
    for (int t = 1; t <= later; ++t) {
        const double* xs = r.movingXs.data() + std::size_t(t - 1) * count;
        const int* columns = r.movingColumns.data() + std::size_t(t - 1) * count;
        for (std::size_t f = 0; f < count; ++f)
            marked[f] = (columns[f] != represented[f]) | (inside[f] ^ 1);
        // The pointers go in as copies: a local whose address is taken could be changed by the
        // stores of the marks, as far as the compiler can tell, and the loops above would not
        // stay vector code.
        forEachMarked(
            marked, count,
            [&r, n, t, xs, columns, samples, represented, inside, representedSide,
             this](std::size_t f) {
                const int column = columns[f];
                if (column == represented[f] &&
                    (inside[f] || keepsColumn(r, n, t, r.everyStage[f])))
                    return;
                const int side = edges_.beyond(xs[f]);
                if (side != 0 && representedSide[f] == side &&
                    staysBeyond(r, n, r.everyStage[f], side, xs))
                    return;
                r.everyTransitions.push_back({std::uint32_t(t), samples[f], xs[f], column});
                represented[f] = column;
                representedSide[f] = static_cast<signed char>(side);
            });
        r.everyStageEnds.push_back(r.everyTransitions.size());
    }
}

// Whether both neighbours of moving sample u lie beyond `edge` in the stage whose x are `xs` for
// the samples computed in every stage. Those are given again wherever they would not keep what
// they were given, so what the pen has for them lies beyond the same edge as what they are.
bool StagePlan::staysBeyond(const RunResult& r, int n, std::size_t u, int edge,
                            const double* xs) const {
    const std::uint32_t j = r.moving[u];
    const auto beyondEdge = [&](std::uint32_t i, std::size_t place) {
        if (r.settled[i])
            return false;
        if (r.settledBeyond[i])
            return r.beyond[i + 1] == edge;
        return r.everyStageOf[place] >= 0 && edges_.beyond(xs[r.everyStageOf[place]]) == edge;
    };
    const bool before = j > 0 && beyondEdge(j - 1, u - 1); // the start lies beyond none
    const bool after = j + 1 == std::uint32_t(n) || beyondEdge(j + 1, u + 1);
    return before && after;
}

// Whether moving sample u, at the same column as before, has a column in stage t, and so have
// its neighbours. A moving neighbour whose one change was located has a column in every stage.
bool StagePlan::keepsColumn(const RunResult& r, int n, int t, std::size_t u) const {
    const std::size_t count = r.everyStage.size();
    const auto columnAt = [&](std::size_t place) {
        return r.movingColumns[std::size_t(t - 1) * count + std::size_t(r.everyStageOf[place])];
    };
    const auto hasColumn = [&](std::size_t neighbour) {
        return r.everyStageOf[neighbour] < 0 || columnAt(neighbour) != PolylineFamily::noColumn;
    };
    const std::uint32_t j = r.moving[u];
    // A neighbour settled beyond an edge has no column, and is no moving sample.
    const auto neighbourHas = [&](std::uint32_t i, std::size_t place) {
        return r.settled[i] ? true : r.settledBeyond[i] ? false : hasColumn(place);
    };
    const bool before = j == 0 ? startHasColumn_ : neighbourHas(j - 1, u - 1);
    const bool after = j + 1 == std::uint32_t(n) || neighbourHas(j + 1, u + 1);
    return columnAt(u) != PolylineFamily::noColumn && before && after;
}

// The changes stage after stage, each stage's by ascending sample, as the pen takes them: the
// located ones sorted by stage (in the order of their samples within each), merged with those
// of the samples computed in every stage.
void StagePlan::handOnTransitions(const Item& run, RunResult& r) const {
    const int later = run.stages - 1;
    r.stageStarts.assign(std::size_t(later) + 2, 0);
    for (const Transition& transition : r.transitions)
        ++r.stageStarts[transition.stage + 1];
    for (int t = 1; t <= later + 1; ++t)
        r.stageStarts[t] += r.stageStarts[t - 1];
    if (r.everyTransitions.empty()) {
        // Nearly always: each put in its place at once. The room only grows, so that what is
        // there is not filled first.
        if (r.changes.size() < r.transitions.size())
            r.changes.resize(r.transitions.size());
        for (const Transition& transition : r.transitions)
            r.changes[r.stageStarts[transition.stage]++] = {transition.sample, transition.column,
                                                            transition.x};
        r.stageEnds.assign(r.stageStarts.begin() + 1, r.stageStarts.begin() + later + 1);
        return;
    }
    r.changes.clear();
    r.sorted.resize(r.transitions.size());
    for (const Transition& transition : r.transitions)
        r.sorted[r.stageStarts[transition.stage]++] = transition;
    // stageStarts[t] is now where stage t ends.
    const auto hand = [&r](const Transition& transition) {
        r.changes.push_back({transition.sample, transition.column, transition.x});
    };
    std::size_t located = 0;
    std::size_t every = 0;
    for (int t = 1; t <= later; ++t) {
        const std::size_t locatedEnd = r.stageStarts[t];
        const std::size_t everyEnd = r.everyStageEnds[std::size_t(t - 1)];
        while (located < locatedEnd && every < everyEnd) {
            if (r.sorted[located].sample < r.everyTransitions[every].sample)
                hand(r.sorted[located++]);
            else
                hand(r.everyTransitions[every++]);
        }
        while (located < locatedEnd)
            hand(r.sorted[located++]);
        while (every < everyEnd)
            hand(r.everyTransitions[every++]);
        r.stageEnds.push_back(r.changes.size());
    }
}

// The pen's side: what it was last given at the heights, by column.
class Handing {
public:
    explicit Handing(PolylineFamily& curves)
        : curves_(curves)
        , startHasColumn_(curves.startHasColumn())
        , edges_(curves.sideEdges()) {}

    void oneColumn(QPointF last) {
        curves_.add({&last, 1});
        count_ = -1;
    }

    void run(const RunResult& r) {
        const int n = int(r.firstXs.size());
        if (r.plain) {
            curves_.addAtHeights(r.firstXs);
            const std::size_t stages = r.laterXs.size() / std::size_t(n);
            for (std::size_t t = 0; t < stages; ++t)
                curves_.addAtHeights({r.laterXs.data() + t * n, std::size_t(n)});
            count_ = -1; // the columns were not looked at
            return;
        }
        sides_.resize(std::size_t(n) + 2);
        signed char* side = sides_.data() + 1; // what each sample is now beyond, -1 to n
        for (int j = 0; j < n; ++j)
            side[j] = static_cast<signed char>(edges_.beyond(r.firstXs[j]));
        side[-1] = 0;
        side[n] = n > 0 ? side[n - 1] : 0;
        if (count_ == n) {
            // A vertex is given again where its column changed, or where it or a neighbour has
            // none; most keep theirs, so those are marked first, without branches.
            const int* columns = r.firstColumns.data();
            hasColumn_.resize(std::size_t(n) + 2);
            unsigned char* has = hasColumn_.data() + 1;
            has[-1] = startHasColumn_;
            has[n] = true;
            for (int j = 0; j < n; ++j)
                has[j] = columns[j] != PolylineFamily::noColumn;
            marked_.assign(markRoom(std::size_t(n)), 0);
            unsigned char* marked = marked_.data();
            const int* given = columns_.data();
            // Left as it is, too, where it and its neighbours lie beyond one edge, as given and
            // now: the lines at it paint nothing either way.
            signed char* held = heldSides_.data() + 1;
            held[n] = held[n - 1];
            for (int j = 0; j < n; ++j)
                marked[j] =
                    ((has[j - 1] & has[j] & has[j + 1] & (columns[j] == given[j])) |
                     ((side[j] != 0) & (side[j - 1] == side[j]) & (side[j + 1] == side[j]) &
                      (held[j - 1] == side[j]) & (held[j] == side[j]) & (held[j + 1] == side[j]))) ^
                    1;
            changes_.clear();
            forEachMarked(marked, std::size_t(n), [this, &r, columns, held, side](std::size_t j) {
                changes_.push_back({std::uint32_t(j), columns[j], r.firstXs[j]});
                columns_[j] = columns[j];
                held[j] = side[j];
            });
            curves_.changeAtHeights(changes_);
        } else {
            curves_.addAtHeights(r.firstXs);
            columns_ = r.firstColumns;
            heldSides_ = sides_;
            count_ = n;
        }
        signed char* held = heldSides_.data() + 1;
        std::size_t begin = 0;
        for (const std::size_t end : r.stageEnds) {
            curves_.changeAtHeights({r.changes.data() + begin, end - begin});
            for (std::size_t c = begin; c < end; ++c) {
                const Change& change = r.changes[c];
                columns_[change.index] = change.column;
                held[change.index] = static_cast<signed char>(edges_.beyond(change.x));
            }
            begin = end;
        }
    }

private:
    PolylineFamily& curves_;
    const bool startHasColumn_;
    const PolylineFamily::SideEdges edges_;
    int count_ = -1; // samples of the last stage given at the heights, -1 for none
    std::vector<int> columns_;
    // The edge each vertex given lies beyond, from -1 to n as sides_ is for the first stage of a
    // run; the start lies beyond none.
    std::vector<signed char> heldSides_, sides_;
    std::vector<Change> changes_;
    std::vector<unsigned char> hasColumn_, marked_;
};

} // namespace

void drawStageCurves(toolkit::Canvas& canvas, const StageFamily& family, bool onlyLinear) {
    toolkit::clearWideVectorState();
    // Every stage is sampled at the same slips, so its samples lie at the same heights.
    std::array<double, samplesPerStage> slips;
    std::array<double, samplesPerStage> heights;
    for (int j = 1; j <= samplesPerStage; ++j) {
        slips[j - 1] = sampleSlip(j);
        heights[j - 1] = singlePrecision(plotY(slips[j - 1]));
    }
    toolkit::PolylineFamily curves(canvas, synchronousPoint, colour::black, heights);

    // What each stage is: its critical slip, its samples and whether it stays within the pixel
    // column of T = 0; worked out side by side for many stages, since each needs a power.
    struct Stage {
        double sk = 0;
        int count = 0; // 0: not drawn
        bool oneColumn = false;
        QPointF last;
    };
    const int N = std::max(family.stages, 0);
    std::vector<Stage> stages(static_cast<std::size_t>(N));
    const auto criticalSlip = [&](int k) {
        const double sk = stageCriticalSlip(family.Sm, family.q, k);
        return hasCurve(sk) ? sk : std::numeric_limits<double>::quiet_NaN();
    };
    const auto examine = [&](int first, int end) {
        double before =
            first > 1 ? criticalSlip(first - 1) : std::numeric_limits<double>::quiet_NaN();
        for (int k = first; k < end; ++k) {
            Stage& stage = stages[k - 1];
            const double sk = criticalSlip(k);
            const bool again = sk == before; // the stage before once more, known without more
            before = sk;
            if (std::isnan(sk))
                continue;
            stage.sk = sk;
            stage.count = drawnSampleCount(sk, onlyLinear);
            if (stage.count == 0 || again)
                continue;
            // A stage that stays within the pixel column of T = 0 is the line straight down to
            // its last sample, whatever the samples in between; it is known without them.
            const std::optional<TorqueRange> torques = torqueRange(family.lambda, sk, stage.count);
            stage.oneColumn =
                torques && curves.drawnInColumnOfStart(singlePrecision(plotX(torques->low)),
                                                       singlePrecision(plotX(torques->high)));
            if (stage.oneColumn) {
                const double s = slips[stage.count - 1];
                stage.last = plotPoint(plotX(klossTorque(family.lambda, s, sk)), plotY(s));
            }
        }
    };
    const int planJobs = (N + stagesPerPlanJob - 1) / stagesPerPlanJob;
    computeSideBySide(
        planJobs, planJobs >= jobsWorthThreads ? availableCores() : 1, planJobs,
        [&](int job, int) {
            examine(1 + job * stagesPerPlanJob, 1 + std::min(N, (job + 1) * stagesPerPlanJob));
        },
        [](int, int) {});

    // What is handed to the pen, in order. A stage with the critical slip of the stage handed on
    // just before it (all of them at q = 1) is that stage again and adds no pixel.
    std::vector<double> sks;
    std::vector<Item> items;
    double handedSk = 0;
    int handedCount = 0;
    for (const Stage& stage : stages) {
        if (stage.count == 0 || (stage.sk == handedSk && stage.count == handedCount))
            continue;
        handedSk = stage.sk;
        handedCount = stage.count;
        if (stage.oneColumn) {
            items.push_back({true, stage.last});
            continue;
        }
        if (!items.empty() && !items.back().oneColumn && items.back().count == stage.count &&
            items.back().stages < stagesPerRun)
            ++items.back().stages;
        else
            items.push_back({false, {}, int(sks.size()), 1, stage.count});
        sks.push_back(stage.sk);
    }

    const bool plain = sks.size() < fewStages;
    const StagePlan plan(curves, slips, family.lambda, sks, plain);
    Handing handing(curves);
    const int jobs = int((items.size() + runsPerJob - 1) / runsPerJob);
    const int threads = !plain && jobs >= jobsWorthThreads ? availableCores() : 1;
    const int slotCount = 2 * threads;
    std::vector<std::array<RunResult, runsPerJob>> results(std::size_t(std::min(slotCount, jobs)));
    const auto itemsOf = [&](int job) {
        const std::size_t first = std::size_t(job) * runsPerJob;
        return std::pair(first, std::min(items.size(), first + runsPerJob));
    };
    computeSideBySide(
        jobs, threads, slotCount,
        [&](int job, int slot) {
            const auto [first, end] = itemsOf(job);
            for (std::size_t i = first; i < end; ++i)
                if (!items[i].oneColumn)
                    plan.computeRun(items[i], results[slot][i - first]);
        },
        [&](int job, int slot) {
            const auto [first, end] = itemsOf(job);
            for (std::size_t i = first; i < end; ++i) {
                if (items[i].oneColumn)
                    handing.oneColumn(items[i].last);
                else
                    handing.run(results[slot][i - first]);
            }
        });
    canvas.setPenPosition(synchronousPoint);
}

} // namespace chart
