#include "startingdiagram.h"

#include "fieldtext.h"
#include "leavechecks.h"
#include "messagebox.h"
#include "numbers.h"
#include "sizingdialog.h"
#include "starterdesign.h"

#include <cmath>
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

QString brokenRuleText(int field, const QString& then) {
    QString caption = QString::fromUtf8(chart::parameterCaptions[static_cast<std::size_t>(field)]);
    if (caption.endsWith(u'='))
        caption.chop(1);
    return QStringLiteral("参数「%1」不符合输入规则,请先改正,再%2").arg(caption, then);
}

// Gives the field the focus, which leaves the field that had it and runs its checks. False when
// the focus did not arrive: a check of the field left has reported a broken rule.
bool focusOn(const FormControls& form, int field) {
    toolkit::TextField& target = *form.PARA1[field];
    target.setFocus(Qt::OtherFocusReason);
    return form.window->focusWidget() == &target;
}

// Gives the field the focus and types the text into it.
bool typeInto(const FormControls& form, int field, const QString& text) {
    if (!focusOn(form, field))
        return false;
    chart::setFieldText(*form.PARA1[field], text.toStdString());
    return true;
}

QString numberText(double number) {
    return QString::fromStdString(numbers::doubleText(number).value_or(""));
}

double valueOf(const FormControls& form, int field) {
    return chart::strictNumberOf(*form.PARA1[field]).value_or(std::nan(""));
}

// λav can only be left with λ2 at or below it: λ2's rule, λ2 ≤ λav, is checked on every leave.
// Where λ2 stands above the new λav it comes down first, to λ2', which lies below the new λav and
// so below the λav in the field, which λ2 does not exceed. Where the coupling cannot take it that
// low (λ1 held at 3 gives λ2 = λav² / 3), λav is first taken down to the λ2 reached, in whole
// thousandths so that the sliders show it exactly, and λ2 tried again; each round takes λav down
// by a factor λav / 3. The focus ends in λav.
bool bringLowerBoundBelow(const FormControls& form, const chart::ClosedDiagram& closed) {
    for (int round = 0; round < 64 && valueOf(form, param::lambda2) > closed.lambdaAv; ++round) {
        if (!typeInto(form, param::lambda2, numberText(closed.lambda2)) ||
            !focusOn(form, param::lambdaAv))
            return false;
        const double reached = valueOf(form, param::lambda2);
        const double lowered = std::ceil(reached * 1000) / 1000;
        // Where λav cannot come down any further, its own check says why once it is left.
        if (!(reached > closed.lambdaAv) || !(lowered < valueOf(form, param::lambdaAv)))
            return true;
        chart::setFieldText(*form.PARA1[param::lambdaAv], numberText(lowered).toStdString());
    }
    return focusOn(form, param::lambdaAv);
}

} // namespace

bool writeClosedDiagram(const FormControls& form, const chart::ClosedDiagram& closed,
                        const QString& lambda1) {
    // The fields typed into and left, each ending in a redraw, draw the pixels once.
    const toolkit::PixelsHeld pixels;
    QWidget* const hadFocus = form.window->focusWidget();
    if (!typeInto(form, param::stages, numberText(closed.N)) ||
        !typeInto(form, param::ratio, numberText(closed.q)) || !bringLowerBoundBelow(form, closed))
        return false;
    chart::setFieldText(*form.PARA1[param::lambdaAv], numberText(closed.lambdaAv).toStdString());
    // λ1 last and left: the bound λ2 then follows.
    if (!typeInto(form, param::lambda1, lambda1))
        return false;
    QWidget* const back =
        hadFocus && hadFocus != form.PARA1[param::lambda1] ? hadFocus : form.PARA1[param::lambda2];
    back->setFocus(Qt::OtherFocusReason);
    return true;
}

void closeStartingDiagram(const FormControls& form) {
    if (const std::optional<int> broken = firstBrokenRule(form)) {
        toolkit::showMessage(form.window, brokenRuleText(*broken, QStringLiteral("闭合启动图")));
        return;
    }
    // Every rule holds, so every value below is a number.
    const std::variant<chart::ClosedDiagram, chart::ClosingProblem> design =
        chart::closeDiagram(valueOf(form, param::lambda), valueOf(form, param::criticalSlip),
                            valueOf(form, param::lambda1), valueOf(form, param::lambda2));
    if (const auto* problem = std::get_if<chart::ClosingProblem>(&design)) {
        toolkit::showMessage(form.window, closingProblemText(*problem));
        return;
    }
    writeClosedDiagram(form, std::get<chart::ClosedDiagram>(design),
                       form.PARA1[param::lambda1]->text());
}

void openStarterSizing(const FormControls& form) {
    const chart::SizingStart start{chart::strictNumberOf(*form.PARA1[param::lambda]),
                                   chart::strictNumberOf(*form.PARA1[param::criticalSlip]),
                                   form.PARA1[param::lambda1]->text(),
                                   form.PARA1[param::lambda2]->text()};
    auto* dialog = new chart::StarterSizingDialog(form.window, start);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(
        dialog, &chart::StarterSizingDialog::writeChosen, dialog,
        [&form, dialog](const chart::ClosedDiagram& closed, double lambda1) {
            if (const std::optional<int> broken = firstBrokenRule(form)) {
                toolkit::showMessage(dialog, brokenRuleText(*broken, QStringLiteral("写入主窗口")));
                return;
            }
            // The window's λ1 keeps to 3 at most, whatever λ allows.
            if (lambda1 > largestUpperBound) {
                using Dialog = chart::StarterSizingDialog;
                dialog->refuse(Dialog::lambda1,
                               QStringLiteral("「%1」大于 3,主窗口的 λ1 不能取此值,请重新输入")
                                   .arg(Dialog::fieldNames[Dialog::lambda1]));
                return;
            }
            dialog->accept();
            writeClosedDiagram(form, closed, numberText(lambda1));
        });
    // Without a window manager nothing else gives the window the keyboard back.
    QObject::connect(dialog, &QDialog::finished, form.window,
                     [window = form.window] { window->activateWindow(); });
    dialog->show();
}

} // namespace rules
