#include "startingdiagram.h"

#include "fieldtext.h"
#include "leavechecks.h"
#include "messagebox.h"
#include "numbers.h"
#include "starterdesign.h"

#include <array>
#include <variant>

namespace rules {

namespace param = chart::param;

namespace {

QString closingProblemText(chart::ClosingProblem problem) {
    switch (problem) {
    case chart::ClosingProblem::noValue:
        return QStringLiteral("参数没有可用的数值,无法闭合启动图");
    case chart::ClosingProblem::boundsNotApart:
        return QStringLiteral("λ1 不大于 λ2,无法闭合启动图");
    case chart::ClosingProblem::boundAboveOverload:
        return QStringLiteral("λ1 大于过载倍数,无法闭合启动图");
    case chart::ClosingProblem::noStageNeeded:
        return QStringLiteral("电机不串电阻时堵转转矩已不大于 λ1(Sm·x(λ1) ≥ 1),无需启动级");
    case chart::ClosingProblem::tooManyStages:
        return QStringLiteral("所需级数超过 32767,无法闭合启动图");
    }
    return {};
}

QString brokenRuleText(int field) {
    QString caption = QString::fromUtf8(chart::parameterCaptions[static_cast<std::size_t>(field)]);
    if (caption.endsWith(u'='))
        caption.chop(1);
    return QStringLiteral("参数「%1」不符合输入规则,请先改正,再闭合启动图").arg(caption);
}

// Gives the field the focus, which leaves the field that had it, and types the text into it.
// False when the focus did not arrive: a check of the field left has reported a broken rule.
bool typeInto(const FormControls& form, int field, const QString& text) {
    toolkit::TextField& target = *form.PARA1[field];
    target.setFocus(Qt::OtherFocusReason);
    if (form.window->focusWidget() != &target)
        return false;
    chart::setFieldText(target, text.toStdString());
    return true;
}

} // namespace

void closeStartingDiagram(const FormControls& form) {
    // The fields typed into and left, each ending in a redraw, draw the pixels once.
    const toolkit::PixelsHeld pixels;
    if (const std::optional<int> broken = firstBrokenRule(form)) {
        toolkit::showMessage(form.window, brokenRuleText(*broken));
        return;
    }
    // Every rule holds, so every value below is a number.
    const auto value = [&form](int field) { return *chart::strictNumberOf(*form.PARA1[field]); };
    const std::variant<chart::ClosedDiagram, chart::ClosingProblem> design =
        chart::closeDiagram(value(param::lambda), value(param::criticalSlip), value(param::lambda1),
                            value(param::lambda2));
    if (const auto* problem = std::get_if<chart::ClosingProblem>(&design)) {
        toolkit::showMessage(form.window, closingProblemText(*problem));
        return;
    }
    const chart::ClosedDiagram& closed = std::get<chart::ClosedDiagram>(design);

    const auto text = [](double number) {
        return QString::fromStdString(numbers::doubleText(number).value_or(""));
    };
    QWidget* const hadFocus = form.window->focusWidget();
    const std::array<std::pair<int, QString>, 4> entries = {{
        {param::stages, text(closed.N)},
        {param::ratio, text(closed.q)},
        {param::lambdaAv, text(closed.lambdaAv)},
        // λ1 last and left: the bound λ2 then follows.
        {param::lambda1, form.PARA1[param::lambda1]->text()},
    }};
    for (const auto& [field, entry] : entries)
        if (!typeInto(form, field, entry))
            return;
    QWidget* const back =
        hadFocus && hadFocus != form.PARA1[param::lambda1] ? hadFocus : form.PARA1[param::lambda2];
    back->setFocus(Qt::OtherFocusReason);
}

} // namespace rules
