#pragma once

#include "canvas.h"
#include "parameters.h"
#include "textfield.h"

#include <QCheckBox>

#include <array>

namespace chart {

class ChartLabelLayer;
class ChartReadout;

// The controls the chart is drawn from and into. The window owns them.
struct ChartControls {
    std::array<toolkit::TextField*, param::count> PARA1{};
    QCheckBox* ONLYLINEARY = nullptr;
    toolkit::Canvas* CURVE = nullptr;
    // The layer over the canvas that reads the chart back: optional, the window has one.
    ChartReadout* readout = nullptr;
    // The axes' and markers' labels over the canvas: optional, the window has them.
    ChartLabelLayer* labels = nullptr;
};

} // namespace chart
