#include "boundcoupling.h"

#include "fieldtext.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>

namespace rules {

std::optional<int> positionFor(std::optional<double> bound) {
    if (!bound || std::isnan(*bound))
        return std::nullopt;
    // Held within the slider's range before rounding, so that no bound can overflow the
    // whole-number rounding. A bound below 0.0005 would round to 0: it goes to the slider's 1.
    return *chart::wholeNumber(std::clamp(*bound * 1000, 1.0, 3000.0));
}

std::optional<int> positionForOtherBound(std::optional<double> bound) {
    if (bound && *bound > 3)
        return 3000;
    return positionFor(bound);
}

void writePosition(toolkit::Slider& slider, std::optional<int> position) {
    if (position)
        slider.setValue(*position);
}

void writeOtherBound(toolkit::TextField& otherField, std::optional<double> lambdaAv,
                     std::optional<double> bound) {
    if (!lambdaAv || !bound || *bound == 0)
        return;
    if (const std::optional<std::string> text = chart::doubleText(*lambdaAv * *lambdaAv / *bound))
        chart::setFieldText(otherField, *text);
}

} // namespace rules
