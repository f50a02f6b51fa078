/*
 * Works out a motor's start as a chain of stage switches and turns it into points for drawing.
 * startingPath checks its input, then either names a problem or fills the switches from stage N
 * down to 1. isClosed and pathPolyline take that result, giving false or no points where a problem
 * is set. The polyline needs the StageFamily the path came from, since it recomputes the torques
 * between switches.
 */
#include "startingpath.h"

#include "chartmath.h"
#include "startermath.h"

#include <cmath>

namespace chart {

namespace {

QPointF onChart(double torque, double slip) {
    return {plotX(torque), plotY(slip)};
}

// The sample grid's slips strictly between `from` and `to` (from > to), going down: the points
// the stage's curve is drawn through.
void appendSamplesBetween(std::vector<QPointF>& points, double lambda, double sk, double from,
                          double to) {
    // The first index strictly below `from`: at 12.3 grid steps j starts at 12, at exactly 12 it
    // starts at 11, so a switch point is not repeated as a sample.
    int j = static_cast<int>(std::ceil(from * samplesPerStage)) - 1;
    j = std::min(j, samplesPerStage);
    for (; j >= 1 && sampleSlip(j) > to; --j)
        if (sampleSlip(j) < from)
            points.push_back(onChart(klossTorque(lambda, sampleSlip(j), sk), sampleSlip(j)));
}

} // namespace

StartingPath startingPath(const StageFamily& stages, std::optional<double> lambda2) {
    StartingPath path;
    const auto positive = [](double value) { return std::isfinite(value) && value > 0; };
    if (!lambda2 || !positive(*lambda2) || !positive(stages.lambda) || !positive(stages.Sm) ||
        !std::isfinite(stages.q)) {
        path.problem = PathProblem::noValue;
        return path;
    }
    if (stages.stages < 1) {
        path.problem = PathProblem::noStages;
        return path;
    }
    if (!(stages.q > 1)) {
        path.problem = PathProblem::ratioNotAbove1;
        return path;
    }
    // Solved once for a critical slip of 1, this is a ratio that serves every stage: at 0.5, a
    // stage with critical slip 0.8 is left at slip 0.4.
    const std::optional<double> x2 = stableBranchSlip(stages.lambda, 1, *lambda2);
    if (!x2) {
        path.problem = PathProblem::switchAboveOverload;
        return path;
    }
    const double lastSk = stageCriticalSlip(stages.Sm, stages.q, stages.stages);
    path.startTorque = standstillTorque(stages.lambda, lastSk);
    // Equality passes, putting the first switch at or below standstill slip; the negated test also
    // stops a torque that is not a number.
    if (!(path.startTorque >= *lambda2)) {
        path.problem = PathProblem::startBelowSwitching;
        return path;
    }
    // Each switch slip is x(λ2) times the stage's critical slip, below the one before since q > 1.
    path.switches.reserve(static_cast<std::size_t>(stages.stages));
    double sk = lastSk;
    for (int k = stages.stages; k >= 1; --k) {
        const double nextSk = stageCriticalSlip(stages.Sm, stages.q, k - 1);
        const double slip = sk * *x2;
        path.switches.push_back({k, sk, slip, *lambda2, klossTorque(stages.lambda, slip, nextSk)});
        sk = nextSk;
    }
    return path;
}

bool isClosed(const StartingPath& path, double lambda1, double tolerance) {
    if (path.problem)
        return false;
    // With λ1 = 2 and a tolerance of 0.01, 2.01 passes and 2.03 fails; a λ1 that is not a number
    // never passes.
    const auto near = [&](double torque) {
        return std::abs(torque - lambda1) <= tolerance * lambda1;
    };
    if (!near(path.startTorque))
        return false;
    for (const PathSwitch& step : path.switches)
        if (!near(step.torqueReached))
            return false;
    return true;
}

QString pathProblemText(PathProblem problem) {
    switch (problem) {
    case PathProblem::noValue:
        return QStringLiteral("λ、Sm、q 或 λ2 没有可用的数值,无法给出启动过程");
    case PathProblem::noStages:
        return QStringLiteral("没有启动级,无法给出启动过程");
    case PathProblem::ratioNotAbove1:
        return QStringLiteral("公比 q 不大于 1,各级不向自然特性靠近,无法给出启动过程");
    case PathProblem::switchAboveOverload:
        return QStringLiteral("λ2 大于过载倍数,无法给出启动过程");
    case PathProblem::startBelowSwitching:
        return QStringLiteral("第 N 级的堵转转矩已小于 λ2,无法给出启动过程");
    }
    return {};
}

std::vector<QPointF> pathPolyline(const StageFamily& stages, const StartingPath& path) {
    std::vector<QPointF> points;
    if (path.problem)
        return points;
    // Two points per switch, plus the start. The slip ranges between switches do not overlap, so
    // each grid sample occurs at most once in the whole path, however many stages there are.
    points.reserve(2 * path.switches.size() + samplesPerStage + 1);
    double from = 1;
    points.push_back(onChart(path.startTorque, from));
    for (const PathSwitch& step : path.switches) {
        appendSamplesBetween(points, stages.lambda, step.sk, from, step.slip);
        points.push_back(onChart(step.torqueLeft, step.slip));
        points.push_back(onChart(step.torqueReached, step.slip));
        from = step.slip;
    }
    return points;
}

std::vector<QPointF> naturalCharacteristic(double lambda, double Sm, bool onlyLinear) {
    // The samples begin at j = 1, so the zero-slip point is put in here.
    std::vector<QPointF> points{onChart(0, 0)};
    const int count = drawnSampleCount(Sm, onlyLinear);
    for (int j = 1; j <= count; ++j)
        points.push_back(onChart(klossTorque(lambda, sampleSlip(j), Sm), sampleSlip(j)));
    return points;
}

} // namespace chart
