#pragma once

#include "formcontrols.h"

namespace rules {

// Field `index` lost the focus: all nine parameters are checked in order. The first that breaks
// its rule is reported, reset and given the focus; when all hold, λ1, λ2 and the sliders are
// brought into line from the field that was left, and the chart is redrawn.
void PARA1_LostFocus(const FormControls& form, int index);

} // namespace rules
