#pragma once

#include "formcontrols.h"

#include <string>

namespace rules {

// A slider's position changed: the bound it sets is taken from it, the other bound recomputed
// through λ1 · λ2 = λav², both sliders and fields brought into line, and the chart redrawn.
// Slider writes nest: a write that changes a position runs this handler again inside it.
void HScroll1_Change(const FormControls& form, int index);

// The texts λ1 and λ2 would have once slider `index`, moved to `position`, is let go and the
// coupling has run: the handler's own steps, nested writes included, run on a copy of the
// fields' texts and the sliders' positions. Nothing is written and nothing is redrawn.
struct BoundTexts {
    std::string lambda1;
    std::string lambda2;
};
BoundTexts boundsOnRelease(const FormControls& form, int index, int position);

} // namespace rules
