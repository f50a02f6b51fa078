#pragma once

// The coupling of the torque bounds, λ1 · λ2 = λav², and their slider scale, as it reads and
// writes the controls.

#include "formcontrols.h"

#include <optional>

namespace rules {

// A bound on its slider: bound · 1000 rounded, held within the slider's 1..3000. A bound that is
// no number has no position.
std::optional<int> positionFor(std::optional<double> bound);

// The other bound is put on its slider at 3000 when it lies above 3, else at its own position.
std::optional<int> positionForOtherBound(std::optional<double> bound);

// Writes the position, which runs the slider's change nested inside the write when the position
// changes; without a position nothing is written.
void writePosition(toolkit::Slider& slider, std::optional<int> position);

// λav² / bound, written as double text into the other bound's field. With a divisor of 0, or a
// λav or bound that is no number, the other bound has no value and its text is left as it is.
void writeOtherBound(toolkit::TextField& otherField, std::optional<double> lambdaAv,
                     std::optional<double> bound);

} // namespace rules
