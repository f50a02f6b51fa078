#pragma once

#include "chartcontrols.h"
#include "drawnchart.h"

namespace chart {

// The chart redraw: clears the canvas and draws the whole chart from the current field texts
// and the check box, and hands what it drew to the read-out and back to the caller. It only
// reads the controls. Start-up, the redraw button, the check box, the sliders and the
// leave-field checks all redraw through it.
DrawnChart BTN_REDRAW_Click(const ChartControls& form);

// Draws the chart into the canvas's image, wiping what was there.
void drawChart(toolkit::Canvas& CURVE, const DrawnChart& chart);

} // namespace chart
