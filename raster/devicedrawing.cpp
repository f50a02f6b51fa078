#include "devicedrawing.h"

#include "segmentclip.h"

#include <algorithm>
#include <array>
#include <limits>

namespace raster {

DeviceDrawing::DeviceDrawing(QImage& image, const PixelPen& pen, const CanvasScale& scale,
                             const QRectF& bounds, StrokeRecord& record)
    : pixels_(image)
    , pen_(pen)
    , scale_(scale)
    , bounds_(bounds)
    , record_(&record) {}

std::optional<DeviceDrawing::GridLine> DeviceDrawing::clippedToGrid(QPointF from,
                                                                    QPointF to) const {
    const std::optional<QLineF> visible = clipSegment(QLineF(from, to), bounds_);
    if (!visible)
        return std::nullopt;
    return GridLine{pen_.snap(visible->p1()), pen_.snap(visible->p2())};
}

void DeviceDrawing::stroke(const GridLine& ends, QRgb colour) const {
    if (pen_.stroke(pixels_, ends[0], ends[1], colour))
        record_->add(std::span(ends).first(ends[0] == ends[1] ? 1 : 2), pen_, colour);
}

// Only the stretches of lines that changed a pixel are kept. The pixels of a line left out were
// all of the colour already, before the polyline or from a line of it before, so the polyline's
// stretches that are kept paint the same image.
void DeviceDrawing::polyline(std::span<const QPoint> grid, QRgb colour, bool firstPainted,
                             bool lastPainted) const {
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::size_t keptFrom = none;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const bool dotPainted = (i == 0 && firstPainted) || (i + 1 == grid.size() && lastPainted);
        const bool changed = dotPainted ? pen_.strokeBand(pixels_, grid, i, colour)
                                        : pen_.strokeStep(pixels_, grid, i, colour);
        if (changed) {
            if (keptFrom == none)
                keptFrom = i == 0 ? 0 : i - 1;
        } else if (keptFrom != none) {
            record_->add(grid.subspan(keptFrom, i - keptFrom), pen_, colour);
            keptFrom = none;
        }
    }
    if (keptFrom != none)
        record_->add(grid.subspan(keptFrom), pen_, colour);
}

void DeviceDrawing::fill(std::span<const PixelPen::RowSpan> spans, QRgb colour) const {
    PaintedRows* rows = pixels_.painted;
    for (const PixelPen::RowSpan& span : spans) {
        const int first = std::max(span.first, 0);
        const int last = std::min(span.last, pixels_.width - 1);
        if (span.row < 0 || span.row >= pixels_.height || first > last)
            continue;
        // A row known painted changes nothing: where stages sweep over the same region, most of
        // the rows swept are.
        if (rows && rows->coversRow(span.row, first, last))
            continue;
        QRgb* line = pixels_.bits + qsizetype(span.row) * pixels_.stride;
        int changedFirst = first;
        while (changedFirst <= last && line[changedFirst] == colour)
            ++changedFirst;
        int changedLast = last;
        while (changedLast >= changedFirst && line[changedLast] == colour)
            --changedLast;
        std::fill(line + changedFirst, line + changedLast + 1, colour);
        if (changedFirst <= changedLast) {
            const std::array<QPoint, 2> ends = {QPoint(changedFirst, span.row),
                                                QPoint(changedLast, span.row)};
            record_->add(std::span(ends).first(changedFirst == changedLast ? 1 : 2), pixelWide_,
                         colour);
        }
        if (rows)
            rows->add(span.row, first, last);
    }
}

} // namespace raster
