#include "polylinefamily.h"

#include "columnrule.h"
#include "marks.h"
#include "vectorstate.h"

#include <algorithm>
#include <array>

namespace raster {

PolylineFamily::PolylineFamily(DrawingSurface& surface, QPointF start, const QColor& colour,
                               std::span<const double> heights)
    : surface_(surface)
    , drawing_(surface.beginDeviceDrawing())
    , colour_(colour.rgb())
    , xFactor_(drawing_.scale().xFactor())
    , startDevice_(drawing_.scale().toDevice(start))
    , heights_(heights) {
    // A family at the heights is the stage curves: thousands of short lines, each moved vertex
    // two of them.
    if (!heights.empty())
        drawing_.prepareShortLines();
    const QRectF& bounds = drawing_.bounds();
    atHeights_.resize(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const QPointF device = drawing_.scale().toDevice({0, heights[i]});
        const bool inside = device.y() >= bounds.top() && device.y() <= bounds.bottom();
        atHeights_.set(i, 0, device.y(), inside ? 0 : outside,
                       inside ? drawing_.pen().snap(device.y()) : 0);
    }
}

void PolylineFamily::Vertices::resize(std::size_t n) {
    x.resize(n);
    y.resize(n);
    gridX.resize(n);
    gridY.resize(n);
}

void PolylineFamily::Vertices::set(std::size_t i, double deviceX, double deviceY, int gx, int gy) {
    x[i] = deviceX;
    y[i] = deviceY;
    gridX[i] = gx;
    gridY[i] = gy;
}

void PolylineFamily::place(std::size_t i, QPointF device) {
    if (drawing_.within(device)) {
        const QPoint grid = drawing_.pen().snap(device);
        current_.set(i, device.x(), device.y(), grid.x(), grid.y());
    } else {
        current_.set(i, device.x(), device.y(), outside, 0);
    }
}

void PolylineFamily::begin(std::size_t points) {
    current_.resize(points + 1);
    place(0, startDevice_);
    run_.clear();
    lastMatch_ = previous_.size() > 0 ? 3 : 0; // the start is always the same
}

// Line i runs from vertex i - 1 to vertex i. Inside the bounds it is drawn between grid points
// and is the same as the previous polyline's when those are; otherwise it is clipped first and
// is the same only when both device positions are. Lines with both ends inside are gathered into
// one reduced polyline.
inline void PolylineFamily::lineTo(std::size_t i, unsigned match) {
    const bool same = (lastMatch_ & match) != 0;
    lastMatch_ = match;
    if (same) {
        if (!run_.empty())
            flush();
    } else {
        drawLine(i);
    }
}

void PolylineFamily::drawLine(const Vertices& vertices, std::size_t i) {
    if (vertices.inside(i - 1) && vertices.inside(i)) {
        if (run_.empty()) {
            run_.add(vertices.grid(i - 1));
            runFirstPainted_ = knowsPainted_ && painted(i - 1);
        }
        run_.add(vertices.grid(i));
        runLastVertex_ = i;
    } else {
        flush();
        // Clipped between the same grid points as the clipped line before, it paints what that
        // line painted in the family's one colour already. Curves that run far past the canvas
        // give such a line, nearly the same, from the start in every stage.
        const std::optional<DeviceDrawing::GridLine> ends =
            drawing_.clippedToGrid(vertices.device(i - 1), vertices.device(i));
        if (!ends || ends == lastClipped_)
            return;
        drawing_.stroke(*ends, colour_);
        lastClipped_ = ends;
    }
}

void PolylineFamily::end(bool atHeights) {
    flush();
    std::swap(previous_, current_);
    previousAtHeights_ = atHeights;
}

void PolylineFamily::add(std::span<const QPointF> points) {
    if (points.empty())
        return;
    begin(points.size());
    const std::size_t common = std::min(points.size() + 1, previous_.size());
    for (std::size_t i = 1; i <= points.size(); ++i) {
        place(i, drawing_.scale().toDevice(points[i - 1]));
        unsigned match = 0;
        if (i < common) {
            const bool sameGrid = current_.inside(i) && current_.gridX[i] == previous_.gridX[i] &&
                                  current_.gridY[i] == previous_.gridY[i];
            const bool sameDevice =
                current_.x[i] == previous_.x[i] && current_.y[i] == previous_.y[i];
            match = unsigned(sameGrid) | unsigned(sameDevice) << 1;
        }
        lineTo(i, match);
    }
    lastPoint_ = points.back();
    end(false);
}

// The same as add(), with the heights' part of mapping and comparing already done: in the same
// place in the sequence, two polylines at the heights are at the same height.
void PolylineFamily::addAtHeights(std::span<const double> xs) {
    const std::size_t n = std::min(xs.size(), atHeights_.size());
    if (n == 0)
        return;
    begin(n);
    const std::size_t common = previousAtHeights_ ? std::min(n + 1, previous_.size()) : 0;
    std::copy_n(atHeights_.y.begin(), n, current_.y.begin() + 1);
    std::copy_n(atHeights_.gridY.begin(), n, current_.gridY.begin() + 1);
    // First every vertex (its grid column as columnsAtHeights() gives it), then how it matches
    // the vertex in the same place before, then which lines differ, in loops without branches;
    // then only those lines, few when the polylines nearly coincide.
    double* x = current_.x.data();
    int* gx = current_.gridX.data();
    const double xFactor = xFactor_;
    for (std::size_t i = 1; i <= n; ++i)
        x[i] = xs[i - 1] * xFactor;
    columnsAtHeights(xs.first(n), gx + 1);
    matches_.resize(n + 1);
    unsigned char* match = matches_.data();
    match[0] = static_cast<unsigned char>(lastMatch_);
    const double* x0 = previous_.x.data();
    const int* gx0 = previous_.gridX.data();
    const std::size_t compared = std::max<std::size_t>(common, 1);
    for (std::size_t i = 1; i < compared; ++i)
        match[i] = static_cast<unsigned char>(((gx[i] == gx0[i]) & (gx[i] != outside)) |
                                              (x[i] == x0[i]) << 1);
    std::fill(match + compared, match + n + 1, 0);
    differing_.assign(markRoom(n), 0);
    unsigned char* differing = differing_.data();
    for (std::size_t i = 1; i <= n; ++i)
        differing[i - 1] = (match[i - 1] & match[i]) == 0;
    std::size_t lastDrawn = 0; // lines count from 1
    forEachMarked(differing, n, [this, &lastDrawn](std::size_t k) {
        const std::size_t line = k + 1;
        if (lastDrawn != 0 && line != lastDrawn + 1)
            flush();
        drawLine(line);
        lastDrawn = line;
    });
    lastPoint_ = QPointF(xs[n - 1], heights_[n - 1]);
    end(true);
}

void PolylineFamily::columnsAtHeights(std::span<const double> xs, int* columns) const {
    raster::columnsAtHeights(columnRule(), xs, nullptr, columns);
}

ColumnRule PolylineFamily::columnRule() const {
    return {xFactor_,
            drawing_.bounds().left(),
            drawing_.bounds().right(),
            drawing_.pen().snapOffset(),
            atHeights_.gridX.data(),
            drawing_.pen().narrowestRow(),
            drawing_.pen().narrowestInnerRow()};
}

PaintedAtHeights PolylineFamily::keepPainted() {
    if (!painted_) {
        painted_.emplace(drawing_.imageHeight());
        drawing_.keepPainted(*painted_);
    }
    const QPoint start = drawing_.pen().snap(startDevice_);
    return {&*painted_, atHeights_.gridY.data(),      start.y(),
            start.x(),  drawing_.pen().reachBefore(), drawing_.pen().reachAfter()};
}

bool PolylineFamily::drawnInColumnOfStart(double left, double right) const {
    const QPointF leftEnd(left * xFactor_, startDevice_.y());
    const QPointF rightEnd(right * xFactor_, startDevice_.y());
    if (!drawing_.within(startDevice_) || !drawing_.within(leftEnd) || !drawing_.within(rightEnd))
        return false;
    const int column = drawing_.pen().snap(startDevice_.x());
    return drawing_.pen().snap(leftEnd.x()) == column &&
           drawing_.pen().snap(rightEnd.x()) == column;
}

// The polyline before is changed in place. A vertex left as it was matches its old place at the
// same device position, and at the same grid point when it has one; a line between two such
// vertices is the polyline before's and is not drawn, so only the lines at a changed vertex are
// looked at, by the rule of addAtHeights().
void PolylineFamily::changeAtHeights(std::span<const Change> changes) {
    if (changes.empty())
        return;
    Vertices& v = previous_;
    const std::size_t n = v.size() - 1;
    run_.clear();
    changedMatch_.resize(changes.size());
    if (changedIn_.size() < v.size() || ++changeCall_ == 0) {
        changedIn_.assign(v.size(), 0);
        changeCall_ = 1;
    }
    knowsPainted_ = true;
    for (std::size_t c = 0; c < changes.size(); ++c) {
        const std::size_t i = changes[c].index + 1;
        changedIn_[i] = changeCall_;
        const double deviceX = changes[c].x * xFactor_;
        const int grid = changes[c].column;
        const bool inside = grid != outside;
        changedMatch_[c] = unsigned((grid == v.gridX[i]) & inside) | unsigned(deviceX == v.x[i])
                                                                         << 1;
        v.x[i] = deviceX;
        v.gridX[i] = grid;
    }
    const auto unchangedMatch = [&](std::size_t i) {
        return i == 0 ? 3u : unsigned(v.inside(i)) | unsigned(v.x[i] == v.x[i]) << 1;
    };
    std::size_t lastDrawn = 0; // lines count from 1
    const auto look = [&](std::size_t line, unsigned from, unsigned to) {
        if ((from & to) != 0)
            return;
        if (lastDrawn != 0 && line != lastDrawn + 1)
            flush();
        drawLine(v, line);
        lastDrawn = line;
    };
    for (std::size_t c = 0; c < changes.size(); ++c) {
        const std::size_t i = changes[c].index + 1;
        // Nearly every changed vertex is on its own: none changed within two either way, and it
        // and its neighbours inside. Its two lines are then drawn as one polyline of their own,
        // as the general way below would draw them, with the dot at either end painted when the
        // vertex beyond it is inside too (painted()); only without the general way's keeping of
        // accounts.
        const bool alone =
            i < n && (c == 0 || changes[c - 1].index + 3 <= changes[c].index) &&
            (c + 1 == changes.size() || changes[c + 1].index >= changes[c].index + 3);
        if (alone && v.inside(i - 1) && v.inside(i) && v.inside(i + 1)) {
            if (changedMatch_[c] != 0)
                continue; // at the grid point it had: both lines as before
            if (!run_.empty())
                flush();
            const std::array<QPoint, 3> bend = {v.grid(i - 1), v.grid(i), v.grid(i + 1)};
            const bool beforePainted = i >= 2 && v.inside(i - 2);
            const bool afterPainted = i + 2 <= n && v.inside(i + 2);
            // Three points, as ReducedCorner keeps them: none the same as the one before, and
            // not straight on.
            const bool threePoints = bend[1] != bend[0] && bend[2] != bend[1] &&
                                     !carriesStraightOn(bend[0], bend[1], bend[2]);
            ReducedCorner corner;
            std::span<const QPoint> points = bend;
            if (!threePoints) {
                for (const QPoint point : bend)
                    corner.add(point);
                points = corner.points();
            }
            if (beforePainted && afterPainted)
                drawing_.polylineBetweenPainted(points, colour_);
            else
                drawing_.polyline(points, colour_, beforePainted, afterPainted);
            drawing_.markDots(std::span(bend).subspan(1, 1));
            lastDrawn = i + 1;
            continue;
        }
        const bool beforeChanged = c > 0 && changes[c - 1].index + 2 == i;
        if (!beforeChanged)
            look(i, unchangedMatch(i - 1), changedMatch_[c]);
        if (i < n) {
            const bool afterChanged = c + 1 < changes.size() && changes[c + 1].index == i;
            look(i + 1, changedMatch_[c],
                 afterChanged ? changedMatch_[c + 1] : unchangedMatch(i + 1));
        }
    }
    flush();
    knowsPainted_ = false;
    if (changes.back().index + 1 == n)
        lastPoint_ = QPointF(changes.back().x, heights_[n - 1]);
}

void PolylineFamily::SweptRows::append(const Sweep& sweep, std::vector<PixelPen::RowSpan>& rows,
                                       std::vector<PixelPen::RowSpan>& first,
                                       std::vector<PixelPen::RowSpan>& last) const {
    const std::size_t i = sweep.index + 1;
    const bool fromStart = i == 1;
    const int fromRow = fromStart ? start_.y() : heightRows_[i - 2];
    const int toRow = heightRows_[i - 1];
    const int from = fromStart ? start_.x() : sweep.from;
    const int fromLast = fromStart ? start_.x() : sweep.fromLast;
    const bool rightward = fromLast > from || sweep.toLast > sweep.to;
    pen_->lineRows({from, fromRow}, {sweep.to, toRow}, first);
    pen_->lineRows({fromLast, fromRow}, {sweep.toLast, toRow}, last);
    // Both lines reach the same rows: those of their ends' dots and those between.
    const std::size_t count = std::min(first.size(), last.size());
    for (std::size_t k = 0; k < count; ++k)
        rows.push_back(rightward ? PixelPen::RowSpan{first[k].row, first[k].first, last[k].last}
                                 : PixelPen::RowSpan{first[k].row, last[k].first, first[k].last});
}

PolylineFamily::SweptRows PolylineFamily::sweptRows() const {
    return {drawing_.pen(), atHeights_.gridY.data(), drawing_.pen().snap(startDevice_)};
}

void PolylineFamily::sweepAtHeights(std::span<const Sweep> sweeps) {
    const SweptRows rows = sweptRows();
    sweptRows_.clear();
    for (const Sweep& sweep : sweeps)
        rows.append(sweep, sweptRows_, firstRows_, lastRows_);
    fillSwept(sweptRows_);
}

void PolylineFamily::fillSwept(std::span<const PixelPen::RowSpan> rows) {
    drawing_.fill(rows, colour_);
}

void PolylineFamily::drawApart(std::span<const double> xs, std::size_t from) {
    for (std::size_t k = 1; k < xs.size() && from + k < atHeights_.size(); ++k)
        drawing_.line({xs[k - 1] * xFactor_, atHeights_.y[from + k - 1]},
                      {xs[k] * xFactor_, atHeights_.y[from + k]}, colour_);
}

void PolylineFamily::placeAtHeights(std::span<const Change> changes) {
    Vertices& v = previous_;
    for (const Change& change : changes) {
        const std::size_t i = change.index + 1;
        v.x[i] = change.x * xFactor_;
        v.gridX[i] = change.column;
    }
    if (!changes.empty() && changes.back().index + 1 == v.size() - 1)
        lastPoint_ = QPointF(changes.back().x, heights_[changes.back().index]);
}

// Within changeAtHeights(): a vertex it leaves as it was, inside, beside another such vertex, is
// painted already. The line between the two is the polyline before's, and every line of every
// polyline between two grid points was drawn, in its own polyline or in one before that had it,
// dots at its ends included; all in the family's one colour, over which nothing else is drawn.
bool PolylineFamily::painted(std::size_t i) const {
    const Vertices& v = previous_;
    const auto asBefore = [&](std::size_t k) {
        return changedIn_[k] != changeCall_ && v.inside(k);
    };
    if (!asBefore(i))
        return false;
    return (i > 0 && asBefore(i - 1)) || (i + 1 < v.size() && asBefore(i + 1));
}

void PolylineFamily::flush() {
    if (!run_.empty()) {
        drawing_.polyline(run_.points(), colour_, runFirstPainted_,
                          knowsPainted_ && painted(runLastVertex_));
        drawing_.markDots(run_.points());
    }
    run_.clear();
    runFirstPainted_ = false;
}

// Telling the surface is a call into the toolkit (a repaint is asked for); once is enough.
PolylineFamily::~PolylineFamily() {
    surface_.endDeviceDrawing(lastPoint_);
}

} // namespace raster
