#pragma once

// The chart's labels on a layer over the canvas: the grid's values, the axes' names and the
// markers' names, in the canvas's margins. They follow every redraw, are printed with the window
// and never reach the canvas's image.

#include "canvaslayer.h"
#include "drawnchart.h"

#include <optional>

namespace chart {

class ChartLabelLayer : public toolkit::CanvasLayer {
    Q_OBJECT

public:
    explicit ChartLabelLayer(toolkit::Canvas& canvas);

    // The chart as the redraw just drew it; the markers' names move with their markers.
    void showChart(const DrawnChart& chart);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ChartInputs> inputs_;
};

} // namespace chart
