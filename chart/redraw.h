#pragma once

#include "chartcontrols.h"

namespace chart {

// The chart redraw: clears the canvas and draws the whole chart from the current field texts
// and the check box. It only reads the controls. Start-up, the redraw button, the check box, the
// sliders and the leave-field checks all redraw through it.
void BTN_REDRAW_Click(const ChartControls& form);

} // namespace chart
