#pragma once

// How the stages reach the pen with the very pixels of every stage drawn in full, and most of
// their samples never computed. Words used in this plan and nowhere else with another meaning,
// each with the usual term for it in brackets (docs/stage-plan.md has them in a table):
//
//   column [pixel column]
//       the pixel column of the pen's grid a sample's vertex is drawn from (ColumnRule); a vertex
//       outside the pen's bounds has none, and lies beyond an edge or not.
//   run [batch of stages]
//       consecutive stages planned as one on the samples they all have (their numbers of samples
//       differ by a few at most; each stage's further samples are its tail, drawn apart): the
//       first stage in full, each later one as its changes to the stage before; up to
//       stagesPerRun, joined into longer ones where their samples can be swept (stagecurves.cpp).
//   settled [invariant (skipped)]
//       a sample whose column is the same in every stage of a run, as are its neighbours'
//       columns, or that lies beyond one edge throughout, as its neighbours do, or whose lines
//       lie within what the pen has painted already wherever in the run it and its neighbours
//       are: it is computed in the run's first and last stage only, and never handed on again.
//   swept [span-filled]
//       a sample that keeps a column throughout a run and moves one way, by the column rule's
//       sweep step a stage at most (the pen's narrowest row: two columns for the chart's pens),
//       as its neighbours do, moving its way or not at all: the pen paints what its lines
//       paint in every stage from the first and last stage's lines alone
//       (PolylineFamily::sweepAtHeights()) and holds it where the last stage puts it; it counts
//       as settled.
//   moving [changing]
//       a sample of a run that is not settled.
//   located [change point solved for (secant, then bisection)]
//       a moving sample whose one change of column is found, and shown, without the stages
//       around it; the other moving samples are computed in every stage.
//   handed on [sent to the pen]
//       given to the pen (PenFeeder), which draws only the lines at what changed.
//   side by side [in parallel]
//       runs planned on several threads at once (sidebyside.h), each with a RunPlan of its own.
//   wide / baseline form [AVX2 / scalar loops]
//       the two forms of the plan's loops over the samples (widevectors.h): the wide one is
//       taken where the machine has AVX2.
//
// Why it holds. A line between two vertices within the pen's bounds paints the pixels of the two
// grid points it joins, whatever the vertices' exact positions, so a vertex may be handed on at
// any x in its column, provided it and its neighbours have columns; a line whose two ends lie
// beyond the same edge paints nothing, wherever they are; any other line is clipped at its exact
// ends. Which columns a sample takes in a run is known without the samples: the property of the
// Kloss formula written beside klossTorque() bounds T at a slip over the run's critical slips by
// its values in the first and last stage and the peak (torqueBound()); widened by far more than
// any rounding, and mapped by the same order-keeping steps as a sample, that range gives the
// columns it can take. Where it gives one, the sample is settled. Where the pen's painted rows
// (raster/paintedrows.h) cover every line between those columns of a sample and its neighbours,
// it is settled too: the lines drawn at it where its first stage put it, and those of its stages,
// paint only painted pixels. A sample that moves one way, whose range gives no column beyond
// those of its first and last stage, and that moves by the sweep step a stage at most (the bound
// beside klossTorque() on how far T moves between two critical slips), between neighbours that do
// not move the other way, is swept: in every row the lines at it paint from where its first stage's
// line begins to where its last stage's ends (PolylineFamily::sweepAtHeights() says why), so
// the pen paints that and holds the sample at its last stage, where every line drawn at it lies
// within the sweep. A moving sample whose columns in the first and last stage are neighbours
// changes column once; the stage where it does is guessed from a straight line through its two
// ends, or found by halving where that misses, and shown by the same bound applied to the stages
// before and from it. The runs are independent, so they are planned side by side and
// handed on in the order of the stages, which the pen's skipping of lines depends on.
// tests/tst_redrawpicture.cpp and tests/tst_redrawrandom.cpp hold the result to the chart drawn
// one line per segment; tests/tst_stageplan.cpp holds the plan to the samples, without a pen.

