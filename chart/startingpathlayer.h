#pragma once

// 显示启动过程: the natural characteristic, dashed, and the path the motor takes through the
// stages, a staircase with a dot at each switch, on a sheet over the chart. It follows every
// redraw while it is shown and is worked out only then.

#include "canvaslayer.h"
#include "drawnchart.h"
#include "startingpath.h"

#include <optional>
#include <vector>

namespace chart {

class StartingPathLayer : public toolkit::CanvasLayer {
    Q_OBJECT

public:
    // Hidden until shown.
    explicit StartingPathLayer(toolkit::Canvas& canvas);

    // The chart as the redraw just drew it.
    void showChart(const DrawnChart& chart);
    void setShown(bool shown);

    // The path on show; none while the layer is hidden.
    const StartingPath* path() const { return shown_ ? &shown_->path : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct ShownPath {
        StartingPath path;
        std::vector<QPointF> staircase; // plot units
        std::vector<QPointF> natural;
    };
    void workOut();

    std::optional<DrawnChart> chart_;
    std::optional<ShownPath> shown_;
};

} // namespace chart
