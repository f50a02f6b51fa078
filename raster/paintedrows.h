#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

namespace raster {

// For each row of an image, one run of columns known to be painted in one colour: a summary of
// pixels, kept beside them, that tells without reading the image that a line would paint only
// pixels of its colour already, and so change nothing. When thousands of stages sweep the same
// region, nearly every line they draw is such a line.
//
// A run only grows, by a run painted that touches or overlaps it, so every run it has held is
// within every later one. That lets another thread read the runs while one thread paints: the
// first and last column are read apart, and a first from one moment with a last from another
// still spans pixels painted by the later of the two moments. An empty run is first = INT_MAX,
// last = INT_MIN, so that it spans nothing with either bound of a later run.
class PaintedRows {
public:
    explicit PaintedRows(int rows)
        : rows_(std::max(rows, 0))
        , first_(std::make_unique<std::atomic<int>[]>(std::size_t(rows_)))
        , last_(std::make_unique<std::atomic<int>[]>(std::size_t(rows_))) {
        for (int row = 0; row < rows_; ++row) {
            first_[row].store(INT_MAX, std::memory_order_relaxed);
            last_[row].store(INT_MIN, std::memory_order_relaxed);
        }
    }

    int rows() const { return rows_; }

    // Columns first..last of a row of the image were painted in the colour. Only the thread that
    // paints calls this.
    void add(int row, int first, int last) {
        const int held = first_[row].load(std::memory_order_relaxed);
        const int heldLast = last_[row].load(std::memory_order_relaxed);
        if (held > heldLast) {
            last_[row].store(last, std::memory_order_relaxed);
            first_[row].store(first, std::memory_order_relaxed);
            return;
        }
        // A run apart from the one held is not kept: the summary stays one run a row.
        if (first > heldLast + 1 || last < held - 1)
            return;
        if (first < held)
            first_[row].store(first, std::memory_order_relaxed);
        if (last > heldLast)
            last_[row].store(last, std::memory_order_relaxed);
    }

    // Whether every pixel of columns left..right of a row is known painted.
    bool coversRow(int row, int left, int right) const {
        return row >= 0 && row < rows_ && first_[row].load(std::memory_order_relaxed) <= left &&
               last_[row].load(std::memory_order_relaxed) >= right;
    }

    // Whether every pixel of rows top..bottom and columns left..right is known painted.
    bool covers(int top, int bottom, int left, int right) const {
        if (top < 0 || bottom >= rows_)
            return false;
        for (int row = top; row <= bottom; ++row)
            if (first_[row].load(std::memory_order_relaxed) > left ||
                last_[row].load(std::memory_order_relaxed) < right)
                return false;
        return true;
    }

private:
    int rows_;
    std::unique_ptr<std::atomic<int>[]> first_, last_;
};

// The painted rows of a polyline family at common heights, as its stage plan asks them: whether
// every line at a vertex would paint only pixels painted already, wherever between given columns
// the vertex and its neighbours are. Such a vertex need not be handed on: the lines drawn at it,
// where it is or where it was, change nothing.
struct PaintedAtHeights {
    const PaintedRows* painted = nullptr; // none: nothing is known painted
    const int* rows = nullptr;            // each height's grid row
    int startRow = 0;                     // the grid point all polylines start from
    int startColumn = 0;
    int reachBefore = 0; // PixelPen::reachBefore() and reachAfter()
    int reachAfter = 0;

    // Whether the lines at vertex i of count (from 0, the start before them) paint only painted
    // pixels while each vertex k lies between columns low[k] and high[k], the start at its own.
    bool linesPainted(int i, int count, const int* low, const int* high) const {
        // Most vertices asked about move where nothing is painted yet: their own row says so.
        if (!painted ||
            !painted->coversRow(rows[i] + reachAfter, low[i] + reachBefore, high[i] + reachAfter))
            return false;
        int top = rows[i], bottom = top, left = low[i], right = high[i];
        const auto take = [&](int row, int first, int last) {
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, first);
            right = std::max(right, last);
        };
        if (i == 0)
            take(startRow, startColumn, startColumn);
        else
            take(rows[i - 1], low[i - 1], high[i - 1]);
        if (i + 1 < count)
            take(rows[i + 1], low[i + 1], high[i + 1]);
        return painted->covers(top + reachBefore, bottom + reachAfter, left + reachBefore,
                               right + reachAfter);
    }
};

} // namespace raster
