#include "pixelpen.h"

#include "vectorstate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace raster {

namespace {

inline int ceilToInt(double v) {
    const int i = static_cast<int>(v);
    return i + (v > i);
}

} // namespace

PixelTarget::PixelTarget(QImage& image)
    : bits(reinterpret_cast<QRgb*>(image.bits()))
    , stride(image.bytesPerLine() / qsizetype(sizeof(QRgb)))
    , width(image.width())
    , height(image.height()) {
    clearWideVectorState();
}

// Grid point g stands at device position g for an even width and g + 1/2 for an odd one, so a
// pixel's centre, at device i + 1/2, is at i + 1/2 or i in grid units.
PixelPen::PixelPen(int widthPixels)
    : width_(std::max(widthPixels, 1))
    , r_(width_ / 2.0)
    , centre_(width_ % 2 == 0 ? 0.5 : 0.0) {
    // In half units every offset from the grid point to a pixel centre is a whole number,
    // 2u + 1 for an even width and 2u for an odd one, and half the width is the width.
    const int shift = width_ % 2 == 0 ? 1 : 0;
    const long long r2 = static_cast<long long>(width_) * width_;
    const int reach = width_ / 2 + 1;
    for (int row = -reach; row <= reach; ++row) {
        const long long h = 2 * row + shift;
        Span span{1, 0};
        for (int u = -reach; u <= reach; ++u) {
            const long long w = 2 * u + shift;
            if (w * w + h * h > r2)
                continue;
            if (span.first > span.last)
                span.first = u;
            span.last = u;
        }
        if (span.first > span.last)
            continue;
        if (dot_.empty())
            top_ = row;
        dot_.push_back(span);
    }
    for (const Span& span : dot_) {
        dotLeft_ = std::min(dotLeft_, span.first);
        dotRight_ = std::max(dotRight_, span.last);
    }
    nearFirst_ = ceilToInt(-r_ - centre_);
    nearLast_ = floorToInt(r_ - centre_);
}

namespace {

// Whether a pixel of the row was of another colour before.
inline bool fillRow(const PixelTarget& target, int row, int first, int last, QRgb colour) {
    if (row < 0 || row >= target.height)
        return false;
    first = std::max(first, 0);
    last = std::min(last, target.width - 1);
    if (first > last)
        return false;
    QRgb* line = target.bits + row * target.stride;
    bool changed = false;
    for (QRgb* pixel = line + first; pixel <= line + last; ++pixel) {
        changed |= *pixel != colour;
        *pixel = colour;
    }
    return changed;
}

} // namespace

bool PixelPen::dotCut(const PixelTarget& target, QPoint at, QRgb colour) const {
    bool changed = false;
    for (std::size_t k = 0; k < dot_.size(); ++k)
        changed |= fillRow(target, at.y() + top_ + static_cast<int>(k), at.x() + dot_[k].first,
                           at.x() + dot_[k].last, colour);
    return changed;
}

// The band is the part of the pen's shape around the line that lies between its ends: the
// pixel centres within half the width of the line across it, and between its ends along it.
// Straight across or down it is a rectangle; otherwise each row of centres cuts it in one run.
bool PixelPen::band(const PixelTarget& target, QPoint from, QPoint to, QRgb colour) const {
    bool changed = false;
    const int ax = from.x(), ay = from.y();
    const int dx = to.x() - ax, dy = to.y() - ay;
    if (dx == 0) {
        const int firstRow = std::max(0, ceilToInt(std::min(ay, ay + dy) - centre_));
        const int lastRow =
            std::min(target.height - 1, floorToInt(std::max(ay, ay + dy) - centre_));
        for (int row = firstRow; row <= lastRow; ++row)
            changed |= fillRow(target, row, ax + nearFirst_, ax + nearLast_, colour);
        return changed;
    }
    if (dy == 0) {
        for (int row = ay + nearFirst_; row <= ay + nearLast_; ++row)
            changed |= fillRow(target, row, ceilToInt(std::min(ax, ax + dx) - centre_),
                               floorToInt(std::max(ax, ax + dx) - centre_), colour);
        return changed;
    }
    const double length2 = double(dx) * dx + double(dy) * dy;
    const double half = r_ * std::sqrt(length2) / std::abs(dy);
    const double perRow = 1.0 / dy;
    const double perColumn = 1.0 / dx;
    const int firstRow = std::max(0, std::min(ay, ay + dy) + nearFirst_);
    const int lastRow = std::min(target.height - 1, std::max(ay, ay + dy) + nearLast_);
    for (int row = firstRow; row <= lastRow; ++row) {
        const double ey = row + centre_ - ay; // the row's centres, from the line's start
        const double middle = dx * ey * perRow;
        const double start = -ey * dy * perColumn;
        const double end = start + length2 * perColumn;
        const double low = std::max(middle - half, std::min(start, end));
        const double high = std::min(middle + half, std::max(start, end));
        if (low <= high)
            changed |= fillRow(target, row, ax + ceilToInt(low - centre_),
                               ax + floorToInt(high - centre_), colour);
    }
    return changed;
}

bool PixelPen::stroke(const PixelTarget& target, QPoint from, QPoint to, QRgb colour) const {
    bool changed = dot(target, from, colour);
    if (to == from)
        return changed;
    changed |= dot(target, to, colour);
    if (!oneStep(from, to))
        changed |= band(target, from, to, colour);
    return changed;
}

bool PixelPen::strokePolyline(const PixelTarget& target, std::span<const QPoint> points,
                              QRgb colour) const {
    bool changed = false;
    for (std::size_t i = 0; i < points.size(); ++i)
        changed |= strokeStep(target, points, i, colour);
    return changed;
}

} // namespace raster
