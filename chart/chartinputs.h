#pragma once

#include "chartcontrols.h"
#include "chartmath.h"

#include <optional>

namespace chart {

// What the chart is drawn from, read from the controls once per redraw. A strict read that has
// no value leaves its part of the chart undrawn: λ, Sm or q the stage curves, a torque bound its
// marker.
struct ChartInputs {
    std::optional<double> lambda;
    std::optional<double> Sm;
    int N = 0;
    std::optional<double> q;
    double lambdaPr1 = 0; // leading numbers: every text draws a pre-stage line
    double lambdaPr2 = 0;
    std::optional<double> lambdaAv;
    std::optional<double> lambda1;
    std::optional<double> lambda2;
    bool onlyLinear = false;
};

ChartInputs readChartInputs(const ChartControls& form);

// The stage curves the inputs give; none without λ, Sm or q.
std::optional<StageFamily> stageFamily(const ChartInputs& inputs);

} // namespace chart
