#pragma once

#include "stageplan.h"

#include <QPointF>

#include <vector>

namespace chart {

// Feeds the pen the planned stages, in the order of the stages: a run's first stage as the
// changes to what the pen holds (every vertex where it follows a stage of another length), then
// each later stage's changes. It keeps what each vertex was last given, its column and the edge it
// lies beyond, for telling which a run's first stage leaves as they are.
class PenFeeder {
public:
    explicit PenFeeder(raster::PolylineFamily& curves)
        : curves_(curves)
        , startHasColumn_(curves.startHasColumn())
        , rule_(curves.columnRule()) {}

    // A stage within the pixel column of T = 0, as the line straight down to its last point.
    void oneColumn(QPointF last) {
        curves_.add({&last, 1});
        count_ = -1;
    }

    void handOn(const RunPlan& r);

private:
    void sweep(const RunPlan& r);
    void drawTails(const RunPlan& r);

    raster::PolylineFamily& curves_;
    const bool startHasColumn_;
    const raster::ColumnRule rule_;
    int count_ = -1; // samples of the last stage given at the heights, -1 for none
    std::vector<int> columns_;
    // The edge each vertex given lies beyond, from -1 to n as sides_ is for the first stage of a
    // run; the start lies beyond none.
    std::vector<signed char> heldSides_, sides_;
    std::vector<Change> changes_;
    std::vector<unsigned char> hasColumn_, marked_;
};

} // namespace chart
