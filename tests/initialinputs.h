#pragma once

// The chart's inputs as the nine initial field texts give them, for tests that need no window.

#include "chartinputs.h"

inline chart::ChartInputs initialInputs() {
    chart::ChartInputs inputs;
    inputs.lambda = 2;
    inputs.Sm = 0.1;
    inputs.N = 6;
    inputs.q = 1.6;
    inputs.lambdaPr1 = 0.3;
    inputs.lambdaPr2 = 0.9;
    inputs.lambdaAv = 1;
    inputs.lambda1 = 2;
    inputs.lambda2 = 0.5;
    return inputs;
}
