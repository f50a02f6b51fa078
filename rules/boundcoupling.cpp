#include "boundcoupling.h"

#include "fieldtext.h"
#include "numbers.h"

#include <algorithm>
#include <cmath>

namespace rules {

namespace {

struct BoundPlace {
    int parameter;
    int slider;
};

BoundPlace placeOf(Bound bound) {
    if (bound == Bound::upper)
        return {chart::param::lambda1, 0};
    return {chart::param::lambda2, 1};
}

Bound otherOf(Bound bound) {
    return bound == Bound::upper ? Bound::lower : Bound::upper;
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

void writePosition(BoundControls& bounds, int slider, std::optional<int> position) {
    if (position)
        bounds.setPosition(slider, *position);
}

// λav² / bound, written as double text into the other bound's field. With a divisor of 0, or a
// λav or bound that is no number, the other bound has no value and its text is left as it is.
void writeOtherBound(BoundControls& bounds, int otherParameter, std::optional<double> lambdaAv,
                     std::optional<double> bound) {
    if (!lambdaAv || !bound || *bound == 0)
        return;
    if (const std::optional<std::string> text = numbers::doubleText(*lambdaAv * *lambdaAv / *bound))
        bounds.setText(otherParameter, *text);
}

} // namespace

std::optional<double> WindowBounds::value(int parameter) const {
    return chart::strictNumberOf(*form_.PARA1[parameter]);
}

void WindowBounds::setText(int parameter, const std::string& text) {
    chart::setFieldText(*form_.PARA1[parameter], text);
}

int WindowBounds::position(int slider) const {
    return form_.HScroll1[slider]->value();
}

void WindowBounds::setPosition(int slider, int position) {
    form_.HScroll1[slider]->setValue(position);
}

void coupleBounds(const FormControls& form, Bound leading) {
    WindowBounds bounds(form);
    const BoundPlace lead = placeOf(leading);
    writeBoundPosition(bounds, lead.slider, bounds.value(lead.parameter));
    otherBoundFollows(bounds, leading);
}

void otherBoundFollows(BoundControls& bounds, Bound leading) {
    const BoundPlace lead = placeOf(leading);
    const BoundPlace other = placeOf(otherOf(leading));
    writeOtherBound(bounds, other.parameter, bounds.value(chart::param::lambdaAv),
                    bounds.value(lead.parameter));
    writePosition(bounds, other.slider, positionForOtherBound(bounds.value(other.parameter)));
}

void writeBoundPosition(BoundControls& bounds, int slider, std::optional<double> bound) {
    writePosition(bounds, slider, positionFor(bound));
}

} // namespace rules
