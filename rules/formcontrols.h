#pragma once

#include "chartcontrols.h"
#include "slider.h"

#include <array>

namespace rules {

// The controls the parameter rules read and write: the chart's, and the two torque sliders,
// HScroll1(0) for λ1 and HScroll1(1) for λ2.
struct FormControls : chart::ChartControls {
    std::array<toolkit::Slider*, 2> HScroll1{};
    QWidget* window = nullptr; // owner of the message boxes
};

} // namespace rules
