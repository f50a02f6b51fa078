#pragma once

#include "frmcurve.h"

#include <benchmark/benchmark.h>

#include <memory>

// The real window, shown on the benchmark's screen of this device pixel ratio (1 or 2), at its
// own size: a canvas of 849 x 537. Its chart is drawn at that ratio before it is shown. A window
// that cannot be placed so marks the case as skipped.
std::unique_ptr<FRMCURVE> windowAtRatio(benchmark::State& state, qreal ratio);

// The same, active, as it is once a person has clicked it.
std::unique_ptr<FRMCURVE> activeWindowAtRatio(benchmark::State& state, qreal ratio);
