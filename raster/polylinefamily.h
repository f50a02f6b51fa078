#pragma once

// Why the canvas has a rasteriser of its own rather than QPainter's: a stage curve has a thousand
// samples, and with many stages most of them land on the same pixels as their neighbours or as
// the stage before. PixelPen paints a pixel exactly when its centre lies within half the width of
// a line between grid points, so a line drawn in pieces paints the pixels of the whole line; that
// lets a family be drawn from far fewer lines than samples with the very same pixels, which
// tests/tst_redrawpicture.cpp checks against one line per sample. QPainter's antialiased and
// aliased rasterisers both depend on where a line is cut, so they cannot be reduced that way, and
// one QPainter::drawLine per sample costs far more than the whole redraw (BM_PlainLines against
// BM_Redraw in `make bench`; the figures are in docs/performance.md).

#include "columnrule.h"
#include "devicedrawing.h"
#include "reducedpolyline.h"

#include <QColor>
#include <QPointF>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace raster {

// Polylines that all start from one point, each drawn as Canvas::polylineTo would draw it with
// the pen at that point. A line of one polyline that the polyline before it drew between the same
// two points, which is most of them when the polylines nearly coincide, is not drawn again. The
// surface's pen is left at the last point drawn to.
//
// Polylines through points at common heights (a family of curves sampled at the same y) can be
// given by their x alone, which saves mapping the heights again for each one.
class PolylineFamily {
public:
    PolylineFamily(DrawingSurface& surface, QPointF start, const QColor& colour,
                   std::span<const double> heights = {});
    ~PolylineFamily();
    PolylineFamily(const PolylineFamily&) = delete;
    PolylineFamily& operator=(const PolylineFamily&) = delete;

    void add(std::span<const QPointF> points);
    // The polyline through (xs[i], heights[i]); there are at most as many xs as heights.
    void addAtHeights(std::span<const double> xs);

    // The vertex (x, heights[i]) of a polyline at the heights is drawn from its grid column
    // when it lies within the bounds, and from its device position when it lies outside (noColumn
    // here): a line between two vertices with columns depends on nothing but the columns (and
    // the heights). The rule is a value that stays valid while the family lives.
    static constexpr int noColumn = ColumnRule::outside;
    ColumnRule columnRule() const;
    // The columns of (xs[k], heights[k]) for every k into columns.
    void columnsAtHeights(std::span<const double> xs, int* columns) const;
    // Whether the start lies within the bounds, so that the first line of a polyline at the
    // heights also depends only on the column of its second vertex.
    bool startHasColumn() const { return drawing_.within(startDevice_); }
    // From now on, keeps what the family paints, row by row, for a plan made on another thread
    // while it draws: where stages sweep over regions they fill, most of their lines paint only
    // what is painted already.
    PaintedAtHeights keepPainted();
    // Whether a line from the start to any point at its height between x = `left` and
    // x = `right` (user units) is drawn in the pen's column at the start: every such x falls in
    // the same column of the pen's grid as the start, within the bounds. Then any line among such
    // points that runs downward is the same as one straight down.
    bool drawnInColumnOfStart(double left, double right) const;
    // A change of one x of the polyline before; index counts from 0, as in xs, and column is
    // the vertex's column as columnsAtHeights() gives it, which the caller has worked out.
    struct Change {
        std::uint32_t index;
        int column;
        double x;
    };
    // The same as addAtHeights() of the xs of the polyline before with these of them changed
    // (by ascending index), after a polyline added at the heights with as many xs: only the
    // lines at the changed vertices are looked at, so a polyline that moves at a few vertices
    // costs a few lines.
    void changeAtHeights(std::span<const Change> changes);

    // A line of the polylines at the heights, from the vertex before `index` (the start for 0) to
    // vertex `index`, through a run of polylines in which each end keeps a column between its
    // columns in the run's first polyline, `from` and `to`, and its last, `fromLast` and
    // `toLast`, both ends moving the same way from the first to the last (or not at all), and
    // each by the column rule's sweep step at a time at most.
    struct Sweep {
        std::uint32_t index;
        int from;
        int to;
        int fromLast;
        int toLast;
    };
    // Paints what such lines paint in every polyline of their runs. Either side of a row of the
    // pen's shape around a line moves one way as either end does, and by d columns at most when
    // both ends move by d or less (the shape moved d columns is the line between ends moved d),
    // and every row holds as many pixels as the pen's narrowest row, the sweep step, at least
    // (PixelPen::lineRows(), PixelPen::narrowestRow()): so each polyline's row lies between the
    // first's and the last's, the rows of consecutive polylines overlap or touch, and together
    // they run from where the first line begins to where the last one ends (the other way round
    // when they move left). The polyline held is left as it was.
    void sweepAtHeights(std::span<const Sweep> sweeps);
    // The rows sweepAtHeights() paints, worked out on any thread, so that a plan made beside the
    // pen can hand them on: a value valid while the family lives.
    class SweptRows {
    public:
        SweptRows() = default;
        // Whether there is a family to work the rows out for.
        explicit operator bool() const { return pen_ != nullptr; }
        // The grid rows of the start and of the vertex at each height.
        int startRow() const { return start_.y(); }
        int row(std::size_t index) const { return heightRows_[index]; }
        // The rows of the sweep appended to `rows`; `first` and `last` are room to work in.
        void append(const Sweep& sweep, std::vector<PixelPen::RowSpan>& rows,
                    std::vector<PixelPen::RowSpan>& first,
                    std::vector<PixelPen::RowSpan>& last) const;