#include "chartmath.h"
#include "columnrule.h"
#include "numbers.h"
#include "paintedrows.h"
#include "polylinefamily.h"

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace chart {

// Long enough that most columns hold through a run when stages nearly coincide, short enough that
// most of a run's samples that do change and cannot be swept change column once, which is found
// without the stages around it.
inline constexpr int stagesPerRun = 32;

// A run: its stages' index among the critical slips handed to the plan, how many, and the
// samples each has.
struct StageRun {
    int first = 0;
    int stages = 0;
    int count = 0;     // the samples all its stages have
    int mostCount = 0; // the most any of them has (the plan takes each stage's from its counts)
};

// A stage's samples beyond those its run plans, drawn apart from the run: the x of each from the
// run's last planned sample on, at tailXs[begin] and on.
struct StageTail {
    std::uint32_t stage; // within the run
    std::uint32_t begin;
    std::uint32_t count;
};

using Change = raster::PolylineFamily::Change;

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
    void resize(std::size_t n);
};

// Planning a run takes five steps, each filling a result of its own that the later ones take:
// the run's ends (computeRunBody), the samples settled (settle, with findSweeps), the changes
// located (locateChanges), the other moving samples computed in every stage
// (computeEveryStage), and the changes put in the order the pen takes them (handOnTransitions).
// Each result holds the room its step works in too. They are kept with a slot's RunPlan and keep
// their capacity from run to run, so that each is allocated once per slot however many runs the
// slot plans.

// The run's first stage as the pen takes it: RunPlan's firstXs and firstColumns.
struct FirstStage {
    std::span<const double> xs;
    std::span<const int> columns;
};

// Each sample's torque in the run's first and last stage.
struct RunEnds {
    std::vector<double> firstTorques, lastTorques;
};

// Which samples are settled, and the moving ones the later steps work on.
struct Settling {
    // In one column throughout, swept, or with lines that paint only painted pixels.
    std::vector<unsigned char> settled;
    // The edge a sample lies beyond throughout (-1 left, +1 right, 0 neither), from -1 to n, and
    // whether it is settled there: its neighbours too lie beyond that edge throughout.
    std::vector<signed char> beyond;
    std::vector<unsigned char> settledBeyond;
    std::vector<std::uint32_t> moving;
    // ... that have columns throughout, as do their neighbours
    std::vector<unsigned char> movingInside;

    // The room: the lowest and highest x and column a sample can take through the run, whether
    // it has a column in every stage (from -1 to n), whether it and its neighbours have, and the
    // moving samples' marks.
    std::vector<double> lowXs, highXs;
    std::vector<int> lowColumns, highColumns;
    std::vector<unsigned char> alwaysInside, inside, marked;
    // Sweeping: each sample's x and column in the run's last stage, the way it moves (-1 left,
    // +1 right, 0 not at all) and whether it keeps a column throughout moving one way, from -1
    // (the start) to n, and whether the line to each sample is swept.
    std::vector<double> lastXs;
    std::vector<int> lastColumns;
    std::vector<signed char> directions;
    std::vector<unsigned char> oneWay, innerWay, monotone, lineSwept;
    // ... and the rows of each swept line's first and last stage
    std::vector<raster::PixelPen::RowSpan> firstRows, lastRows;
};

// The moving samples whose one change of column is located, and their changes.
struct Locating {
    std::vector<unsigned char> located;  // by place among the moving samples
    std::vector<Transition> transitions; // by ascending sample
    Guesses guesses;                     // the room
};

// The changes of the moving samples that are not located, computed in every stage.
struct EveryStage {
    std::vector<Transition> transitions; // stage after stage, each ending at its stageEnds
    std::vector<std::size_t> stageEnds;

