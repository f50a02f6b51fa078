#pragma once

#include "paintedrows.h"

#include <QImage>
#include <QPoint>
#include <QPointF>

#include <cstdlib>
#include <span>
#include <vector>

namespace raster {

// The pixels of an RGB32 image, written directly.
struct PixelTarget {
    explicit PixelTarget(QImage& image);

    QRgb* bits;
    qsizetype stride; // in pixels
    int width;
    int height;
    // Where a family of curves keeps what it has painted in its one colour: long bands skip the
    // rows it covers and tell it of the rows they paint.
    PaintedRows* painted = nullptr;
};

// A round pen a whole number of device pixels wide, drawing without antialiasing: a pixel is
// painted when its centre lies within half the width of the line.
//
// The ends of every line are first moved to the nearest point of the pen's grid: pixel corners
// for an even width, pixel centres for an odd one. Between grid points no pixel centre ever lies
// exactly half the width away from a line, so whether a pixel is painted never hangs on rounding,
// and a straight line drawn in pieces paints exactly the pixels of the whole line. That is what
// lets a polyline be drawn from fewer points than it was given with the very same pixels.
class PixelPen {
public:
    explicit PixelPen(int widthPixels);

    int width() const { return width_; }
    // Where grid point (0, 0) of a pen this wide stands in device coordinates, along each axis.
    static double gridOrigin(int widthPixels) { return widthPixels % 2 == 0 ? 0.0 : 0.5; }

    // The grid point nearest to a device coordinate, which must lie well within int range:
    // the nearest corner for an even width, the centre of the pixel it is in for an odd one.
    int snap(double device) const { return floorToInt(device + centre_); }
    // What snap() adds before it rounds down, for code that snaps many coordinates at once.
    double snapOffset() const { return centre_; }
    QPoint snap(QPointF device) const { return {snap(device.x()), snap(device.y())}; }

    // Paints every pixel whose centre lies within half the width of the line between two grid
    // points (a dot for a line of no length); what falls outside the image is left out. Both
    // forms tell whether any pixel changed colour.
    bool stroke(const PixelTarget& target, QPoint from, QPoint to, QRgb colour) const;
    // The same pixels as stroke() of every line between consecutive points: the dot at every
    // point, and the band between two points where they are more than one step apart (a line of
    // one step, straight or diagonal, is covered by the dots at its ends alone).
    bool strokePolyline(const PixelTarget& target, std::span<const QPoint> points,
                        QRgb colour) const;
    // strokePolyline() one point at a time: the dot at point i and the band from the point
    // before. This and the next are taken for every point a family of curves draws, so they and
    // the dot are inline.
    bool strokeStep(const PixelTarget& target, std::span<const QPoint> points, std::size_t i,
                    QRgb colour) const {
        bool changed = dot(target, points[i], colour);
        if (i > 0 && !oneStep(points[i - 1], points[i]))
            changed |= band(target, points[i - 1], points[i], colour);
        return changed;
    }
    // strokeStep() without the dot at point i.
    bool strokeBand(const PixelTarget& target, std::span<const QPoint> points, std::size_t i,
                    QRgb colour) const {
        return i > 0 && !oneStep(points[i - 1], points[i]) &&
               band(target, points[i - 1], points[i], colour);
    }

    // The pixels a line between two grid points can paint lie within these columns and rows of
    // the rectangle spanned by its ends: the offsets of the first and last pixel centre within
    // half the width.
    int reachBefore() const { return nearFirst_; }
    int reachAfter() const { return nearLast_; }
    // The fewest pixels any row of any line holds: its dot's narrowest row. A row of a line holds
    // the dot's row at either end that it crosses, and between the ends a row holds at least the
    // pen's width.
    int narrowestRow() const { return narrowestRow_; }
    // The fewest pixels any row of any line holds but the outermost row beyond either end: its
    // dot's narrowest row but the top and bottom one, and the pen's width.
    int narrowestInnerRow() const { return narrowestInnerRow_; }
    // f(row, first, last) for each row of the dot at a grid point, when it lies wholly inside the
    // target.
    template <typename F> void forDotRows(const PixelTarget& target, QPoint at, F&& f) const {
        const int top = at.y() + top_;
        if (top < 0 || top + int(dot_.size()) > target.height || at.x() + dotLeft_ < 0 ||
            at.x() + dotRight_ >= target.width)
            return;
        for (std::size_t k = 0; k < dot_.size(); ++k)
            f(top + int(k), at.x() + dot_[k].first, at.x() + dot_[k].last);
    }

