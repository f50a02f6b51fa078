#include "stageplan.h"

// The moving samples whose one change of column in a run is found without the stages around it.

#include "marks.h"
#include "plannedx.h"
#include "vectorstate.h"
#include "widevectors.h"

#include <algorithm>
#include <cmath>

namespace chart {

IN_BOTH_FORMS void StagePlan::locateChanges(const StageRun& run, const RunEnds& ends,
                                            const Settling& settling, FirstStage firstStage,
                                            Locating& out) const {
    const double* sk = sks_.data() + run.first;
    const int later = run.stages - 1;
    const std::size_t moving = settling.moving.size();
    out.transitions.clear();
    refill(out.located, moving, 0);
    Guesses& g = out.guesses;
    g.place.clear();
    const SlipBox wholeRun = SlipBox::spanning(0, 0, sk[0], sk[later]);
    for (std::size_t u = 0; u < moving; ++u) {
        if (settling.movingInside[u] && !wholeRun.atSlip(slips_[settling.moving[u]]).peakWithin())
            g.place.push_back(std::uint32_t(u));
    }
    const std::size_t count = g.place.size();
    if (count == 0)
        return;
    g.resize(count);
    raster::clearWideVectorState();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t j = settling.moving[g.place[k]];
        g.sample[k] = j;
        g.slip[k] = slips_[j];
        g.firstTorque[k] = ends.firstTorques[j];
        g.lastTorque[k] = ends.lastTorques[j];
        g.firstColumn[k] = firstStage.columns[j];
        g.firstX[k] = firstStage.xs[j];
        g.lastX[k] = numbers::singlePrecision(plotX(ends.lastTorques[j]));
    }
    const std::uint32_t* samples = g.sample.data();
    columnsAt(g.lastX, samples, g.lastColumn.data());
    // The guess: the first stage at or past the edge between the two columns.
    for (std::size_t k = 0; k < count; ++k) {
        const double edge = rule_.columnStart(std::max(g.firstColumn[k], g.lastColumn[k]));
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
        columnsAt(g.rangeX[e], samples, g.rangeColumn[e].data());
    for (std::size_t k = 0; k < count; ++k) {
        const int from = g.firstColumn[k];
        const int to = g.lastColumn[k];
        const bool shown = std::abs(to - from) == 1 &&
                           ((g.rangeColumn[0][k] == from && g.rangeColumn[1][k] == from &&
                             g.rangeColumn[2][k] == to && g.rangeColumn[3][k] == to) ||
                            locateByHalving(sk, later, g, k));
        if (!shown)
            continue;
        out.located[g.place[k]] = 1;
        out.transitions.push_back({std::uint32_t(g.at[k]), samples[k],
                                   numbers::singlePrecision(plotX(g.atTorque[k])), to});
    }
}

// Where the guess misses (through a long run x is far from a straight line in the stage), the
// stage is found by halving, as the first whose column is the last stage's, and then shown as a
// guess is.
bool StagePlan::locateByHalving(const double* sk, int later, Guesses& g, std::size_t k) const {
    const std::uint32_t j = g.sample[k];
    const auto column = [&](double x) { return rule_.column(rule_.heightGrid[j], x); };
    const int from = g.firstColumn[k];
    const int to = g.lastColumn[k];
    int low = 1;
    int high = later;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (column(sampleX(int(j), sk[middle])) == to)
            high = middle;
        else
            low = middle + 1;
    }
    const double before = klossTorque(lambda_, g.slip[k], sk[low - 1]);
    const double at = klossTorque(lambda_, g.slip[k], sk[low]);
    const SlipBox box = SlipBox::spanning(0, 0, sk[0], sk[later]).atSlip(g.slip[k]);
    const double peak = peakTorque(lambda_, sk[0]);
    const XRange beforeXs = plotted(torqueBound(box, peak, g.firstTorque[k], before));
    const XRange fromXs = plotted(torqueBound(box, peak, at, g.lastTorque[k]));
    if (column(beforeXs.low) != from || column(beforeXs.high) != from || column(fromXs.low) != to ||
        column(fromXs.high) != to)
        return false;
    g.at[k] = low;
    g.atTorque[k] = at;
    return true;
}

PLAN_IN_BOTH_FORMS(locateChanges,
                   (const StageRun& run, const RunEnds& ends, const Settling& settling,
                    FirstStage firstStage, Locating& out),
                   (run, ends, settling, firstStage, out))

} // namespace chart
