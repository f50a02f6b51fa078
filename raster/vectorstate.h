#pragma once

namespace raster {

// Some of the toolkit's own code, the image fill among it, leaves the upper halves of the wide
// (AVX) vector registers in use. Until they are cleared every ordinary floating-point instruction
// waits on them, and the chart's number loops run about five times slower. Clearing them is one
// instruction; call this before such a loop, after any call into the toolkit.
void clearWideVectorState();

} // namespace raster
