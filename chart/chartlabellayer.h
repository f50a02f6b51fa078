#pragma once

// The chart's labels on a layer over the canvas: the grid's values, the axes' names and the
// markers' names in the canvas's margins, and the names of the stage curves, the pre-stage lines
// and, while the starting path is on show, the natural characteristic (labelplacement.h). They
// follow every redraw, are printed and copied with the window and never reach the canvas's image.

#include "canvaslayer.h"
#include "drawnchart.h"
#include "labelplacement.h"

#include <optional>

namespace chart {

class StartingPathLayer;

// The size of the texts a layer draws in its own font, in plot units of its canvas (`scale`: plot
// units over the layer's pixels).
TextMeasure layerTextMeasure(const QWidget& layer, const raster::CanvasScale& scale);

class ChartLabelLayer : public toolkit::CanvasLayer {
    Q_OBJECT

public:
    explicit ChartLabelLayer(toolkit::Canvas& canvas);

    // The chart as the redraw just drew it; the markers' names move with their markers.
    void showChart(const DrawnChart& chart);

    // The starting path whose natural characteristic is named while it is on show.
    void followPath(const StartingPathLayer& path);

    // The labels as they stand now, in plot units.
    const std::vector<PlacedLabel>& placedLabels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The labels are laid out again, when next asked for, after the chart, the path or the
    // layer's size changes: once for each change, not at every paint, as a chart of thousands of
    // stages has a name for many of them to find room for, and not for a redraw nobody sees.
    void placeAgain();

    std::optional<DrawnChart> chart_;
    const StartingPathLayer* path_ = nullptr;
    mutable std::optional<std::vector<PlacedLabel>> placed_;
};

} // namespace chart
