#include "redraw.h"

#include "chartcolours.h"
#include "chartmath.h"
#include "fieldtext.h"
#include "plotpoint.h"
#include "stagecurves.h"

namespace chart {

namespace {

void drawAxes(toolkit::Canvas& CURVE) {
    CURVE.setPenWidth(2);
    CURVE.line(plotPoint(50, 1100), plotPoint(1150, 1100), colour::black);
    CURVE.line(plotPoint(100, 50), plotPoint(100, 1150), colour::black);
}

// Vertical lines at T = 1, 2, 3; horizontal ones at s = 0, 0.2, 0.4, 0.6, 0.8 (the axis is s = 1).
void drawGrid(toolkit::Canvas& CURVE) {
    CURVE.setPenWidth(1);
    for (int i = 1; i <= 3; ++i)
        CURVE.line(plotPoint(100 + 300 * i, 1100), plotPoint(100 + 300 * i, 100), colour::darkGrey);
    for (int i = 0; i <= 4; ++i)
        CURVE.line(plotPoint(100, 100 + 200 * i), plotPoint(1100, 100 + 200 * i), colour::darkGrey);
}

// The straight characteristic through the synchronous point that reaches the torque multiple
// λpr at standstill.
void drawPrestageLine(toolkit::Canvas& CURVE, double lambdaPr) {
    CURVE.line(plotPoint(100, 100), plotPoint(plotX(lambdaPr), 1100), colour::black);
}

void drawMarker(toolkit::Canvas& CURVE, std::optional<double> torque, const QColor& markerColour) {
    if (!torque)
        return;
    const double x = plotX(*torque);
    CURVE.line(plotPoint(x, 50), plotPoint(x, 1100), markerColour);
}

} // namespace

void BTN_REDRAW_Click(const ChartControls& form) {
    const auto& PARA1 = form.PARA1;
    toolkit::Canvas& CURVE = *form.CURVE;

    const std::optional<double> lambda = strictNumberOf(*PARA1[param::lambda]);
    const std::optional<double> Sm = strictNumberOf(*PARA1[param::criticalSlip]);
    const int N = stageCount(leadingNumberOf(*PARA1[param::stages]));
    const std::optional<double> q = strictNumberOf(*PARA1[param::ratio]);

    CURVE.clear();
    drawAxes(CURVE);
    drawGrid(CURVE);

    CURVE.setPenPosition(plotPoint(100, 100));
    CURVE.setPenWidth(2);

    // Without λ, Sm or q no stage has a curve; the rest of the chart is still drawn.
    if (lambda && Sm && q)
        drawStageCurves(CURVE, {*lambda, *Sm, *q, N}, form.ONLYLINEARY->isChecked());

    drawPrestageLine(CURVE, leadingNumberOf(*PARA1[param::prestage1]));
    drawPrestageLine(CURVE, leadingNumberOf(*PARA1[param::prestage2]));

    drawMarker(CURVE, strictNumberOf(*PARA1[param::lambdaAv]), colour::darkRed);
    drawMarker(CURVE, strictNumberOf(*PARA1[param::lambda1]), colour::darkGreen);
    drawMarker(CURVE, strictNumberOf(*PARA1[param::lambda2]), colour::darkBlue);
}

} // namespace chart
