#include "torquesliders.h"

#include "boundcoupling.h"
#include "fieldtext.h"
#include "numbers.h"
#include "redraw.h"

namespace rules {

using chart::param::lambda1;
using chart::param::lambda2;
using chart::param::lambdaAv;

namespace {

// Slider changes written from code nest. The chain settles within a few handlings, since a bound
// recomputed from a rounded position rounds back to a position already on its slider; the limit
// only makes sure it ends should rounding ever swing back and forth, and is never reached by the
// chains the coupling sets off.
constexpr int nestingLimit = 64;
int nesting = 0;

struct Nesting {
    Nesting() { ++nesting; }
    ~Nesting() { --nesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
};

// λav and a slider's value compared as the bounds are shown, in single precision. A value beyond
// single range rounds to an infinity of its sign, so a huge λav still lies above every slider
// value and lifts λ1 to the slider's end.
std::optional<float> singleOf(std::optional<double> value) {
    if (!value)
        return std::nullopt;
    return static_cast<float>(numbers::singlePrecision(*value));
}

float sliderValue(const toolkit::Slider& slider) {
    return static_cast<float>(slider.value() / 1000.0);
}

void writeSliderValue(toolkit::TextField& field, const toolkit::Slider& slider) {
    chart::setFieldText(field, *numbers::singleText(slider.value() / 1000.0));
}

} // namespace

void HScroll1_Change(const FormControls& form, int index) {
    if (nesting >= nestingLimit)
        return;
    const Nesting depth;

    const auto& PARA1 = form.PARA1;
    toolkit::Slider& upperSlider = *form.HScroll1[0];
    toolkit::Slider& lowerSlider = *form.HScroll1[1];
    const auto lambdaAvOf = [&] { return chart::strictNumberOf(*PARA1[lambdaAv]); };

    if (index == 0) {
        // λ1 may not lie below λav: it is lifted to it.
        const std::optional<float> mean = singleOf(lambdaAvOf());
        if (mean && *mean > sliderValue(upperSlider))
            writeBoundPosition(upperSlider, lambdaAvOf());
        writeSliderValue(*PARA1[lambda1], upperSlider);
        otherBoundFollows(form, Bound::upper);
    } else {
        // λ2 above λav moves the λ1 slider to λav; the nested handling of that move brings λ2
        // down to λav in its turn.
        const std::optional<float> mean = singleOf(lambdaAvOf());
        if (mean && *mean < sliderValue(lowerSlider))
            writeBoundPosition(upperSlider, lambdaAvOf());
        writeSliderValue(*PARA1[lambda2], lowerSlider);
        otherBoundFollows(form, Bound::lower);
    }
    chart::BTN_REDRAW_Click(form);
}

} // namespace rules
