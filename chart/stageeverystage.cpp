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

IN_BOTH_FORMS void StagePlan::computeEveryStage(const StageRun& run, const RunEnds& ends,
                                                const Settling& settling, const Locating& locating,
                                                FirstStage firstStage, EveryStage& out) const {
    const std::size_t moving = settling.moving.size();
    const int n = run.count;
    const double* sk = sks_.data() + run.first;
    const int later = run.stages - 1;
    out.transitions.clear();
    out.stageEnds.clear();
    out.places.clear();
    out.placeOf.resize(moving);
    for (std::size_t u = 0; u < moving; ++u) {
        out.placeOf[u] = locating.located[u] ? -1 : std::int32_t(out.places.size());
        if (!locating.located[u])
            out.places.push_back(std::uint32_t(u));
    }
    const std::size_t count = out.places.size();
    if (count == 0) {
        refill(out.stageEnds, std::size_t(later), 0);
        return;
    }
    raster::clearWideVectorState();
    // Gathered, so that the loops over them are vector code.
    out.samples.resize(count);
    out.slips.resize(count);
    std::uint32_t* samples = out.samples.data();
    for (std::size_t f = 0; f < count; ++f) {
        samples[f] = settling.moving[out.places[f]];
        out.slips[f] = slips_[samples[f]];
    }
    // One stage at a time, so that the room is that of one stage however long the run.
    double* xs = room(out.xs, count);
    int* columns = room(out.columns, count);
    const auto computeStage = [&](int t) {
        if (t < later) {
            const double* s = out.slips.data();
            const double stageSk = sk[t];
            for (std::size_t f = 0; f < count; ++f)
                xs[f] = numbers::singlePrecision(plotX(klossTorque(lambda_, s[f], stageSk)));
        } else {
            for (std::size_t f = 0; f < count; ++f)
                xs[f] = numbers::singlePrecision(plotX(ends.lastTorques[samples[f]]));
        }
        columnsAt({xs, count}, samples, columns);
    };

    // Such a vertex keeps the x it was last given while its column stays and it and its
    // neighbours have columns. Most of them keep their column from stage to stage, so the ones
    // that may not are marked first, without branches, and only those looked at, in their order.
    out.representedColumns.resize(count);
    out.inside.resize(count);
    int* represented = out.representedColumns.data();
    unsigned char* inside = out.inside.data();
    for (std::size_t f = 0; f < count; ++f) {
        represented[f] = firstStage.columns[samples[f]];
        inside[f] = settling.movingInside[out.places[f]];
    }
    // A vertex beyond an edge keeps the x it was last given, too, while that lies beyond the
    // same edge and so do its neighbours: the lines at it paint nothing. So the edge each was
    // last given beyond is kept; the one it lies beyond in a stage is looked at only for the
    // marked ones, which those beyond an edge always are (they have no column).
    out.representedSides.resize(count);
    signed char* representedSide = out.representedSides.data();
    for (std::size_t f = 0; f < count; ++f)
        representedSide[f] = static_cast<signed char>(rule_.beyond(firstStage.xs[samples[f]]));
    refill(out.marked, markRoom(count), 0);
    unsigned char* marked = out.marked.data();
    for (int t = 1; t <= later; ++t) {
        computeStage(t);
        for (std::size_t f = 0; f < count; ++f)
            marked[f] = (columns[f] != represented[f]) | (inside[f] ^ 1);
        // The pointers go in as copies: a local whose address is taken could be changed by the
        // stores of the marks, as far as the compiler can tell, and the loops above would not
        // stay vector code.
        forEachMarked(marked, count,
                      [&settling, &out, n, t, xs, columns, samples, represented, inside,
                       representedSide, this](std::size_t f) {
                          const int column = columns[f];
                          if (column == represented[f] &&
                              (inside[f] || keepsColumn(settling, out, n, out.places[f])))
                              return;
                          const int side = rule_.beyond(xs[f]);
                          if (side != 0 && representedSide[f] == side &&
                              staysBeyond(settling, out, n, out.places[f], side, xs))
                              return;
                          out.transitions.push_back({std::uint32_t(t), samples[f], xs[f], column});
                          represented[f] = column;
                          representedSide[f] = static_cast<signed char>(side);
                      });
        out.stageEnds.push_back(out.transitions.size());
    }
}

