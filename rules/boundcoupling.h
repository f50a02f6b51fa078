#pragma once

// The coupling of the torque bounds, λ1 · λ2 = λav², and their slider scale, as it reads and
// writes the controls. Every step reads the texts and positions it needs afresh: a slider write
// that changes a position runs HScroll1_Change nested inside it, which rewrites both bounds.

#include "formcontrols.h"

#include <optional>

namespace rules {

// The bound a coupling starts from: λ1 on HScroll1(0) or λ2 on HScroll1(1).
enum class Bound { upper, lower };

// The leading bound sets its slider; the other bound is λav² over it, and its slider follows.
void coupleBounds(const FormControls& form, Bound leading);

// The second half of the coupling, for a leading bound whose field already holds its value: the
// other bound becomes λav² over it, and the other slider follows.
void otherBoundFollows(const FormControls& form, Bound leading);

// A bound written onto a slider: bound · 1000 rounded, held within the slider's 1..3000. A bound
// that is no number has no position and writes nothing; a write that changes the position runs
// the slider's change nested inside it.
void writeBoundPosition(toolkit::Slider& slider, std::optional<double> bound);

} // namespace rules
