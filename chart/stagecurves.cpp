#include "stagecurves.h"

#include "chartcolours.h"
#include "penfeeder.h"
#include "plotpoint.h"
#include "sidebyside.h"
#include "stageplan.h"
#include "vectorstate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

// The stages sorted into those within the pixel column of T = 0 and runs, the runs planned side by
// side (stageplan.h says how, and why the pixels are those of every stage drawn in full) and fed
// to the pen in the order of the stages.

namespace chart {

namespace {

// A chart of fewer stages is drawn fastest stage by stage.
constexpr std::size_t fewStages = 64;

// Stages whose sample counts differ by up to this many are planned as one run, the samples they
// all have by the run's plan and each stage's further ones drawn apart as its tail: in the linear
// part of stages moving apart a stage has a sample more every few stages, and runs of equal counts
// were too short to sweep (BM_RedrawHard/32767/4/0.1/1.0001/2/1).
constexpr int tailSamples = 8;
// Runs planned as one job, so that threads meet seldom.
constexpr int runsPerJob = 8;
// Stages looked at as one job before any is planned.
constexpr int stagesPerPlanJob = 2048;
// Side by side only where there is enough to share: starting threads costs more than a chart of
// a few stages takes.
constexpr int jobsWorthThreads = 4;
// The most jobs whose results are held at once, whatever the number of cores: a job's results
// and working room take megabytes, so that two slots for each of fifteen cores held more than the
// rest of the program (tst_memory's largest chart).
constexpr int maxResultSlots = 4;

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

// A stage within the pixel column of T = 0, handed to the pen as its last point.
struct OneColumnStage {
    QPointF last;
};

// What is handed to the pen, in the order of the stages.
using Item = std::variant<OneColumnStage, StageRun>;

// Whether the stages of `run` and of `next` after it may be planned as one run: their numbers of
// samples differ by `spread` at most.
bool samplesWithin(const StageRun& run, const StageRun& next, int spread) {
    return std::max(run.mostCount, next.mostCount) - std::min(run.count, next.count) <= spread;
}

// `run` with the stages of `next` after it.
void takeOn(StageRun& run, const StageRun& next) {
    run.stages += next.stages;
    run.count = std::min(run.count, next.count);
    run.mostCount = std::max(run.mostCount, next.mostCount);
}

// Runs joined up to this many stages where their samples may be swept: a
// swept sample costs the same whatever the length of its run, and is swept the more often the
// longer the run (BM_RedrawQ/32767/1.0001, BM_RedrawHard/32767/4/0.1/1.0001 and
// /3.6/1e-5/1.0005); twice as long made BM_RedrawHard/32767/4/0.1/1.0001/0 slower again.
constexpr int stagesPerSweepingRun = 16 * stagesPerRun;

// Consecutive runs of the same samples joined, up to `stages` stages a run, where every stage's
// critical slip is within a factor of e^logStep of the one before, so that its samples may be
// swept: elsewhere they move several columns a stage, and a long run only holds more changes.
std::vector<Item> joinedRuns(const std::vector<Item>& items, std::span<const double> sks,
                             int stages, double logStep, int spread) {
    const double least = std::exp(-logStep);
    const double most = std::exp(logStep);
    // largeSteps[k]: how many of the steps into critical slips 1 to k - 1 are too large.
    std::vector<int> largeSteps(sks.size() + 1, 0);
    for (std::size_t k = 1; k < sks.size(); ++k) {
        const double ratio = sks[k] / sks[k - 1];
        largeSteps[k + 1] = largeSteps[k] + !(ratio >= least && ratio <= most);
    }
    std::vector<Item> joined;
    joined.reserve(items.size());
    for (const Item& item : items) {
        const StageRun* run = std::get_if<StageRun>(&item);
        StageRun* last = joined.empty() ? nullptr : std::get_if<StageRun>(&joined.back());
        if (run && last && samplesWithin(*last, *run, spread) &&
            last->first + last->stages == run->first && last->stages + run->stages <= stages &&
            largeSteps[std::size_t(run->first + run->stages)] ==
                largeSteps[std::size_t(last->first + 1)])
            takeOn(*last, *run);
        else
            joined.push_back(item);
    }
    return joined;
}

} // namespace

void drawStageCurves(toolkit::Canvas& canvas, const StageFamily& family, bool onlyLinear) {
    raster::clearWideVectorState();
    // Every stage is sampled at the same slips, so its samples lie at the same heights.
    std::array<double, samplesPerStage> slips;
    std::array<double, samplesPerStage> heights;
    for (int j = 1; j <= samplesPerStage; ++j) {
        slips[j - 1] = sampleSlip(j);
        heights[j - 1] = numbers::singlePrecision(plotY(slips[j - 1]));
    }
    raster::PolylineFamily curves(canvas, synchronousPoint, colour::black, heights);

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
            stage.oneColumn = torques && curves.drawnInColumnOfStart(
                                             numbers::singlePrecision(plotX(torques->low)),
                                             numbers::singlePrecision(plotX(torques->high)));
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
    const auto handed = [](const Stage& stage, double& handedSk, int& handedCount) {
        if (stage.count == 0 || (stage.sk == handedSk && stage.count == handedCount))
            return false;
        handedSk = stage.sk;
        handedCount = stage.count;
        return true;
    };
    std::size_t curveStages = 0;
    {
        double handedSk = 0;
        int handedCount = 0;
        for (const Stage& stage : stages)
            curveStages += handed(stage, handedSk, handedCount) && !stage.oneColumn;
    }
    const bool wholeStages = curveStages < fewStages;
    const int spread = wholeStages ? 0 : tailSamples;
    std::vector<double> sks;
    std::vector<int> counts;
    std::vector<Item> items;
    double handedSk = 0;
    int handedCount = 0;
    for (const Stage& stage : stages) {
        if (!handed(stage, handedSk, handedCount))
            continue;
        if (stage.oneColumn) {
            items.push_back(OneColumnStage{stage.last});
            continue;
        }
        const StageRun alone{int(sks.size()), 1, stage.count, stage.count};
        StageRun* last = items.empty() ? nullptr : std::get_if<StageRun>(&items.back());
        if (last && last->stages < stagesPerRun && samplesWithin(*last, alone, spread))
            takeOn(*last, alone);
        else
            items.push_back(alone);
        sks.push_back(stage.sk);
        counts.push_back(stage.count);
    }

    if (!wholeStages)
        items = joinedRuns(items, sks, stagesPerSweepingRun,
                           StagePlan::sweepingLogStep(curves.columnRule(), family.lambda), spread);
    const StagePlan plan(curves.columnRule(), curves.startHasColumn(), slips, family.lambda, sks,
                         wholeStages,
                         wholeStages ? raster::PaintedAtHeights{} : curves.keepPainted(),
                         !wholeStages, curves.sweptRows(), counts);
    PenFeeder feeder(curves);
    // Each job up to runsPerJob runs, and up to as many stages as that many runs of the usual
    // length: joined runs make fewer jobs, not longer ones, so that the pen waits no longer for
    // the first and the threads share the rest as evenly.
    std::vector<std::size_t> jobStarts;
    int jobStages = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const StageRun* run = std::get_if<StageRun>(&items[i]);
        const int runStages = run ? run->stages : 1;
        if (jobStarts.empty() || i - jobStarts.back() == runsPerJob ||
            jobStages + runStages > runsPerJob * stagesPerRun) {
            jobStarts.push_back(i);
            jobStages = 0;
        }
        jobStages += runStages;
    }
    jobStarts.push_back(items.size());
    const int jobs = int(jobStarts.size()) - 1;
    const int threads =
        !wholeStages && jobs >= jobsWorthThreads ? std::min(availableCores(), maxResultSlots) : 1;
    const int slotCount = std::min(2 * threads, maxResultSlots);
    std::vector<std::array<RunPlan, runsPerJob>> results(std::size_t(std::min(slotCount, jobs)));
    const auto itemsOf = [&](int job) {
        return std::pair(jobStarts[std::size_t(job)], jobStarts[std::size_t(job) + 1]);
    };
    computeSideBySide(
        jobs, threads, slotCount,
        [&](int job, int slot) {
            const auto [first, end] = itemsOf(job);
            for (std::size_t i = first; i < end; ++i)
                if (const StageRun* run = std::get_if<StageRun>(&items[i]))
                    plan.computeRun(*run, results[slot][i - first]);
        },
        [&](int job, int slot) {
            const auto [first, end] = itemsOf(job);
            for (std::size_t i = first; i < end; ++i) {
                if (const OneColumnStage* stage = std::get_if<OneColumnStage>(&items[i]))
                    feeder.oneColumn(stage->last);
                else
                    feeder.handOn(results[slot][i - first]);
            }
        });
    canvas.setPenPosition(synchronousPoint);
}

} // namespace chart
