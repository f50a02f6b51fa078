#include "boundcoupling.h"

#include "fieldtext.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>

namespace rules {

namespace {

struct BoundControls {
    toolkit::TextField& field;
    toolkit::Slider& slider;
};

BoundControls controlsOf(const FormControls& form, Bound bound) {
    if (bound == Bound::upper)
        return {*form.PARA1[chart::param::lambda1], *form.HScroll1[0]};
    return {*form.PARA1[chart::param::lambda2], *form.HScroll1[1]};
}

Bound otherOf(Bound bound) {
    return bound == Bound::upper ? Bound::lower : Bound::upper;
}

std::optional<double> valueOf(const toolkit::TextField& field) {
    return chart::strictNumberOf(field);
}

std::optional<int> positionFor(std::optional<double> bound) {
    if (!bound || std::isnan(*bound))
        return std::nullopt;
    // Held within the slider's range before rounding, so that no bound can overflow the
    // whole-number rounding. A bound below 0.0005 would round to 0: it goes to the slider's 1.
    return *numbers::wholeNumber(std::clamp(*bound * 1000, 1.0, 3000.0));
}

// The other bound is put on its slider at 3000 when it lies above 3, else at its own position.
std::optional<int> positionForOtherBound(std::optional<double> bound) {
    if (bound && *bound > 3)
        return 3000;
    return positionFor(bound);
}

void writePosition(toolkit::Slider& slider, std::optional<int> position) {
    if (position)
        slider.setValue(*position);
}

// λav² / bound, written as double text into the other bound's field. With a divisor of 0, or a
// λav or bound that is no number, the other bound has no value and its text is left as it is.
void writeOtherBound(toolkit::TextField& otherField, std::optional<double> lambdaAv,
                     std::optional<double> bound) {
    if (!lambdaAv || !bound || *bound == 0)
        return;
    if (const std::optional<std::string> text = numbers::doubleText(*lambdaAv * *lambdaAv / *bound))
        chart::setFieldText(otherField, *text);
}

} // namespace

void coupleBounds(const FormControls& form, Bound leading) {
    const BoundControls lead = controlsOf(form, leading);
    writeBoundPosition(lead.slider, valueOf(lead.field));
    otherBoundFollows(form, leading);
}

void otherBoundFollows(const FormControls& form, Bound leading) {
    const BoundControls lead = controlsOf(form, leading);
    const BoundControls other = controlsOf(form, otherOf(leading));
    writeOtherBound(other.field, valueOf(*form.PARA1[chart::param::lambdaAv]), valueOf(lead.field));
    writePosition(other.slider, positionForOtherBound(valueOf(other.field)));
}

void writeBoundPosition(toolkit::Slider& slider, std::optional<double> bound) {
    writePosition(slider, positionFor(bound));
}

} // namespace rules
