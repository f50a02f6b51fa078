#pragma once

// The sizing dialog's plot of the start against time, in plot units of a 1200 x 1200 canvas:
// time t to the right, n/n₀ on the left scale and I₂/I2n on the right, both upward. The lines go
// into the canvas's image; the texts (scales, axis names, the switches' numbers) onto a layer.

#include "chartlabels.h"
#include "startersizing.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <vector>

namespace chart {

struct PlotFrame {
    double left = 130;
    double right = 1070;
    double top = 110;
    double bottom = 930;
    double timeSpan = 1;   // t at the right edge, s
    double currentTop = 1; // I₂/I2n at the top edge

    double x(double time) const { return left + (right - left) * time / timeSpan; }
    double speedY(double speed) const { return bottom - (bottom - top) * speed; }
    double currentY(double current) const { return bottom - (bottom - top) * current / currentTop; }
};

struct PlotLine {
    QPointF from;
    QPointF to;
    QColor colour;
};

struct SizingPlot {
    PlotFrame frame;
    std::vector<PlotLine> grid; // beneath the curves, the axes among them
    std::vector<QPointF> speed;
    std::vector<QPointF> current;
    std::vector<QPointF> dots;     // the switches, on the speed curve
    std::vector<ChartLabel> texts; // anchors in the plot's units
    QString description;           // what the plot shows, in words, for a screen reader
};

// A tick step of 1, 2 or 5 times a power of ten giving about `ticks` steps over `span`.
double tickStep(double span, int ticks);

// Tick values as the scales write them: as few digits as the step needs.
QString tickText(double value, double step);

SizingPlot sizingPlot(const StarterSizing& sizing, const StartTrace& trace);

// Four significant digits, as the dialog shows its figures and the plot's description says them:
// "1.821", "153.2", "0.05", "3155".
QString fourSignificant(double value);

} // namespace chart
