#include "stageplan.h"

// The moving samples computed in every stage of a run, and the changes of the run put in the
// order the pen takes them.

#include "marks.h"
#include "vectorstate.h"
#include "widevectors.h"

#include <algorithm>
#include <cmath>

namespace chart {

using raster::forEachMarked;
using raster::markRoom;

IN_BOTH_FORMS void StagePlan::computeEveryStage(const StageRun& run, RunPlan& r) const {
    const std::size_t moving = r.room.moving.size();
    const int n = run.count;
    const double* sk = sks_.data() + run.first;
    const int later = run.stages - 1;
    r.room.everyStage.clear();
    r.room.everyStageOf.resize(moving);
    for (std::size_t u = 0; u < moving; ++u) {
        r.room.everyStageOf[u] = r.room.located[u] ? -1 : std::int32_t(r.room.everyStage.size());
        if (!r.room.located[u])
            r.room.everyStage.push_back(std::uint32_t(u));
    }
    const std::size_t count = r.room.everyStage.size();
    if (count == 0) {
        r.room.everyStageEnds.assign(std::size_t(later), 0);
        return;
    }
    raster::clearWideVectorState();
    // Gathered, so that the loops over them are vector code.
    r.room.everyStageSamples.resize(count);
    r.room.movingSlips.resize(count);
    std::uint32_t* samples = r.room.everyStageSamples.data();
    for (std::size_t f = 0; f < count; ++f) {
        samples[f] = r.room.moving[r.room.everyStage[f]];
        r.room.movingSlips[f] = slips_[samples[f]];
    }
    // One stage at a time, so that the room is that of one stage however long the run.
    double* xs = room(r.room.movingXs, count);
    int* columns = room(r.room.movingColumns, count);
    const auto computeStage = [&](int t) {
        if (t < later) {
            const double* s = r.room.movingSlips.data();
            const double stageSk = sk[t];
            for (std::size_t f = 0; f < count; ++f)
                xs[f] = numbers::singlePrecision(plotX(klossTorque(lambda_, s[f], stageSk)));
        } else {
            for (std::size_t f = 0; f < count; ++f)
                xs[f] = numbers::singlePrecision(plotX(r.room.lastTorques[samples[f]]));
        }
        columnsAt({xs, count}, samples, columns);
    };

    // Such a vertex keeps the x it was last given while its column stays and it and its
    // neighbours have columns. Most of them keep their column from stage to stage, so the ones
    // that may not are marked first, without branches, and only those looked at, in their order.
    r.room.representedColumns.resize(count);
    r.room.everyStageInside.resize(count);
    int* represented = r.room.representedColumns.data();
    unsigned char* inside = r.room.everyStageInside.data();
    for (std::size_t f = 0; f < count; ++f) {
        represented[f] = r.firstColumns[samples[f]];
        inside[f] = r.room.movingInside[r.room.everyStage[f]];
    }
    // A vertex beyond an edge keeps the x it was last given, too, while that lies beyond the
    // same edge and so do its neighbours: the lines at it paint nothing. So the edge each was
    // last given beyond is kept; the one it lies beyond in a stage is looked at only for the
    // marked ones, which those beyond an edge always are (they have no column).
    r.room.representedSides.resize(count);
    signed char* representedSide = r.room.representedSides.data();
    for (std::size_t f = 0; f < count; ++f)
        representedSide[f] = static_cast<signed char>(rule_.beyond(r.firstXs[samples[f]]));
    r.room.marked.assign(markRoom(count), 0);
    unsigned char* marked = r.room.marked.data();
    for (int t = 1; t <= later; ++t) {
        computeStage(t);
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
                    (inside[f] || keepsColumn(r, n, r.room.everyStage[f])))
                    return;
                const int side = rule_.beyond(xs[f]);
                if (side != 0 && representedSide[f] == side &&
                    staysBeyond(r, n, r.room.everyStage[f], side, xs))
                    return;
                r.room.everyTransitions.push_back({std::uint32_t(t), samples[f], xs[f], column});
                represented[f] = column;
                representedSide[f] = static_cast<signed char>(side);
            });
        r.room.everyStageEnds.push_back(r.room.everyTransitions.size());
    }
}

