#pragma once

// 显示启动过程: the natural characteristic, dashed, and the path the motor takes through the
// stages, a staircase with a dot at each switch, on a sheet over the chart. It follows every
// redraw while it is shown and is worked out only then. Where there is no path, a note inside a
// free corner of the plot area says why.

#include "canvaslayer.h"
#include "drawnchart.h"
#include "labelplacement.h"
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

    // Where the note saying why there is no path stands, in plot units: clear of every label and
    // name the chart has with the path on show. None while there is a path or none is shown.
    const std::optional<PlacedNote>& note() const;

signals:
    // The layer was shown or hidden.
    void shownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ShownPath {
        StartingPath path;
        std::vector<QPointF> staircase; // plot units
        std::vector<QPointF> natural;
    };
    void workOut();

    std::optional<DrawnChart> chart_;
    std::optional<ShownPath> shown_;
    // Where the note stands, placed when first asked for after the path or the layer's size
    // changes, as the labels are (ChartLabelLayer).
    mutable bool notePlaced_ = false;
    mutable std::optional<PlacedNote> note_;
};

} // namespace chart
