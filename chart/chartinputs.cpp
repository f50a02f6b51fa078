/*
 * Turns the form's fields into one set of numbers, from which the stage family is then made
 * without touching the controls again.
 */
#include "chartinputs.h"

#include "chartmath.h"
#include "fieldtext.h"

namespace chart {

ChartInputs readChartInputs(const ChartControls& form) {
    const auto& PARA1 = form.PARA1;
    ChartInputs inputs;
    inputs.lambda = strictNumberOf(*PARA1[param::lambda]);
    inputs.Sm = strictNumberOf(*PARA1[param::criticalSlip]);
    // Needs no optional, since stageCount brings every number into 0 to 32767: -3 gives 0 and
    // 40000 gives 32767.
    inputs.N = stageCount(leadingNumberOf(*PARA1[param::stages]));
    inputs.q = strictNumberOf(*PARA1[param::ratio]);
    inputs.lambdaPr1 = leadingNumberOf(*PARA1[param::prestage1]);
    inputs.lambdaPr2 = leadingNumberOf(*PARA1[param::prestage2]);
    inputs.lambdaAv = strictNumberOf(*PARA1[param::lambdaAv]);
    inputs.lambda1 = strictNumberOf(*PARA1[param::lambda1]);
    inputs.lambda2 = strictNumberOf(*PARA1[param::lambda2]);
    inputs.onlyLinear = form.ONLYLINEARY->isChecked();
    return inputs;
}

std::optional<StageFamily> stageFamily(const ChartInputs& inputs) {
    // N is not tested: with N = 0 the family exists but has no stages.
    if (!inputs.lambda || !inputs.Sm || !inputs.q)
        return std::nullopt;
    return StageFamily{*inputs.lambda, *inputs.Sm, *inputs.q, inputs.N};
}

} // namespace chart
