#include "torquesliders.h"

#include "boundcoupling.h"
#include "fieldtext.h"
#include "numbers.h"
#include "redraw.h"

#include <algorithm>
#include <array>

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

float sliderValue(const BoundControls& bounds, int slider) {
    return static_cast<float>(bounds.position(slider) / 1000.0);
}

void writeSliderValue(BoundControls& bounds, int parameter, int slider) {
    bounds.setText(parameter, *numbers::singleText(bounds.position(slider) / 1000.0));
}

// HScroll1_Change's coupling, without the redraw.
void followSlider(BoundControls& bounds, int index) {
    const auto lambdaAvOf = [&] { return bounds.value(lambdaAv); };
    if (index == 0) {
        // λ1 may not lie below λav: it is lifted to it.
        const std::optional<float> mean = singleOf(lambdaAvOf());
        if (mean && *mean > sliderValue(bounds, 0))
            writeBoundPosition(bounds, 0, lambdaAvOf());
        writeSliderValue(bounds, lambda1, 0);
        otherBoundFollows(bounds, Bound::upper);
    } else {
        // λ2 above λav moves the λ1 slider to λav; the nested handling of that move brings λ2
        // down to λav in its turn.
        const std::optional<float> mean = singleOf(lambdaAvOf());
        if (mean && *mean < sliderValue(bounds, 1))
            writeBoundPosition(bounds, 0, lambdaAvOf());
        writeSliderValue(bounds, lambda2, 1);
        otherBoundFollows(bounds, Bound::lower);
    }
}

// The bounds' texts and the sliders' positions as values. A write that changes a position runs
// the coupling nested inside it, as the window's sliders do.
class BoundValues final : public BoundControls {
public:
    explicit BoundValues(const FormControls& form)
        : texts_{form.PARA1[lambdaAv]->text().toStdString(),
                 form.PARA1[lambda1]->text().toStdString(),
                 form.PARA1[lambda2]->text().toStdString()}
        , positions_{form.HScroll1[0]->value(), form.HScroll1[1]->value()}
        , minimum_{form.HScroll1[0]->minimum(), form.HScroll1[1]->minimum()}
        , maximum_{form.HScroll1[0]->maximum(), form.HScroll1[1]->maximum()} {}

    std::optional<double> value(int parameter) const override {
        return numbers::strictNumber(text(parameter));
    }
    void setText(int parameter, const std::string& text) override {
        texts_[slot(parameter)] = text;
    }
    int position(int slider) const override { return positions_[slider]; }
    void setPosition(int slider, int position) override {
        // A slider holds its position within its range.
        position = std::clamp(position, minimum_[slider], maximum_[slider]);
        if (position == positions_[slider])
            return;
        positions_[slider] = position;
        if (nesting >= nestingLimit)
            return;
        const Nesting depth;
        followSlider(*this, slider);
    }

    const std::string& text(int parameter) const { return texts_[slot(parameter)]; }

private:
    static std::size_t slot(int parameter) {
        return static_cast<std::size_t>(parameter - lambdaAv);
    }

    std::array<std::string, 3> texts_; // λav, λ1, λ2
    std::array<int, 2> positions_;
    std::array<int, 2> minimum_;
    std::array<int, 2> maximum_;
};

} // namespace

void HScroll1_Change(const FormControls& form, int index) {
    if (nesting >= nestingLimit)
        return;
    const Nesting depth;
    // The redraws of the chain this change sets off draw their pixels once, as it ends.
    const toolkit::PixelsHeld pixels;
    WindowBounds bounds(form);
    followSlider(bounds, index);
    chart::BTN_REDRAW_Click(form);
}

BoundTexts boundsOnRelease(const FormControls& form, int index, int position) {
    BoundValues bounds(form);
    bounds.setPosition(index, position);
    return {bounds.text(lambda1), bounds.text(lambda2)};
}

} // namespace rules
