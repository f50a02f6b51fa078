#include "redraw.h"

#include "chartdescription.h"
#include "chartlabellayer.h"
#include "chartreadout.h"
#include "plotpoint.h"
#include "stagecurves.h"

#include <QPointer>

#include <algorithm>
#include <memory>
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

// The chart's pixels, drawn when the canvas needs them, for the chart its read-out, labels and
// description were given when it was described.
class ChartPixels : public toolkit::CanvasDrawing {
public:
    ChartPixels(const ChartControls& form, DrawnChart chart)
        : readout_(form.readout)
        , labels_(form.labels)
        , chart_(std::move(chart))
        , description_(form.CURVE->accessibleDescription()) {}
    ChartPixels(ChartReadout* readout, ChartLabelLayer* labels, DrawnChart chart,
                QString description)
        : readout_(readout)
        , labels_(labels)
        , chart_(std::move(chart))
        , description_(std::move(description)) {}

    // Without the memory for the samples the image is kept as it stood, and the read-out, the
    // labels and the description go back to the chart it shows.
    bool draw(toolkit::Canvas& canvas) override {
        const QImage before = canvas.image();
        try {
            drawChart(canvas, chart_);
            return true;
        } catch (const std::bad_alloc&) {
            canvas.restore(before);
            if (const auto* shown = dynamic_cast<const ChartPixels*>(canvas.shownDrawing().get()))
                shown->showAgain(canvas);
            else
                ChartPixels(readout_, labels_, {}, canvas.accessibleDescription())
                    .showAgain(canvas);
            return false;
        }
    }

private:
    void showAgain(toolkit::Canvas& canvas) const {
        if (readout_)
            readout_->showChart(chart_);
        if (labels_)
            labels_->showChart(chart_);
        canvas.setAccessibleDescription(description_);
    }

    QPointer<ChartReadout> readout_;
    QPointer<ChartLabelLayer> labels_;
    DrawnChart chart_;
    QString description_;
};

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

// The chart is described, and the read-out, the labels and the description given it, at once; its
// pixels are handed to the canvas to draw, which does so when its last PixelsHeld goes (at once
// if none is held) or when anything reads the image first, so that a chain of handlings draws
// the pixels once, for the chart it ends in. A redraw that cannot get its memory, for the samples
// of tens of thousands of stages say, is skipped: the chart, its read-out and its description stay
// as they were (ChartPixels), and a chart that cannot be described is an empty result. The image
// is kept as it stands beforehand, which costs nothing until then.
DrawnChart BTN_REDRAW_Click(const ChartControls& form) {
    try {
        DrawnChart chart = describeChart(readChartInputs(form));
        if (form.readout)
            form.readout->showChart(chart);
        if (form.labels)
            form.labels->showChart(chart);
        setChartDescription(form, chart.stages ? std::max(chart.stages->stages, 0) : 0);
        const auto pixels = std::make_shared<ChartPixels>(form, chart);
        form.CURVE->drawLater(pixels);
        // Drawn at once, unless it could not be.
        if (!form.CURVE->waitingDrawing() && form.CURVE->shownDrawing() != pixels)
            return {};
        return chart;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace chart
