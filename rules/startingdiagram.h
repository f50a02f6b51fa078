#pragma once

#include "formcontrols.h"
#include "starterdesign.h"

#include <QString>

namespace rules {

// 闭合启动图: the diagram closed for λ, Sm, λ1 and λ2 as the fields hold them, with λ1 kept. N,
// q and λav are typed into their fields and each field is left, as a person would, and λ1 is
// typed again and left last, so that the leave checks and the slider coupling bring λ2 and the
// sliders into line (λ2 then lies within the coupling's 0.001 steps of λ2'). Where the design has
// no answer, or a field breaks its rule, a box says why and nothing changes.
void closeStartingDiagram(const FormControls& form);

// The closed diagram written into the fields as 闭合启动图 writes it, with λ1 the given text, in
// an order no leave check refuses: where λ2 stands above the new λav it is brought below it first,
// as λav is left. False where a check stopped the writing with its box.
bool writeClosedDiagram(const FormControls& form, const chart::ClosedDiagram& closed,
                        const QString& lambda1);

// 启动器设计…: the sizing dialog over the window, opened with the window's λ, Sm, λ1 and λ2, and
// the window waiting until it is closed. Its 写入主窗口 closes it and writes the closed diagram,
// with the dialog's λ1, into the window by writeClosedDiagram; a field of the window that breaks
// its rule, or a λ1 above the 3 the window's λ1 may reach, is said in a box over the dialog
// instead, and the dialog stays.
void openStarterSizing(const FormControls& form);

} // namespace rules
