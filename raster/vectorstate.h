#pragma once

namespace raster {

// Some of the toolkit's own code, the image fill among it, leaves the upper halves of the wide
// (AVX) vector registers in use. Until they are cleared every ordinary floating-point instruction
// waits on them, and the chart's number loops run several times slower. Clearing them is one
// instruction; call this before such a loop, after any call into the toolkit.
void clearWideVectorState();

// Whether the loops that have a form for the wide (AVX2) vector units take it: where the machine
// has them, unless the baseline form (what every x86-64 has) is forced. Both forms give the very
// same results, which the tests show by running on each; forcing the baseline is how they reach
// it on any machine.
bool wideVectors();
void forceBaselineVectors(bool force);

} // namespace raster
