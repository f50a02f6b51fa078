#pragma once

// The path the motor takes through the chart as drawn: from standstill (s = 1) on stage N along
// its curve until its torque on the stable branch falls to λ2, there onto stage N − 1, and so on
// until the last switch lands on the natural characteristic (sk = Sm), where the path ends.

#include "stagecurves.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace chart {

// One switch of the starter: stage `from` is left for stage from − 1 (0: the natural one).
struct PathSwitch {
    int from = 0;
    double sk = 0;            // stage `from`'s critical slip
    double slip = 0;          // where stage `from` gives λ2 on its stable branch
    double torqueLeft = 0;    // λ2
    double torqueReached = 0; // what stage from − 1 gives there: its peak λ1 in a closed diagram
};

enum class PathProblem {
    noValue,             // λ, Sm or λ2 is not a positive number, or q has no value
    noStages,            // N below 1
    ratioNotAbove1,      // q ≤ 1: no stage lies closer to the natural one than the one before
    switchAboveOverload, // λ2 above λ: no stage ever falls to it on its stable branch
    startBelowSwitching, // stage N gives less than λ2 at standstill
};

struct StartingPath {
    std::optional<PathProblem> problem; // then there is no path
    double startTorque = 0;             // stage N at s = 1
    std::vector<PathSwitch> switches;   // in the order they happen, stage N's first
};

StartingPath startingPath(const StageFamily& stages, std::optional<double> lambda2);

// Every torque the path starts a stage with (at standstill and on each landing) within
// `tolerance` of λ1, relatively: the diagram is closed.
bool isClosed(const StartingPath& path, double lambda1, double tolerance);

// What stands in the way of a path, for the chart and the table.
QString pathProblemText(PathProblem problem);

// The path in plot units as one polyline: along each stage through the same samples its curve is
// drawn with, then across at the switch's slip.
std::vector<QPointF> pathPolyline(const StageFamily& stages, const StartingPath& path);

// The natural characteristic in plot units through the stages' sample slips, from the
// synchronous point; with only the linear part up to its last sample not above Sm.
std::vector<QPointF> naturalCharacteristic(double lambda, double Sm, bool onlyLinear);

} // namespace chart
