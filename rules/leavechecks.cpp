#include "leavechecks.h"

#include "boundcoupling.h"
#include "fieldtext.h"
#include "messagebox.h"
#include "messages.h"
#include "numbers.h"
#include "redraw.h"

#include <functional>
#include <vector>

namespace rules {

namespace param = chart::param;

namespace {

// One step of the checks: the rule the field's strict number must keep, and what the user is told
// and the field reset to when it does not. A text that is no number keeps no rule.
//
// A bound's rule depends on λav too, and for some λav no value of the bound keeps it. Were the
// focus left in the bound then, every way out of it would fail again and the window could not be
// left; `beyondTheField` says when that is so, and the focus goes to λav, the value that blocks.
struct Check {
    int field;
    std::function<bool(double value)> rule;
    const QString& message;
    std::function<QString()> resetText;
    std::function<bool()> beyondTheField = [] { return false; };
};

// The smallest λ2 its slider can hold, at position 1. The coupling writes λ2's slider after
// every check that passes, and a λ2 below this is put back at it, so a λav below it leaves no λ2
// that can stay within (0, λav]: its text would break the rule at the next leave.
constexpr double smallestLowerBound = 0.001;

std::optional<double> valueOf(const FormControls& form, int field) {
    return chart::strictNumberOf(*form.PARA1[field]);
}

// Reports the broken rule, resets the field and gives it (or λav) the focus. Moving the focus from
// code makes the field that then loses it run its own checks, nested, with the reset text in place;
// each such nested run fails, if at all, at a later field or at the same one (whose focus move
// is then no move), so the nesting ends.
void reject(const FormControls& form, const Check& check) {
    toolkit::showMessage(form.window, check.message);
    form.PARA1[check.field]->setText(check.resetText());
    form.PARA1[check.field]->setCursorPosition(0);
    const int focused = check.beyondTheField() ? param::lambdaAv : check.field;
    form.PARA1[focused]->setFocus(Qt::OtherFocusReason);
}

bool holds(const FormControls& form, const Check& check) {
    const std::optional<double> value = valueOf(form, check.field);
    if (value && check.rule(*value))
        return true;
    reject(form, check);
    return false;
}

std::function<QString()> fixed(const char* text) {
    return [text] { return QString::fromUtf8(text); };
}

// N's text in its shortest form: "6.0" becomes "6".
void normaliseStageCount(const FormControls& form) {
    toolkit::TextField& field = *form.PARA1[param::stages];
    if (const auto text = numbers::doubleText(chart::leadingNumberOf(field)))
        chart::setFieldText(field, *text);
}

// The rules of the nine parameters in the order they are checked, λ1's included; λ1's is left out
// of a leave from any other field.
std::vector<Check> parameterChecks(const FormControls& form) {
    const auto value = [&form](int field) { return valueOf(form, field); };
    return {
        {param::lambda, [](double v) { return v > 0; }, message::notPositive, fixed("1.0")},
        {param::criticalSlip, [](double v) { return v > 0; }, message::notPositive, fixed("0.1")},
        {param::stages, [](double v) { return v > 0; }, message::notPositive, fixed("1")},
        {param::ratio, [](double v) { return v > 0; }, message::notPositive, fixed("1.0")},
        {param::prestage1, [](double v) { return v >= 0; }, message::negative, fixed("0")},
        {param::prestage2, [](double v) { return v >= 0; }, message::negative, fixed("0")},
        {param::lambdaAv,
         [value](double v) {
             const std::optional<double> lambda = value(param::lambda);
             return v >= 0 && lambda && *lambda >= v;
         },
         message::notWithinOverload, fixed("1")},
        {param::lambda1,
         [value](double v) {
             const std::optional<double> mean = value(param::lambdaAv);
             return mean && *mean <= v && v <= largestUpperBound;
         },
         message::notWithinUpperBound, [&form] { return form.PARA1[param::lambdaAv]->text(); },
         // No λ1 lies within [λav, 3].
         [value] {
             const std::optional<double> mean = value(param::lambdaAv);
             return mean && *mean > largestUpperBound;
         }},
        {param::lambda2,
         [value](double v) {
             const std::optional<double> mean = value(param::lambdaAv);
             return v > 0 && mean && v <= *mean && *mean >= smallestLowerBound;
         },
         message::notWithinLowerBound, fixed("0.001"),
         // No λ2 stays within (0, λav]: λav is 0, or below every value the λ2 slider can hold,
         // to which the coupling puts λ2 back. The checks before have held λav at 0 or above.
         [value] {
             const std::optional<double> mean = value(param::lambdaAv);
             return mean && *mean < smallestLowerBound;
         }},
    };
}

} // namespace

void PARA1_LostFocus(const FormControls& form, int index) {
    // The redraws of the chain this check sets off draw their pixels once, as it ends.
    const toolkit::PixelsHeld pixels;
    for (const Check& check : parameterChecks(form)) {
        // λ1 is checked only when its own field was left; it is then the bound λ2 follows.
        if (check.field == param::lambda1 && index != param::lambda1)
            continue;
        if (!holds(form, check))
            return;
        if (check.field == param::stages)
            normaliseStageCount(form);
        if (check.field == param::lambda1)
            coupleBounds(form, Bound::upper);
    }
    coupleBounds(form, Bound::lower);
    chart::BTN_REDRAW_Click(form);
}

std::optional<int> firstBrokenRule(const FormControls& form) {
    for (const Check& check : parameterChecks(form)) {
        const std::optional<double> value = valueOf(form, check.field);
        if (!value || !check.rule(*value))
            return check.field;
    }
    return std::nullopt;
}

} // namespace rules
