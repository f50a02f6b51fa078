#include "stagecurves.h"

#include "chartcolours.h"
#include "chartmath.h"
#include "plotpoint.h"
#include "polylinefamily.h"
#include "vectorstate.h"

#include <algorithm>
#include <array>
#include <optional>

namespace chart {

namespace {

struct TorqueRange {
    double low;
    double high;
};

// The torques a stage can take at its samples 1..count, T = 0 of the synchronous point included.
// T rises from 0 to its peak at s = |sk| and falls beyond it, so between the first and the last
// sample it lies between the values at those two and at the peak, if the peak lies between them.
// The range is widened by far more than the rounding of any one sample's T.
std::optional<TorqueRange> torqueRange(double lambda, double sk, int count) {
    const double first = sampleSlip(1);
    const double last = sampleSlip(count);
    TorqueRange range{0, 0};
    bool finite = true;
    const auto include = [&](double T) {
        finite = finite && std::isfinite(T);
        range.low = std::min(range.low, T);
        range.high = std::max(range.high, T);
    };
    include(klossTorque(lambda, first, sk));
    include(klossTorque(lambda, last, sk));
    if (std::abs(sk) >= first && std::abs(sk) <= last)
        include(klossTorque(lambda, std::abs(sk), sk));
    if (!finite)
        return std::nullopt;
    const double margin = 1e-9 * std::max(-range.low, range.high);
    return TorqueRange{range.low - margin, range.high + margin};
}

} // namespace

void drawStageCurves(toolkit::Canvas& canvas, const StageFamily& family, bool onlyLinear) {
    toolkit::clearWideVectorState();
    // Every stage is sampled at the same slips, so its samples lie at the same heights.
    std::array<double, samplesPerStage> slips;
    std::array<double, samplesPerStage> heights;
    for (int j = 1; j <= samplesPerStage; ++j) {
        slips[j - 1] = sampleSlip(j);
        heights[j - 1] = singlePrecision(plotY(slips[j - 1]));
    }
    const QPointF synchronousPoint = plotPoint(100, 100);
    toolkit::PolylineFamily curves(canvas, synchronousPoint, colour::black, heights);
    std::array<double, samplesPerStage> xs;

    for (int k = 1; k <= family.stages; ++k) {
        const double sk = stageCriticalSlip(family.Sm, family.q, k);
        if (!std::isfinite(sk) || sk == 0)
            continue;
        const int count = drawnSampleCount(sk, onlyLinear);
        if (count == 0)
            continue;
        // A stage that stays within the pixel column of T = 0 is the line straight down to its
        // last sample, whatever the samples in between; it is known without them.
        const std::optional<TorqueRange> torques = torqueRange(family.lambda, sk, count);
        if (torques &&
            canvas.drawnInColumnOf(synchronousPoint, singlePrecision(plotX(torques->low)),
                                   singlePrecision(plotX(torques->high)))) {
            const double s = slips[count - 1];
            const QPointF last = plotPoint(plotX(klossTorque(family.lambda, s, sk)), plotY(s));
            curves.add({&last, 1});
            continue;
        }
        for (int j = 0; j < count; ++j)
            xs[j] = singlePrecision(plotX(klossTorque(family.lambda, slips[j], sk)));
        curves.addAtHeights({xs.data(), std::size_t(count)});
    }
    canvas.setPenPosition(synchronousPoint);
}

} // namespace chart
