#include "chartmath.h"

#include "numbers.h"

#include <algorithm>
#include <limits>

namespace chart {

int stageCount(double leadingN) {
    if (std::isnan(leadingN))
        return 0;
    if (const std::optional<std::int16_t> n = numbers::wholeNumber(leadingN))
        return std::max<int>(*n, 0);
    return leadingN > 0 ? std::numeric_limits<std::int16_t>::max() : 0;
}

int drawnSampleCount(double criticalSlip, bool onlyLinear) {
    if (!onlyLinear)
        return samplesPerStage;
    if (!(criticalSlip >= sampleSlip(1)))
        return 0; // below the first sample, or not a number
    if (criticalSlip >= sampleSlip(samplesPerStage))
        return samplesPerStage;
    // The samples kept are those with j / 1000 <= sk; start from the estimate and correct it by
    // the very comparison the sampling makes.
    int count = static_cast<int>(criticalSlip * samplesPerStage);
    while (count < samplesPerStage && !(sampleSlip(count + 1) > criticalSlip))
        ++count;
    while (count > 0 && sampleSlip(count) > criticalSlip)
        --count;
    return count;
}

} // namespace chart