    // The room: the places among the moving samples of those computed, and a moving sample's
    // place among these, or -1; for each, its sample, whether it and its neighbours have columns
    // throughout, its slip, its x and column in the stage at hand, the column and the edge it was
    // last handed on with, and whether it may have changed in the stage at hand.
    std::vector<std::uint32_t> places;
    std::vector<std::int32_t> placeOf;
    std::vector<std::uint32_t> samples;
    std::vector<unsigned char> inside;
    std::vector<double> slips, xs;
    std::vector<int> columns, representedColumns;
    std::vector<signed char> representedSides;
    std::vector<unsigned char> marked;
};

// The room for putting the changes in the pen's order: where each stage's located changes
// start, and those changes sorted by stage.
struct HandingOn {
    std::vector<std::size_t> stageStarts;
    std::vector<Transition> sorted;
};

// What the steps make on the way to a RunPlan, which the pen does not take.
struct PlanSteps {
    RunEnds ends;
    Settling settling;
    Locating locating;
    EveryStage everyStage;
    HandingOn handingOn;
};

// A run planned for the pen: its first stage in full, and then each later stage in full too
// (wholeStages) or as the changes to the stage before, by ascending sample.
struct RunPlan {
    std::vector<double> firstXs;
    std::vector<int> firstColumns;
    bool wholeStages = false;    // the columns not looked at
    std::vector<double> laterXs; // wholeStages: stage after stage
    std::vector<Change> changes; // otherwise: stage after stage, each ending at its stageEnds
    std::vector<std::size_t> stageEnds;
    // Otherwise also: the lines swept through the run, and the samples whose lines are all
    // swept, placed where the run's last stage puts them; which samples those are.
    std::vector<raster::PolylineFamily::Sweep> sweeps;
    std::vector<Change> placed;
    std::vector<unsigned char> swept;
    // The rows the sweeps paint, where the plan was given the family's SweptRows: worked out
    // here, beside the pen, rather than by it.
    std::vector<raster::PixelPen::RowSpan> sweptRows;
    // The stages' tails, where the stages have more samples than the run.
    std::vector<StageTail> tails;
    std::vector<double> tailXs;
    PlanSteps steps;
    // The run planned as its two halves instead, where they hand the pen fewer changes: then
    // those are the plan, in their order, and the rest of this one is not.
    bool halved = false;
    std::vector<RunPlan> halves;

    // The changes the plan hands the pen.
    std::size_t changesHanded() const {
        return halved ? halves[0].changesHanded() + halves[1].changesHanded() : changes.size();
    }
};

// Plans runs of the stages whose critical slips are `sks`, sampled at `slips`, for a pen whose
// columns follow `rule` and whose start has a column or not, with the lines swept where
// `sweeping` (stageplan.cpp says where that pays), and their rows worked out where `sweptRows`
// is a family's. Where `counts` gives each stage's samples, a stage with more than its run has
// them as its tail. Safe to use from several threads at once, each with a RunPlan of its own.
class StagePlan {
public:
    StagePlan(const raster::ColumnRule& rule, bool startHasColumn, std::span<const double> slips,
              double lambda, std::span<const double> sks, bool wholeStages,
              const raster::PaintedAtHeights& painted = {}, bool sweeping = false,
              raster::PolylineFamily::SweptRows sweptRows = {}, std::span<const int> counts = {})
        : rule_(rule)
        , painted_(painted)
        , sweeping_(sweeping)
        , sweptRows_(sweptRows)
        , counts_(counts)
        , slips_(slips)
        , lambda_(lambda)
        , sks_(sks)
        , wholeStages_(wholeStages)
        , startHasColumn_(startHasColumn) {}

    void computeRun(const StageRun& run, RunPlan& r) const;

    // About the largest step of ln |sk| from a stage to the next at which a sample with a column
    // under `rule` can still be swept: its x then moves half a device pixel less than the rule's
    // sweep step at most.
    static double sweepingLogStep(const raster::ColumnRule& rule, double lambda);

