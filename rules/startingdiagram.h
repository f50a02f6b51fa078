#pragma once

#include "formcontrols.h"

namespace rules {

// 闭合启动图: the diagram closed for λ, Sm, λ1 and λ2 as the fields hold them, with λ1 kept. N,
// q and λav are typed into their fields and each field is left, as a person would, and λ1 is
// typed again and left last, so that the leave checks and the slider coupling bring λ2 and the
// sliders into line (λ2 then lies within the coupling's 0.001 steps of λ2'). Where the design has
// no answer, or a field breaks its rule, a box says why and nothing changes.
void closeStartingDiagram(const FormControls& form);

} // namespace rules
