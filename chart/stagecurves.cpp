#include "stagecurves.h"

#include "chartcolours.h"
#include "chartmath.h"
#include "plotpoint.h"

#include <vector>

namespace chart {

void drawStageCurves(toolkit::Canvas& canvas, const StageFamily& family, bool onlyLinear) {
    const QPointF synchronousPoint = plotPoint(100, 100);
    std::vector<QPointF> samples;
    samples.reserve(samplesPerStage);
    for (int k = 1; k <= family.stages; ++k) {
        const double sk = stageCriticalSlip(family.Sm, family.q, k);
        if (!std::isfinite(sk) || sk == 0)
            continue;
        samples.clear();
        const int count = drawnSampleCount(sk, onlyLinear);
        for (int j = 1; j <= count; ++j) {
            const double s = sampleSlip(j);
            samples.push_back(plotPoint(plotX(klossTorque(family.lambda, s, sk)), plotY(s)));
        }
        canvas.setPenPosition(synchronousPoint);
        canvas.polylineTo(samples, colour::black);
    }
    canvas.setPenPosition(synchronousPoint);
}

} // namespace chart