    static constexpr int noColumn = raster::ColumnRule::outside;

private:
    double sampleX(int j, double sk) const {
        return numbers::singlePrecision(plotX(klossTorque(lambda_, slips_[j], sk)));
    }
    void columnsAt(std::span<const double> xs, int* columns) const {
        raster::columnsAtHeights(rule_, xs, nullptr, columns);
    }
    void columnsAt(std::span<const double> xs, const std::uint32_t* samples, int* columns) const {
        raster::columnsAtHeights(rule_, xs, samples, columns);
    }
    // The bodies and their two forms (widevectors.h).
    void computeWholeRun(const StageRun& run, RunPlan& r) const;
    void computeRunBody(const StageRun& run, RunPlan& r, bool wide) const;
    void computeTails(const StageRun& run, RunPlan& r) const;
    void computeRunWide(const StageRun& run, RunPlan& r) const;
    void computeRunBaseline(const StageRun& run, RunPlan& r) const;
    // The steps, each taking what the ones before made. Settling also gives r its sweeps, its
    // placed samples and which are swept; handing on, its changes and stageEnds.
    void settle(const StageRun& run, const RunEnds& ends, FirstStage firstStage, Settling& s,
                RunPlan& r) const;
    void findSweeps(const StageRun& run, const RunEnds& ends, FirstStage firstStage, Settling& s,
                    RunPlan& r) const;
    void locateChanges(const StageRun& run, const RunEnds& ends, const Settling& settling,
                       FirstStage firstStage, Locating& out) const;
    void locateChangesWide(const StageRun& run, const RunEnds& ends, const Settling& settling,
                           FirstStage firstStage, Locating& out) const;
    void locateChangesBaseline(const StageRun& run, const RunEnds& ends, const Settling& settling,
                               FirstStage firstStage, Locating& out) const;
    bool locateByHalving(const double* sk, int later, Guesses& g, std::size_t k) const;
    void computeEveryStage(const StageRun& run, const RunEnds& ends, const Settling& settling,
                           const Locating& locating, FirstStage firstStage, EveryStage& out) const;
    void computeEveryStageWide(const StageRun& run, const RunEnds& ends, const Settling& settling,
                               const Locating& locating, FirstStage firstStage,
                               EveryStage& out) const;
    void computeEveryStageBaseline(const StageRun& run, const RunEnds& ends,
                                   const Settling& settling, const Locating& locating,
                                   FirstStage firstStage, EveryStage& out) const;
    bool keepsColumn(const Settling& settling, const EveryStage& every, int n, std::size_t u) const;
    bool staysBeyond(const Settling& settling, const EveryStage& every, int n, std::size_t u,
                     int edge, const double* xs) const;
    void handOnTransitions(const StageRun& run, const Locating& locating,
                           const EveryStage& everyStage, HandingOn& handing, RunPlan& r) const;

    const raster::ColumnRule rule_;
    const raster::PaintedAtHeights painted_;
    const bool sweeping_; // whether lines are swept
    const raster::PolylineFamily::SweptRows sweptRows_;
    const std::span<const int> counts_;
    const std::span<const double> slips_;
    const double lambda_;
    const std::span<const double> sks_;
    const bool wholeStages_;
    const bool startHasColumn_;
};

// Room for n values in v, which only grows: what it holds already is not filled again, since it
// is written before it is read.
template <typename T> T* room(std::vector<T>& v, std::size_t n) {
    if (v.size() < n)
        v.resize(n);
    return v.data();
}

// Room for n values in v grown as push_back() grows it, by half again at least: assign() alone
// takes room for exactly n, so that the runs of a chart with a sample or a stage more than the
// run before (the linear part of stages moving apart) would each take new memory.
template <typename T> void reserveGrowing(std::vector<T>& v, std::size_t n) {
    if (v.capacity() < n)
        v.reserve(std::max(n, v.capacity() + v.capacity() / 2));
}

// v holding n copies of value, in room grown by reserveGrowing().
template <typename T> void refill(std::vector<T>& v, std::size_t n, std::type_identity_t<T> value) {
    reserveGrowing(v, n);
    v.assign(n, value);
}

} // namespace chart
