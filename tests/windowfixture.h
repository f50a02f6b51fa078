#pragma once

// A fresh window, shown and active, with the message boxes answered as a person would (OK) and
// the redraws counted.

#include "frmcurve.h"

#include "messagebox.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

#include <cmath>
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

    // The canvas's widget pixel under a point of the plot.
    QPoint pixelOf(double x, double y) const {
        const toolkit::Canvas& canvas = *form().CURVE;
        return {static_cast<int>(std::lround(x * canvas.width() / 1200.0)),
                static_cast<int>(std::lround(y * canvas.height() / 1200.0))};
    }

    // Right-clicks the chart and picks the item with a click, as a person would. The click goes
    // to the window, so that Qt turns it into the context-menu event as it does a real one.
    void chooseFromMenu(const QString& item) const {
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                          form().CURVE->mapTo(window.get(), pixelOf(900, 900)));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == item)
                chosen = action;
        QVERIFY2(chosen, qPrintable(item));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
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

// Puts back what a test may leave behind, for its cleanup(), so that no test passes or fails for
// the order it runs in: a menu or a box left open is closed, and the pointer is moved off every
// window. A pointer sent where it is already does not move and tells no window, so a test that
// points at the chart after one that left the pointer there would see no read-out.
inline void leaveTheDesktopAsFound() {
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (int i = 0; i < 8 && QApplication::activeModalWidget(); ++i)
        QApplication::activeModalWidget()->close();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QCursor::setPos(screen, screen->geometry().bottomRight());
    QCoreApplication::processEvents();
}

// The sub-controls of a horizontal scroll bar, where the style draws them.
inline QRect partOf(const QScrollBar& bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}
