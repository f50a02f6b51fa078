#pragma once

// Everything a print must leave as it found it: the nine field texts, the two slider positions,
// the check box and the chart's image.

#include "frmcurve.h"

#include "messagebox.h"
#include "printedpage.h"
#include "printjob.h"

#include <QDebug>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>

struct WindowState {
    QStringList texts;
    QList<int> sliders;
    bool onlyLinear = false;
    QImage chart;

    static WindowState of(const FRMCURVE& window) {
        const auto& form = window.controls();
        WindowState state;
        for (const auto* field : form.PARA1)
            state.texts << field->text();
        for (const auto* slider : form.HScroll1)
            state.sliders << slider->value();
        state.onlyLinear = form.ONLYLINEARY->isChecked();
        state.chart = form.CURVE->image();
        return state;
    }

    friend bool operator==(const WindowState&, const WindowState&) = default;

    friend QDebug operator<<(QDebug debug, const WindowState& state) {
        return debug << state.texts << state.sliders << state.onlyLinear
                     << (state.chart.isNull() ? "no chart" : "chart");
    }
};

// Where the printed page is looked at: the canvas and the nine fields, in window pixels.
inline printedpage::Probes probesOf(const FRMCURVE& window) {
    const auto& form = window.controls();
    printedpage::Probes probes;
    probes.canvas = form.CURVE->geometry();
    for (const auto* field : form.PARA1)
        probes.fields << field->geometry();
    return probes;
}

// What a page of the window must carry as text: the labels, with their Greek and digits (公比 as
// the ideograph 比, U+6BD4, that a search finds), the chart's axis names and a marker's name from
// the layer over it, and the nine field texts as they stand.
inline QStringList textsOnPage(const FRMCURVE& window) {
    QStringList texts = {
        QStringLiteral("过载倍数"), QStringLiteral("公比系数"), QStringLiteral("线性部分"),
        QStringLiteral("打印"),     QStringLiteral("λpr1="),    QStringLiteral("λpr2="),
        QStringLiteral("λav="),     QStringLiteral("λ1="),      QStringLiteral("λ2="),
        QStringLiteral("转矩倍数"), QStringLiteral("T/Tₙ"),     QStringLiteral("转差率"),
        QStringLiteral("n/n₀"),     QStringLiteral("λav")};
    for (const auto* field : window.controls().PARA1)
        texts << field->text();
    return texts;
}

// The largest picture the window shows, the logo in its frame: anything larger on a page is the
// window pasted as an image.
inline QSize largestPicture(const FRMCURVE& window) {
    const auto* logo = window.findChild<QLabel*>(QStringLiteral("logo"));
    return logo ? logo->contentsRect().size() : QSize();
}

// A fresh window, shown, with the focus already on the print button, so that pressing it moves no
// focus and runs no leave-field check.
inline void showWithFocusOnPrint(FRMCURVE& window) {
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* print = window.findChild<QPushButton*>(QStringLiteral("BTN_PRINT"));
    QVERIFY(print);
    print->setFocus();
    QTRY_VERIFY(print->hasFocus());
}

inline QPushButton* printButton(const FRMCURVE& window) {
    return window.findChild<QPushButton*>(QStringLiteral("BTN_PRINT"));
}

// Presses the print button as a person would: whatever becomes of the print, the press shows no
// message and leaves the window as it was, still open, both at once and once the job it started
// on its own thread has ended.
inline void pressPrintChangesNothing(const FRMCURVE& window) {
    const WindowState before = WindowState::of(window);
    toolkit::MessageAnswerer answerer;

    QTest::mouseClick(printButton(window), Qt::LeftButton);

    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(WindowState::of(window), before);
    QVERIFY(window.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!toolkit::printJobUnderWay(), 60000);
    QCOMPARE(answerer.texts(), QStringList());
    QCOMPARE(WindowState::of(window), before);
}