    private:
        friend class PolylineFamily;
        SweptRows(const PixelPen& pen, const int* heightRows, QPoint start)
            : pen_(&pen)
            , heightRows_(heightRows)
            , start_(start) {}
        const PixelPen* pen_ = nullptr;
        const int* heightRows_ = nullptr; // each height's grid row
        QPoint start_;                    // the start's grid point
    };
    SweptRows sweptRows() const;
    // sweepAtHeights() of sweeps whose rows SweptRows gave.
    void fillSwept(std::span<const PixelPen::RowSpan> rows);
    // Vertices of the polyline held moved without drawing, by ascending index: every line at
    // their new places paints only what sweepAtHeights() painted.
    void placeAtHeights(std::span<const Change> changes);
    // The polyline through (xs[k], heights[from + k]) drawn apart from the family: its lines are
    // painted as Canvas::line would paint them, and the polylines the family holds stay as they
    // are. A line drawn in pieces paints the pixels of the whole, so that a family's polyline and
    // such a tail from its last vertex paint the polyline through both.
    void drawApart(std::span<const double> xs, std::size_t from);

private:
    // Vertices in device pixels, the start first, kept as one array per coordinate so that the
    // loops over them stay short. A vertex outside the bounds, where a line needs clipping, has
    // no grid point: its grid x is `outside`.
    struct Vertices {
        std::vector<double> x, y;
        std::vector<int> gridX, gridY;

        std::size_t size() const { return x.size(); }
        void resize(std::size_t n);
        void set(std::size_t i, double deviceX, double deviceY, int gx, int gy);
        bool inside(std::size_t i) const { return gridX[i] != outside; }
        QPoint grid(std::size_t i) const { return {gridX[i], gridY[i]}; }
        QPointF device(std::size_t i) const { return {x[i], y[i]}; }
    };
    static constexpr int outside = noColumn;

    void place(std::size_t i, QPointF device);
    void begin(std::size_t points);
    void lineTo(std::size_t i, unsigned match);
    void drawLine(std::size_t i) { drawLine(current_, i); }
    void drawLine(const Vertices& vertices, std::size_t i);
    void flush();
    void end(bool atHeights);

    DrawingSurface& surface_;
    DeviceDrawing drawing_;
    QRgb colour_;
    double xFactor_;
    QPointF startDevice_;
    std::optional<QPointF> lastPoint_; // in user units
    std::span<const double> heights_;
    Vertices atHeights_; // the heights mapped, with x still to come
    Vertices previous_;  // the polyline before
    Vertices current_;
    bool previousAtHeights_ = false;
    // How the last vertex placed matches the previous polyline's vertex in the same place in the
    // sequence: bit 0 when both are at the same grid point, inside, bit 1 when both are at the
    // same device position. A line is drawn the same as the previous polyline's when its two
    // ends share a bit.
    unsigned lastMatch_ = 0;
    std::vector<unsigned char> matches_;   // each vertex's match, as lastMatch_, the start first
    std::vector<unsigned char> differing_; // marks: the lines of a polyline at the heights to draw
    std::vector<unsigned> changedMatch_;   // how each changed vertex matches its old place
    // While changeAtHeights() draws: the vertices it changes (marked with its call's number), and
    // whether the dot at the first vertex of run_ is known to be painted, and which was the last.
    std::vector<unsigned> changedIn_;
    unsigned changeCall_ = 0;
    bool knowsPainted_ = false;
    bool runFirstPainted_ = false;
    std::size_t runLastVertex_ = 0;
    bool painted(std::size_t i) const;
    ReducedPolyline run_;
    std::vector<PixelPen::RowSpan> sweptRows_, firstRows_,
        lastRows_; // while sweepAtHeights() draws
    std::optional<PaintedRows> painted_;
    std::optional<DeviceDrawing::GridLine> lastClipped_; // the last line drawn clipped
};

} // namespace raster
