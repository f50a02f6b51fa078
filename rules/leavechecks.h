#pragma once

#include "formcontrols.h"

#include <optional>

namespace rules {

// The largest λ1 the window takes: its slider ends at 3.
inline constexpr double largestUpperBound = 3;

// Field `index` lost the focus: all nine parameters are checked in order. The first that breaks
// its rule is reported, reset and given the focus; when all hold, λ1, λ2 and the sliders are
// brought into line from the field that was left, and the chart is redrawn.
void PARA1_LostFocus(const FormControls& form, int index);

// The first parameter, in the order of the checks, whose text breaks its rule as it stands, λ1's
// own rule included; none when all hold. Nothing is reported, reset or moved.
std::optional<int> firstBrokenRule(const FormControls& form);

} // namespace rules
