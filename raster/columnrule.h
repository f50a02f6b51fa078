#pragma once

// The column rule of a polyline family at common heights, as a plain value: which column of the
// pen's grid a vertex (x, heights[i]) is drawn from, and which edge of the bounds it lies beyond.
// A line between two vertices with columns depends on nothing but their columns (and heights); a
// line between two vertices beyond the same edge paints nothing. The stage plan works these out
// for vertices it has not handed to the family yet, so it needs the rule and not the family.

#include "pixelpen.h"

#include <cstdint>
#include <limits>
#include <span>

namespace raster {

struct ColumnRule {
    double xFactor; // user units to device pixels along x
    double left;    // the bounds along x, in device pixels
    double right;
    double offset;         // PixelPen::snapOffset()
    const int* heightGrid; // each height's grid row, or `outside` where the height lies outside
    // The most columns a vertex may move from one polyline to the next for the rows its lines
    // paint to overlap or touch from one to the next (PixelPen::narrowestRow()).
    int sweepStep = 1;
    // The most for the rows to overlap or touch in all but the outermost row beyond either end
    // (PixelPen::narrowestInnerRow()).
    int innerSweepStep = 1;
    static constexpr int outside = std::numeric_limits<int>::min();

    // The column of (x, heights[i]) whose height's row is heightGrid[i], or `outside`.
    int column(int heightColumn, double x) const {
        const double deviceX = x * xFactor;
        const bool inside = (heightColumn != outside) & (deviceX >= left) & (deviceX <= right);
        return inside ? PixelPen::floorToInt(deviceX + offset) : outside;
    }
    // -1 beyond the left edge, +1 beyond the right one, 0 neither (a NaN too); beyond either, the
    // vertex has no column.
    int beyond(double x) const {
        const double deviceX = x * xFactor;
        return int(deviceX > right) - int(deviceX < left);
    }
    // About the least x (user units) of a vertex in `column`, for a guess that is then checked
    // with the rule.
    double columnStart(int column) const { return (column - offset) / xFactor; }
};

// columns[k] = the column of (xs[k], heights[k]), or of (xs[k], heights[indices[k]]) when there
// are indices; with the wide (AVX2) vector units where the machine has them, the very same
// columns. Safe to call from several threads at once.
void columnsAtHeights(const ColumnRule& rule, std::span<const double> xs,
                      const std::uint32_t* indices, int* columns);

} // namespace raster
