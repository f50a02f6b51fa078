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
    narrowestRow_ = width_;
    narrowestInnerRow_ = width_;
    for (std::size_t k = 0; k < dot_.size(); ++k) {
        const Span& span = dot_[k];
        dotLeft_ = std::min(dotLeft_, span.first);
        dotRight_ = std::max(dotRight_, span.last);
        narrowestRow_ = std::min(narrowestRow_, span.last - span.first + 1);
        if (k > 0 && k + 1 < dot_.size())
            narrowestInnerRow_ = std::min(narrowestInnerRow_, span.last - span.first + 1);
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
    // Differences gathered as bits, without a branch or a compare per pixel, so that a long row
    // becomes vector code.
    QRgb* line = target.bits + row * target.stride;
    QRgb differ = 0;
    for (int u = first; u <= last; ++u) {
        differ |= line[u] ^ colour;
        line[u] = colour;
    }
    return differ != 0;
}

// fillRow() of a long band's row: a row known painted is left alone, and the row painted is
// told to what keeps the painted rows. The long lines of a family (those that run steeply into
// or out of the canvas) paint rows that many of its stages paint again.
inline bool fillBandRow(const PixelTarget& target, int row, int first, int last, QRgb colour) {
    if (!target.painted)
        return fillRow(target, row, first, last, colour);
    first = std::max(first, 0);
    last = std::min(last, target.width - 1);
    if (row < 0 || row >= target.height || first > last ||
        target.painted->coversRow(row, first, last))
        return false;
    const bool changed = fillRow(target, row, first, last, colour);
    target.painted->add(row, first, last);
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
// Every row is worked out from the line's start, in whole and half units that doubles hold
// exactly, so that a row depends on the line's steps alone, wherever the line lies.
PixelPen::RowRange PixelPen::bandRows(int dx, int dy) const {
    if (dx == 0)
        return {ceilToInt(std::min(0, dy) - centre_), floorToInt(std::max(0, dy) - centre_)};
    if (dy == 0)
        return {nearFirst_, nearLast_};
    return {std::min(0, dy) + nearFirst_, std::max(0, dy) + nearLast_};
}

template <typename F> void PixelPen::forBandRows(int dx, int dy, int from, int to, F&& f) const {
    if (dx == 0) {
        for (int row = from; row <= to; ++row)
            f(row, nearFirst_, nearLast_);
        return;
    }
    if (dy == 0) {
        const int first = ceilToInt(std::min(0, dx) - centre_);
        const int last = floorToInt(std::max(0, dx) - centre_);
        for (int row = from; row <= to; ++row)
            f(row, first, last);
        return;
    }
    const double length2 = double(dx) * dx + double(dy) * dy;
    const double half = r_ * std::sqrt(length2) / std::abs(dy);
    const double perRow = 1.0 / dy;
    const double perColumn = 1.0 / dx;
    for (int row = from; row <= to; ++row) {
        const double ey = row + centre_; // the row's centres, from the line's start
        const double middle = dx * ey * perRow;
        const double start = -ey * dy * perColumn;
        const double end = start + length2 * perColumn;
        const double low = std::max(middle - half, std::min(start, end));
        const double high = std::min(middle + half, std::max(start, end));
        if (low <= high)
            f(row, ceilToInt(low - centre_), floorToInt(high - centre_));
    }
}

bool PixelPen::band(const PixelTarget& target, QPoint from, QPoint to, QRgb colour) const {
    const int ax = from.x(), ay = from.y();
    const int dx = to.x() - ax, dy = to.y() - ay;
    if (!shapes_.empty() && std::abs(dx) <= shortX_ && std::abs(dy) <= shortY_)
        return shortBand(target, from, shapeOf(dx, dy), colour);
    const RowRange rows = bandRows(dx, dy);
    bool changed = false;
    forBandRows(dx, dy, std::max(rows.first, -ay), std::min(rows.last, target.height - 1 - ay),
                [&](int row, int first, int last) {
                    changed |= fillBandRow(target, ay + row, ax + first, ax + last, colour);
                });
    return changed;
}

void PixelPen::prepareShortLines() {
    shapes_.clear();
    shapeSpans_.clear();
    const int scale = std::max(width_ / 2, 1);
    shortX_ = 7 * scale;
    shortY_ = 2 * scale;
    for (int dy = -shortY_; dy <= shortY_; ++dy) {
        for (int dx = -shortX_; dx <= shortX_; ++dx) {
            const RowRange rows = bandRows(dx, dy);
            BandShape shape{rows.first, int(shapeSpans_.size()), 0, 0, 0};
            shapeSpans_.resize(shapeSpans_.size() + std::size_t(rows.last - rows.first + 1),
                               Span{1, 0});
            forBandRows(dx, dy, rows.first, rows.last, [&](int row, int first, int last) {
                shapeSpans_[std::size_t(shape.begin + row - rows.first)] = {first, last};
                if (first <= last) {
                    shape.left = std::min(shape.left, first);
                    shape.right = std::max(shape.right, last);
                }
            });
            shape.end = int(shapeSpans_.size());
            shapes_.push_back(shape);
        }
    }
}

// As band() draws it, from the rows worked out already; nearly every one lies wholly inside the
// image, as nearly every dot does.
bool PixelPen::shortBand(const PixelTarget& target, QPoint from, int shape, QRgb colour) const {
    const BandShape& s = shapes_[std::size_t(shape)];
    const int top = from.y() + s.top;
    const Span* spans = shapeSpans_.data() + s.begin;
    const int rows = s.end - s.begin;
    if (top < 0 || top + rows > target.height || from.x() + s.left < 0 ||
        from.x() + s.right >= target.width) {
        bool changed = false;
        for (int k = 0; k < rows; ++k)
            changed |= fillRow(target, top + k, from.x() + spans[k].first, from.x() + spans[k].last,
                               colour);
        return changed;
    }
    QRgb* line = target.bits + qsizetype(top) * target.stride + from.x();
    QRgb differ = 0;
    for (int k = 0; k < rows; ++k) {
        for (int u = spans[k].first; u <= spans[k].last; ++u) {
            differ |= line[u] ^ colour;
            line[u] = colour;
        }
        line += target.stride;
    }
    return differ != 0;
}

void PixelPen::lineRows(QPoint from, QPoint to, std::vector<RowSpan>& rows) const {
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const bool banded = !oneStep(from, to);
    const RowRange band = banded ? bandRows(dx, dy) : RowRange{1, 0};
    int top = std::min(from.y(), to.y()) + top_;
    int bottom = std::max(from.y(), to.y()) + top_ + int(dot_.size()) - 1;
    if (band.first <= band.last) {
        top = std::min(top, from.y() + band.first);
        bottom = std::max(bottom, from.y() + band.last);
    }
    rows.resize(std::size_t(bottom - top + 1));
    for (int row = top; row <= bottom; ++row)
        rows[std::size_t(row - top)] = {row, std::numeric_limits<int>::max(),
                                        std::numeric_limits<int>::min()};
    const auto take = [&](int row, int first, int last) {
        RowSpan& span = rows[std::size_t(row - top)];
        span.first = std::min(span.first, first);
        span.last = std::max(span.last, last);
    };
    for (const QPoint end : {from, to})
        for (std::size_t k = 0; k < dot_.size(); ++k)
            take(end.y() + top_ + int(k), end.x() + dot_[k].first, end.x() + dot_[k].last);
    if (!banded)
        return;
    // A short line's band as prepared, which is what forBandRows() works out.
    if (!shapes_.empty() && std::abs(dx) <= shortX_ && std::abs(dy) <= shortY_) {
        const BandShape& shape = shapes_[std::size_t(shapeOf(dx, dy))];
        for (int k = 0; k < shape.end - shape.begin; ++k) {
            const Span& span = shapeSpans_[std::size_t(shape.begin + k)];
            if (span.first <= span.last)
                take(from.y() + shape.top + k, from.x() + span.first, from.x() + span.last);
        }
        return;
    }
    forBandRows(dx, dy, band.first, band.last, [&](int row, int first, int last) {
        take(from.y() + row, from.x() + first, from.x() + last);
    });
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
