#pragma once

#include "canvas.h"
#include "parameters.h"
#include "textfield.h"

#include <QCheckBox>

#include <array>

namespace chart {

// The controls the chart is drawn from and into. The window owns them.
struct ChartControls {
    std::array<toolkit::TextField*, param::count> PARA1{};
    QCheckBox* ONLYLINEARY = nullptr;
    toolkit::Canvas* CURVE = nullptr;
};

} // namespace chart
