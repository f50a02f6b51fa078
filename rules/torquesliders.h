#pragma once

#include "formcontrols.h"

namespace rules {

// A slider's position changed: the bound it sets is taken from it, the other bound recomputed
// through λ1 · λ2 = λav², both sliders and fields brought into line, and the chart redrawn.
// Slider writes nest: a write that changes a position runs this handler again inside it.
void HScroll1_Change(const FormControls& form, int index);

} // namespace rules