// Whether both neighbours of moving sample u lie beyond `edge` in the stage whose x are `xs` for
// the samples computed in every stage. Those are given again wherever they would not keep what
// they were given, so what the pen has for them lies beyond the same edge as what they are.
bool StagePlan::staysBeyond(const Settling& settling, const EveryStage& every, int n, std::size_t u,
                            int edge, const double* xs) const {
    const std::uint32_t j = settling.moving[u];
    const auto beyondEdge = [&](std::uint32_t i, std::size_t place) {
        if (settling.settled[i])
            return false;
        if (settling.settledBeyond[i])
            return settling.beyond[i + 1] == edge;
        return every.placeOf[place] >= 0 && rule_.beyond(xs[every.placeOf[place]]) == edge;
    };
    const bool before = j > 0 && beyondEdge(j - 1, u - 1); // the start lies beyond none
    const bool after = j + 1 == std::uint32_t(n) || beyondEdge(j + 1, u + 1);
    return before && after;
}

// Whether moving sample u, at the same column as before, has a column in the stage whose columns
// the samples computed in every stage have now, and so have its neighbours. A moving neighbour
// whose one change was located has a column in every stage.
bool StagePlan::keepsColumn(const Settling& settling, const EveryStage& every, int n,
                            std::size_t u) const {
    const auto columnAt = [&](std::size_t place) {
        return every.columns[std::size_t(every.placeOf[place])];
    };
    const auto hasColumn = [&](std::size_t neighbour) {
        return every.placeOf[neighbour] < 0 || columnAt(neighbour) != noColumn;
    };
    const std::uint32_t j = settling.moving[u];
    // A neighbour settled beyond an edge has no column, and is no moving sample.
    const auto neighbourHas = [&](std::uint32_t i, std::size_t place) {
        return settling.settled[i] ? true : settling.settledBeyond[i] ? false : hasColumn(place);
    };
    const bool before = j == 0 ? startHasColumn_ : neighbourHas(j - 1, u - 1);
    const bool after = j + 1 == std::uint32_t(n) || neighbourHas(j + 1, u + 1);
    return columnAt(u) != noColumn && before && after;
}

// The changes stage after stage, each stage's by ascending sample, as the pen takes them: the
// located ones sorted by stage (in the order of their samples within each), merged with those
// of the samples computed in every stage.
void StagePlan::handOnTransitions(const StageRun& run, const Locating& locating,
                                  const EveryStage& everyStage, HandingOn& handing,
                                  RunPlan& r) const {
    const int later = run.stages - 1;
    refill(handing.stageStarts, std::size_t(later) + 2, 0);
    for (const Transition& transition : locating.transitions)
        ++handing.stageStarts[transition.stage + 1];
    for (int t = 1; t <= later + 1; ++t)
        handing.stageStarts[t] += handing.stageStarts[t - 1];
    if (everyStage.transitions.empty()) {
        // Nearly always: each put in its place at once. The room only grows, so that what is
        // there is not filled first.
        if (r.changes.size() < locating.transitions.size())
            r.changes.resize(locating.transitions.size());
        for (const Transition& transition : locating.transitions)
            r.changes[handing.stageStarts[transition.stage]++] = {transition.sample,
                                                                  transition.column, transition.x};
        reserveGrowing(r.stageEnds, std::size_t(later));
        r.stageEnds.assign(handing.stageStarts.begin() + 1,
                           handing.stageStarts.begin() + later + 1);
        return;
    }
    r.changes.clear();
    handing.sorted.resize(locating.transitions.size());
    for (const Transition& transition : locating.transitions)
        handing.sorted[handing.stageStarts[transition.stage]++] = transition;
    // stageStarts[t] is now where stage t ends.
    const auto hand = [&r](const Transition& transition) {
        r.changes.push_back({transition.sample, transition.column, transition.x});
    };
    std::size_t located = 0;
    std::size_t every = 0;
    for (int t = 1; t <= later; ++t) {
        const std::size_t locatedEnd = handing.stageStarts[t];
        const std::size_t everyEnd = everyStage.stageEnds[std::size_t(t - 1)];
        while (located < locatedEnd && every < everyEnd) {
            if (handing.sorted[located].sample < everyStage.transitions[every].sample)
                hand(handing.sorted[located++]);
            else
                hand(everyStage.transitions[every++]);
        }
        while (located < locatedEnd)
            hand(handing.sorted[located++]);
        while (every < everyEnd)
            hand(everyStage.transitions[every++]);
        r.stageEnds.push_back(r.changes.size());
    }
}

PLAN_IN_BOTH_FORMS(computeEveryStage,
                   (const StageRun& run, const RunEnds& ends, const Settling& settling,
                    const Locating& locating, FirstStage firstStage, EveryStage& out),
                   (run, ends, settling, locating, firstStage, out))

} // namespace chart
