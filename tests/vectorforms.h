#pragma once

#include "vectorstate.h"

#include <QtGlobal>

// A test that runs twice, the second time as <test>_baseline with QUORVANE_BASELINE_VECTORS set,
// checks both forms of the loops that have a wide (AVX2) one, whatever the machine would pick.
inline void takeVectorFormFromEnvironment() {
    raster::forceBaselineVectors(qEnvironmentVariableIsSet("QUORVANE_BASELINE_VECTORS"));
    qInfo("loops in the %s vector form", raster::wideVectors() ? "wide (AVX2)" : "baseline");
}