// Whether both neighbours of moving sample u lie beyond `edge` in the stage whose x are `xs` for
// the samples computed in every stage. Those are given again wherever they would not keep what
// they were given, so what the pen has for them lies beyond the same edge as what they are.
bool StagePlan::staysBeyond(const RunPlan& r, int n, std::size_t u, int edge,
                            const double* xs) const {
    const std::uint32_t j = r.room.moving[u];
    const auto beyondEdge = [&](std::uint32_t i, std::size_t place) {
        if (r.room.settled[i])
            return false;
        if (r.room.settledBeyond[i])
            return r.room.beyond[i + 1] == edge;
        return r.room.everyStageOf[place] >= 0 &&
               rule_.beyond(xs[r.room.everyStageOf[place]]) == edge;
    };
    const bool before = j > 0 && beyondEdge(j - 1, u - 1); // the start lies beyond none
    const bool after = j + 1 == std::uint32_t(n) || beyondEdge(j + 1, u + 1);
    return before && after;
}

// Whether moving sample u, at the same column as before, has a column in the stage whose columns
// the samples computed in every stage have now, and so have its neighbours. A moving neighbour
// whose one change was located has a column in every stage.
bool StagePlan::keepsColumn(const RunPlan& r, int n, std::size_t u) const {
    const auto columnAt = [&](std::size_t place) {
        return r.room.movingColumns[std::size_t(r.room.everyStageOf[place])];
    };
    const auto hasColumn = [&](std::size_t neighbour) {
        return r.room.everyStageOf[neighbour] < 0 || columnAt(neighbour) != noColumn;
    };
    const std::uint32_t j = r.room.moving[u];
    // A neighbour settled beyond an edge has no column, and is no moving sample.
    const auto neighbourHas = [&](std::uint32_t i, std::size_t place) {
        return r.room.settled[i] ? true : r.room.settledBeyond[i] ? false : hasColumn(place);
    };
    const bool before = j == 0 ? startHasColumn_ : neighbourHas(j - 1, u - 1);
    const bool after = j + 1 == std::uint32_t(n) || neighbourHas(j + 1, u + 1);
    return columnAt(u) != noColumn && before && after;
}

// The changes stage after stage, each stage's by ascending sample, as the pen takes them: the
// located ones sorted by stage (in the order of their samples within each), merged with those
// of the samples computed in every stage.
void StagePlan::handOnTransitions(const StageRun& run, RunPlan& r) const {
    const int later = run.stages - 1;
    r.room.stageStarts.assign(std::size_t(later) + 2, 0);
    for (const Transition& transition : r.room.transitions)
        ++r.room.stageStarts[transition.stage + 1];
    for (int t = 1; t <= later + 1; ++t)
        r.room.stageStarts[t] += r.room.stageStarts[t - 1];
    if (r.room.everyTransitions.empty()) {
        // Nearly always: each put in its place at once. The room only grows, so that what is
        // there is not filled first.
        if (r.changes.size() < r.room.transitions.size())
            r.changes.resize(r.room.transitions.size());
        for (const Transition& transition : r.room.transitions)
            r.changes[r.room.stageStarts[transition.stage]++] = {transition.sample,
                                                                 transition.column, transition.x};
        r.stageEnds.assign(r.room.stageStarts.begin() + 1, r.room.stageStarts.begin() + later + 1);
        return;
    }
    r.changes.clear();
    r.room.sorted.resize(r.room.transitions.size());
    for (const Transition& transition : r.room.transitions)
        r.room.sorted[r.room.stageStarts[transition.stage]++] = transition;
    // stageStarts[t] is now where stage t ends.
    const auto hand = [&r](const Transition& transition) {
        r.changes.push_back({transition.sample, transition.column, transition.x});
    };
    std::size_t located = 0;
    std::size_t every = 0;
    for (int t = 1; t <= later; ++t) {
        const std::size_t locatedEnd = r.room.stageStarts[t];
        const std::size_t everyEnd = r.room.everyStageEnds[std::size_t(t - 1)];
        while (located < locatedEnd && every < everyEnd) {
            if (r.room.sorted[located].sample < r.room.everyTransitions[every].sample)
                hand(r.room.sorted[located++]);
            else
                hand(r.room.everyTransitions[every++]);
        }
        while (located < locatedEnd)
            hand(r.room.sorted[located++]);
        while (every < everyEnd)
            hand(r.room.everyTransitions[every++]);
        r.stageEnds.push_back(r.changes.size());
    }
}

PLAN_IN_BOTH_FORMS(computeEveryStage)

} // namespace chart
