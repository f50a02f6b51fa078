/*
 * Keeps the inputs beside the stages and lines computed from them.
 */
#include "drawnchart.h"

namespace chart {

DrawnChart describeChart(const ChartInputs& inputs) {
    return {inputs, stageFamily(inputs), chartLines(inputs)};
}

} // namespace chart
