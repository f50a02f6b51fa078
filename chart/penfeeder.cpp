#include "penfeeder.h"

#include "marks.h"

namespace chart {

using raster::forEachMarked;
using raster::markRoom;
using raster::PolylineFamily;

void PenFeeder::handOn(const RunPlan& r) {
    if (r.halved) {
        handOn(r.halves[0]);
        handOn(r.halves[1]);
        return;
    }
    const int n = int(r.firstXs.size());
    if (r.wholeStages) {
        curves_.addAtHeights(r.firstXs);
        const std::size_t stages = r.laterXs.size() / std::size_t(n);
        for (std::size_t t = 0; t < stages; ++t)
            curves_.addAtHeights({r.laterXs.data() + t * n, std::size_t(n)});
        count_ = -1; // the columns were not looked at
        drawTails(r);
        return;
    }
    sides_.resize(std::size_t(n) + 2);
    signed char* side = sides_.data() + 1; // what each sample is now beyond, -1 to n
    for (int j = 0; j < n; ++j)
        side[j] = static_cast<signed char>(rule_.beyond(r.firstXs[j]));
    side[-1] = 0;
    side[n] = n > 0 ? side[n - 1] : 0;
    if (count_ == n) {
        sweep(r);
        // A vertex is given again where its column changed, or where it or a neighbour has
        // none; most keep theirs, so those are marked first, without branches.
        const int* columns = r.firstColumns.data();
        hasColumn_.resize(std::size_t(n) + 2);
        unsigned char* has = hasColumn_.data() + 1;
        has[-1] = startHasColumn_;
        has[n] = true;
        for (int j = 0; j < n; ++j)
            has[j] = columns[j] != PolylineFamily::noColumn;
        refill(marked_, markRoom(std::size_t(n)), 0);
        unsigned char* marked = marked_.data();
        const int* given = columns_.data();
        // Left as it is, too, where it and its neighbours lie beyond one edge, as given and
        // now: the lines at it paint nothing either way.
        signed char* held = heldSides_.data() + 1;
        held[n] = held[n - 1];
        // A swept vertex is where the run's last stage puts it already.
        const unsigned char* swept = r.swept.data();
        for (int j = 0; j < n; ++j)
            marked[j] =
                ((has[j - 1] & has[j] & has[j + 1] & (columns[j] == given[j])) |
                 ((side[j] != 0) & (side[j - 1] == side[j]) & (side[j + 1] == side[j]) &
                  (held[j - 1] == side[j]) & (held[j] == side[j]) & (held[j + 1] == side[j])) |
                 swept[j]) ^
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
        sweep(r);
    }
    signed char* held = heldSides_.data() + 1;
    std::size_t begin = 0;
    for (const std::size_t end : r.stageEnds) {
        curves_.changeAtHeights({r.changes.data() + begin, end - begin});
        for (std::size_t c = begin; c < end; ++c) {
            const Change& change = r.changes[c];
            columns_[change.index] = change.column;
            held[change.index] = static_cast<signed char>(rule_.beyond(change.x));
        }
        begin = end;
    }
    drawTails(r);
}

// Each stage's samples beyond the run's, from the run's last one: apart from the family, which
// holds the run's samples only; all in one colour, so in any order.
void PenFeeder::drawTails(const RunPlan& r) {
    const std::size_t last = r.firstXs.size() - 1;
    for (const StageTail& tail : r.tails)
        curves_.drawApart({r.tailXs.data() + tail.begin, tail.count}, last);
}

// The run's swept lines painted, and its swept vertices placed where its last stage puts them,
// before any of its stages is drawn: every line drawn at them from then on is swept.
void PenFeeder::sweep(const RunPlan& r) {
    if (r.sweeps.empty() && r.placed.empty())
        return;
    if (r.sweptRows.empty())
        curves_.sweepAtHeights(r.sweeps);
    else
        curves_.fillSwept(r.sweptRows);
    curves_.placeAtHeights(r.placed);
    signed char* held = heldSides_.data() + 1;
    for (const Change& change : r.placed) {
        columns_[change.index] = change.column;
        held[change.index] = 0;
    }
}

} // namespace chart
