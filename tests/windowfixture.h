#pragma once

// A fresh window, shown and active, with the message boxes answered as a person would (OK) and
// the redraws counted.

#include "frmcurve.h"

#include "messagebox.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

struct WindowFixture {
    WindowFixture()
        : window(std::make_unique<FRMCURVE>())
        , redraws(window->controls().CURVE, &toolkit::Canvas::cleared) {
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the window did not become active");
    }

    const rules::FormControls& form() const { return window->controls(); }
    toolkit::TextField* field(int index) const { return form().PARA1[index]; }
    toolkit::Slider* slider(int index) const { return form().HScroll1[index]; }

    QString focusName() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    QStringList texts() const {
        QStringList all;
        for (auto* f : form().PARA1)
            all << f->text();
        return all;
    }

    // Gives the field the focus as a click would, and replaces its text by typing.
    void typeInto(int index, const QString& text) const {
        QLineEdit* target = field(index);
        target->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClicks(target, text);
    }

    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // Forgets what earlier steps showed and redrew.
    void startCounting() {
        messages.forget();
        redraws.clear();
    }

    std::unique_ptr<FRMCURVE> window;
    toolkit::MessageAnswerer messages;
    QSignalSpy redraws;
};