    // One row of what a line paints: columns first..last of the row.
    struct RowSpan {
        int row;
        int first;
        int last;
    };
    // The rows of what stroke() of the line from `from` to `to` paints, whatever the image, top
    // to bottom into `rows`: the dot at either end and the band between them, which meet in one
    // run in every row, since the pen's shape around a line is convex. Every row the line reaches
    // holds a pixel: the rows beyond its ends are its dots', and between them the band is wider
    // than a pixel.
    void lineRows(QPoint from, QPoint to, std::vector<RowSpan>& rows) const;

    // Works out once the bands of the short lines a family of curves draws by the thousand, as
    // rows of pixels from the line's start, so that drawing one is a copy of those rows. Worth it
    // only for a pen that draws many lines: a few microseconds.
    void prepareShortLines();

    // std::floor can be a library call; this one stays in the loop.
    static int floorToInt(double v) {
        const int i = static_cast<int>(v);
        return i - (v < i);
    }

private:
    // A line of one step, straight or diagonal, is covered by the dots at its ends alone.
    static bool oneStep(QPoint from, QPoint to) {
        return std::abs(to.x() - from.x()) <= 1 && std::abs(to.y() - from.y()) <= 1;
    }
    bool dot(const PixelTarget& target, QPoint at, QRgb colour) const {
        // Nearly every dot lies wholly inside the image, with no row or column to cut off.
        const int top = at.y() + top_;
        if (top < 0 || top + int(dot_.size()) > target.height || at.x() + dotLeft_ < 0 ||
            at.x() + dotRight_ >= target.width)
            return dotCut(target, at, colour);
        QRgb* line = target.bits + qsizetype(top) * target.stride + at.x();
        QRgb differ = 0;
        for (const Span& span : dot_) {
            for (int u = span.first; u <= span.last; ++u) {
                differ |= line[u] ^ colour;
                line[u] = colour;
            }
            line += target.stride;
        }
        return differ != 0;
    }
    bool dotCut(const PixelTarget& target, QPoint at, QRgb colour) const;
    bool band(const PixelTarget& target, QPoint from, QPoint to, QRgb colour) const;
    bool shortBand(const PixelTarget& target, QPoint from, int shape, QRgb colour) const;

    struct Span {
        int first; // columns from the dot's grid point; first > last when the row is missed
        int last;
    };
    // The rows a line's band can reach, from its start, whatever the image.
    struct RowRange {
        int first;
        int last;
    };
    RowRange bandRows(int dx, int dy) const;
    // f(row, first, last) for the rows from..to of the band of the line (dx, dy), each a row and
    // columns from the line's start, for the rows it does not miss.
    template <typename F> void forBandRows(int dx, int dy, int from, int to, F&& f) const;

    // A short line's band as prepareShortLines() keeps it: the rows of `spans` from `begin` to
    // `end`, the first `top` rows below the start, and the columns of its widest rows.
    struct BandShape {
        int top;
        int begin;
        int end;
        int left;
        int right;
    };
    // The steps of a short line, either way: 7 and 2 for a pen two pixels wide, as many more as
    // the pen is wider, since the same curves drawn at a finer ratio take steps as many times
    // longer (BM_RedrawHard/32767/3.285302/0.005775948/1.001401/2/0).
    int shortX_ = 7;
    int shortY_ = 2;
    int shapeOf(int dx, int dy) const { return (dy + shortY_) * (2 * shortX_ + 1) + dx + shortX_; }
    std::vector<BandShape> shapes_; // empty until prepared
    std::vector<Span> shapeSpans_;

    int width_;
    double r_; // half the width
    // A pixel's centre, in grid units, is its index plus this.
    double centre_;
    // The dot the pen leaves at a grid point, row by row from top_ rows below it (top_ is
    // negative: above it) down, worked out exactly once.
    int top_ = 0;
    std::vector<Span> dot_;
    int dotLeft_ = 0; // the columns of its widest rows
    int dotRight_ = 0;
    int narrowestRow_ = 1;
    int narrowestInnerRow_ = 1;
    // The pixels whose centres lie within half the width of a grid line, on either side of it.
    int nearFirst_;
    int nearLast_;
};

} // namespace raster
