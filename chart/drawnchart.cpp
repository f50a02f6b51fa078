#include "drawnchart.h"

#include "chartmath.h"

#include <cmath>

namespace chart {

DrawnChart describeChart(const ChartInputs& inputs) {
    return {inputs, stageFamily(inputs), chartLines(inputs)};
}

std::optional<double> curveCriticalSlip(const StageFamily& stages, int k) {
    const double sk = stageCriticalSlip(stages.Sm, stages.q, k);
    if (!std::isfinite(sk) || sk == 0)
        return std::nullopt;
    return sk;
}

} // namespace chart
