#include "redraw.h"

#include "chartdescription.h"
#include "chartlabellayer.h"
#include "chartreadout.h"
#include "plotpoint.h"
#include "stagecurves.h"

#include <algorithm>
#include <new>
#include <span>

namespace chart {

namespace {

void drawLines(toolkit::Canvas& CURVE, std::span<const ChartLine> lines) {
    for (const ChartLine& line : lines) {
        CURVE.setPenWidth(line.penWidth);
        CURVE.line(plotPoint(line.from.x(), line.from.y()), plotPoint(line.to.x(), line.to.y()),
                   line.colour);
    }
}

} // namespace

void drawChart(toolkit::Canvas& CURVE, const DrawnChart& chart) {
    CURVE.clear();
    drawLines(CURVE, chart.lines.beneathCurves);

    CURVE.setPenPosition(synchronousPoint);
    CURVE.setPenWidth(2);
    // Without λ, Sm or q no stage has a curve; the rest of the chart is still drawn.
    if (chart.stages)
        drawStageCurves(CURVE, *chart.stages, chart.inputs.onlyLinear);

    drawLines(CURVE, chart.lines.overCurves);
}

// A redraw that cannot get its memory, for the samples of tens of thousands of stages say, is
// skipped: the chart, its read-out and its description stay as they were, and the result is an
// empty chart. The image is kept as it stands beforehand, which costs nothing until then.
DrawnChart BTN_REDRAW_Click(const ChartControls& form) {
    const QImage before = form.CURVE->image();
    try {
        DrawnChart chart = describeChart(readChartInputs(form));
        drawChart(*form.CURVE, chart);
        if (form.readout)
            form.readout->showChart(chart);
        if (form.labels)
            form.labels->showChart(chart);
        setChartDescription(form, chart.stages ? std::max(chart.stages->stages, 0) : 0);
        return chart;
    } catch (const std::bad_alloc&) {
        form.CURVE->restore(before);
        return {};
    }
}

} // namespace chart
