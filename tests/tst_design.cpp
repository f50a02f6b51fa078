// Designing a starter in the real window: 闭合启动图 chosen from the chart's menu writes the
// closed diagram into the fields through their leave checks, 显示启动过程 shows the path the motor
// takes over the chart and never in the canvas's image, and the menu opens from the keyboard with
// its items announced.

#include "windowfixture.h"

#include "chartcolours.h"
#include "chartmath.h"
#include "chartreadout.h"
#include "floatingtip.h"
#include "numbers.h"
#include "starterdesign.h"
#include "startingpathlayer.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QScopeGuard>

#include <cmath>

namespace param = chart::param;

namespace {

double numberIn(const QLineEdit* field) {
    return numbers::strictNumber(field->text().toStdString()).value_or(std::nan(""));
}

struct DesignWindow : WindowFixture {
    // Types the text and leaves the field with Tab, as a person would.
    void enter(int index, const QString& text) const {
        typeInto(index, text);
        pressKey(Qt::Key_Tab);
    }

    // The worked example: λ = 2.5, Sm = 0.1, switching between λ1 = 2 and λ2 = 1.2. λav goes in
    // first, so that the bounds may lie around it.
    void enterWorkedExample() const {
        enter(param::lambda, QStringLiteral("2.5"));
        enter(param::lambdaAv, QStringLiteral("1.549"));
        enter(param::lambda1, QStringLiteral("2"));
        enter(param::lambda2, QStringLiteral("1.2"));
    }

    const chart::StartingPathLayer& layer() const { return form().readout->pathLayer(); }
    QAction& showPath() const { return form().readout->showPathAction(); }

    std::vector<int> positions() const { return {slider(0)->value(), slider(1)->value()}; }
};

// What a screen reader reads when the menu tells it its focus moved: the item that has the
// focus among the menu's accessible children, with its name and whether it is checked.
QString focusedItem(QMenu* menu) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        if (item && item->state().focused)
            return item->text(QAccessible::Name) +
                   (item->state().checkable ? (item->state().checked ? " ☑" : " ☐") : "");
    }
    return {};
}

// What a screen reader is told each time the selection in a menu moves: the item selected, by its
// name, marked "☐" or "☑" when it is checkable and told of as a check box (as AT-SPI says what
// can be checked), "?" when it is checkable and not; "—" for an item whose accessible object is
// no longer valid, which the desktop's accessibility bus drops unread.
QStringList& heardItems() {
    static QStringList heard;
    return heard;
}

void hearMenuSelection(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Focus || event->child() < 0 ||
        !qobject_cast<QMenu*>(event->object()))
        return;
    QAccessibleInterface* item = event->accessibleInterface();
    if (!item || !item->isValid()) {
        heardItems() << QStringLiteral("—");
        return;
    }
    const QAccessible::State state = item->state();
    QString mark;
    if (state.checkable)
        mark = item->role() != QAccessible::CheckBox ? " ?" : state.checked ? " ☑" : " ☐";
    heardItems() << item->text(QAccessible::Name) + mark;
}

// What each item of the menu should be heard as, in the menu's order.
QStringList itemsAsHeard(const QMenu& menu) {
    QStringList items;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            items << action->text() +
                         (action->isCheckable() ? (action->isChecked() ? " ☑" : " ☐") : "");
    return items;
}

QMenu* openPopup() {
    QMenu* menu = nullptr;
    [&] { QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))); }();
    return menu;
}

void closePopup() {
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

} // namespace

class TestDesign : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuOffersThePathAndTheClosing();
    void closingTheWorkedExample();
    void noAnswerChangesNothing_data();
    void noAnswerChangesNothing();
    void pathLeavesTheChartAsItWas();
    void pathSaysWhyThereIsNone();
    void readoutNamesThePathsPoints();
    void menuFromTheKeyboard();
    void menuIsHeardAtEveryOpening();
    void descriptionTellsOfThePath();
};

void TestDesign::init() {
    leaveTheDesktopAsFound();
}

void TestDesign::cleanup() {
    leaveTheDesktopAsFound();
}

void TestDesign::menuOffersThePathAndTheClosing() {
    DesignWindow w;
    QTest::mouseClick(w.window->windowHandle(), Qt::RightButton, {},
                      w.form().CURVE->mapTo(w.window.get(), w.pixelOf(900, 900)));
    QMenu* menu = openPopup();
    QVERIFY(menu);
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("—") : action->text());
    QCOMPARE(items.mid(0, 6), (QStringList{"复制图表", "复制窗口图像", "复制数据", "—",
                                           "显示启动过程", "闭合启动图"}));
    QVERIFY(menu->actions().at(4)->isCheckable());
    QVERIFY(!menu->actions().at(4)->isChecked());
    closePopup();
}

void TestDesign::closingTheWorkedExample() {
    DesignWindow w;
    w.enterWorkedExample();
    const double lambda1 = numberIn(w.field(param::lambda1));
    const double lambda2 = numberIn(w.field(param::lambda2));
    QVERIFY(std::abs(lambda1 - 2) <= 0.001);
    QVERIFY(std::abs(lambda2 - 1.2) <= 0.001);
    QVERIFY(w.messages.texts().isEmpty());

    w.startCounting();
    w.chooseFromMenu(QStringLiteral("闭合启动图"));
    QTRY_COMPARE(w.field(param::stages)->text(), QStringLiteral("5"));
    const auto closed =
        std::get<chart::ClosedDiagram>(chart::closeDiagram(2.5, 0.1, lambda1, lambda2));
    QTRY_COMPARE(w.field(param::ratio)->text(),
                 QString::fromStdString(*numbers::doubleText(closed.q)));
    QTRY_VERIFY(std::abs(numberIn(w.field(param::lambda2)) - closed.lambda2) <= 0.001);
    QVERIFY(std::abs(numberIn(w.field(param::lambda1)) - 2) <= 0.001);
    QVERIFY(std::abs(numberIn(w.field(param::lambda1)) - lambda1) <= 0.001);
    QVERIFY(std::abs(numberIn(w.field(param::lambdaAv)) - closed.lambdaAv) <= 1e-12);
    QVERIFY(w.messages.texts().isEmpty());
    // The bounds are coupled and the sliders show them, as after any leave check.
    QCOMPARE(w.slider(0)->value(),
             static_cast<int>(std::lround(numberIn(w.field(param::lambda1)) * 1000)));
    QCOMPARE(w.slider(1)->value(),
             static_cast<int>(std::lround(numberIn(w.field(param::lambda2)) * 1000)));
    QVERIFY(w.redraws.count() > 0);

    // The path now lands at λ1 on every switch and ends on the natural characteristic.
    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    QVERIFY(w.showPath().isChecked());
    const chart::StartingPath* path = w.layer().path();
    QVERIFY(path && !path->problem);
    QCOMPARE(path->switches.size(), std::size_t(5));
    QVERIFY(std::abs(path->startTorque - lambda1) <= 0.002 * lambda1);
    for (const chart::PathSwitch& step : path->switches)
        QVERIFY2(std::abs(step.torqueReached - lambda1) <= 0.002 * lambda1,
                 qPrintable(QString::number(step.torqueReached)));
    QCOMPARE(path->switches.back().from, 1);
    QCOMPARE(path->switches.back().torqueReached,
             chart::klossTorque(2.5, path->switches.back().slip, 0.1));
}

void TestDesign::noAnswerChangesNothing_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QString>("message");
    QTest::newRow("λ1 = λ2") << int(param::lambda2) << "1" << true << "λ1 不大于 λ2,无法闭合启动图";
    QTest::newRow("λ1 above λ") << int(param::lambda1) << "2.5" << true
                                << "λ1 大于过载倍数,无法闭合启动图";
    QTest::newRow("Sm · x(λ1) = 1: no stage needed")
        << int(param::criticalSlip) << "1" << true
        << "电机不串电阻时堵转转矩已不大于 λ1(Sm·x(λ1) ≥ 1),无需启动级";
    QTest::newRow("Sm 'abc' typed, not yet left")
        << int(param::criticalSlip) << "abc" << false
        << "参数「转差率Sm」不符合输入规则,请先改正,再闭合启动图";
    QTest::newRow("λ2 '0' typed, not yet left")
        << int(param::lambda2) << "0" << false << "参数「λ2」不符合输入规则,请先改正,再闭合启动图";
}

void TestDesign::noAnswerChangesNothing() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, leave);
    QFETCH(QString, message);
    DesignWindow w;
    if (leave)
        w.enter(field, text);
    else
        w.typeInto(field, text);
    QVERIFY(w.messages.texts().isEmpty());
    const QStringList texts = w.texts();
    const std::vector<int> positions = w.positions();
    w.startCounting();

    w.chooseFromMenu(QStringLiteral("闭合启动图"));
    QTRY_COMPARE(w.messages.texts(), QStringList{message});
    QCOMPARE(w.messages.titles(), QStringList{QStringLiteral("Quorvane")});
    QCOMPARE(w.texts(), texts);
    QCOMPARE(w.positions(), positions);
    QCOMPARE(w.redraws.count(), 0);
    // The field typed into still holds the focus, its text unchecked.
    if (!leave)
        QTRY_COMPARE(w.focusName(), QStringLiteral("PARA1_%1").arg(field));
}

void TestDesign::pathLeavesTheChartAsItWas() {
    DesignWindow w;
    toolkit::Canvas& canvas = *w.form().CURVE;
    const QImage image = canvas.image();
    const QImage screen = canvas.grab().toImage();

    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    QVERIFY(w.showPath().isChecked());
    QVERIFY(w.layer().isVisible());
    QTRY_VERIFY(canvas.grab().toImage() != screen);
    QCOMPARE(canvas.image(), image);
    const chart::StartingPath* path = w.layer().path();
    QVERIFY(path && !path->problem);
    QCOMPARE(path->switches.size(), std::size_t(6));
    // The dot where the first switch lands is in the path's own colour, which the chart never uses.
    const chart::PathSwitch& first = path->switches.front();
    const QPoint dot = w.pixelOf(chart::plotX(first.torqueReached), chart::plotY(first.slip));
    QCOMPARE(canvas.grab().toImage().pixelColor(dot), chart::colour::darkMagenta);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == chart::colour::darkMagenta)
                QFAIL("the chart itself is drawn in the path's colour");

    // It follows a redraw: 线性部分 cuts the natural characteristic too.
    const QImage withPath = canvas.grab().toImage();
    QCheckBox* onlyLinear = w.form().ONLYLINEARY;
    QTest::mouseClick(onlyLinear, Qt::LeftButton, {}, onlyLinear->rect().center());
    QTRY_VERIFY(onlyLinear->isChecked());
    QTRY_VERIFY(canvas.grab().toImage() != withPath);
    QTest::mouseClick(onlyLinear, Qt::LeftButton, {}, onlyLinear->rect().center());
    QTRY_VERIFY(!onlyLinear->isChecked());
    QCOMPARE(canvas.image(), image);
    QTRY_COMPARE(canvas.grab().toImage(), withPath);

    // Unchecked, the screen shows the chart exactly as before.
    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    QVERIFY(!w.showPath().isChecked());
    QVERIFY(!w.layer().path());
    QTRY_COMPARE(canvas.grab().toImage(), screen);
    QCOMPARE(canvas.image(), image);
}

// q = 1: every stage is the same curve and no switch brings the motor closer to the natural
// characteristic; the layer says so in the chart's corner instead of drawing a path.
void TestDesign::pathSaysWhyThereIsNone() {
    DesignWindow w;
    w.enter(param::ratio, QStringLiteral("1"));
    QVERIFY(w.messages.texts().isEmpty());
    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    const chart::StartingPath* path = w.layer().path();
    QVERIFY(path && path->problem);
    QCOMPARE(*path->problem, chart::PathProblem::ratioNotAbove1);
    QVERIFY(path->switches.empty());
    // Text in the path's colour in the top right quarter, where the chart has none.
    toolkit::Canvas& canvas = *w.form().CURVE;
    const QImage screen = canvas.grab().toImage();
    int inked = 0;
    for (int y = 0; y < screen.height() / 8; ++y)
        for (int x = screen.width() / 2; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            inked += c.red() > 90 && c.blue() > 90 && c.green() < 60;
        }
    QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
}

void TestDesign::readoutNamesThePathsPoints() {
    DesignWindow w;
    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    const chart::StartingPath* path = w.layer().path();
    QVERIFY(path && !path->problem);
    const toolkit::FloatingTip& tip = w.form().readout->tip();
    toolkit::Canvas& canvas = *w.form().CURVE;

    const chart::PathSwitch& third = path->switches.at(2);
    QTest::mouseMove(&canvas,
                     w.pixelOf(chart::plotX(third.torqueReached), chart::plotY(third.slip)));
    QTRY_VERIFY(tip.isVisible());
    QTRY_VERIFY2(tip.text().startsWith(QStringLiteral("第 3 次切换  s = %1  T = 0.500 → ")
                                           .arg(QString::number(third.slip, 'f', 3))),
                 qPrintable(tip.text()));

    const chart::PathSwitch& last = path->switches.back();
    QTest::mouseMove(&canvas, w.pixelOf(chart::plotX(last.torqueLeft), chart::plotY(last.slip)));
    QTRY_VERIFY2(tip.text().startsWith(QStringLiteral("第 6 次切换")) &&
                     tip.text().section(u'\n', 0, 0).endsWith(QStringLiteral("自然特性")),
                 qPrintable(tip.text()));

    QTest::mouseMove(&canvas, w.pixelOf(chart::plotX(path->startTorque), chart::plotY(1)));
    QTRY_VERIFY2(tip.text().startsWith(QStringLiteral("启动  s = 1.000  T = %1")
                                           .arg(QString::number(path->startTorque, 'f', 3))),
                 qPrintable(tip.text()));

    // With the path hidden the read-out is the chart's alone.
    const QPoint landing = w.pixelOf(chart::plotX(third.torqueReached), chart::plotY(third.slip));
    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    QTest::mouseMove(&canvas, landing + QPoint(1, 0));
    QTest::mouseMove(&canvas, landing);
    QTRY_VERIFY(tip.isVisible());
    QVERIFY2(!tip.text().contains(QStringLiteral("切换")), qPrintable(tip.text()));
}

void TestDesign::menuFromTheKeyboard() {
    DesignWindow w;
    toolkit::Canvas& canvas = *w.form().CURVE;
    w.field(param::lambda)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.field(param::lambda)->hasFocus());

    // Over the chart Shift+F10 opens the chart's menu at the pointer, on its first item.
    QCursor::setPos(canvas.mapToGlobal(w.pixelOf(600, 600)));
    QTRY_VERIFY(canvas.rect().contains(canvas.mapFromGlobal(QCursor::pos())));
    w.pressKey(Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = openPopup();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("CURVE_MENU"));
    QStringList announced{focusedItem(menu)};
    for (int i = 0; i < 3; ++i) { // the last over the separator
        QTest::keyClick(menu, Qt::Key_Down);
        announced << focusedItem(menu);
    }
    QCOMPARE(announced, (QStringList{"复制图表", "复制窗口图像", "复制数据", "显示启动过程 ☐"}));
    QCOMPARE(menu->activeAction(), &w.showPath());
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(w.showPath().isChecked());
    QVERIFY(w.layer().path());
    // The menu took nothing from the field: it keeps the focus and nothing was checked.
    QTRY_VERIFY(w.field(param::lambda)->hasFocus());
    QVERIFY(w.messages.texts().isEmpty());

    // Where the desktop itself turns the Menu key into a context-menu request, Qt hands it to
    // the focused field; over the chart it opens the chart's menu instead.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2),
                              w.field(param::lambda)->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w.field(param::lambda), &request);
    menu = openPopup();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("CURVE_MENU"));
    closePopup();

    // Elsewhere Shift+F10 is the field's own menu, and F10 the chart's.
    QCursor::setPos(w.window->mapToGlobal(QPoint(-50, -50)));
    QTRY_VERIFY(!canvas.rect().contains(canvas.mapFromGlobal(QCursor::pos())));
    w.pressKey(Qt::Key_F10, Qt::ShiftModifier);
    menu = openPopup();
    QVERIFY(menu);
    QVERIFY(menu->objectName() != QStringLiteral("CURVE_MENU"));
    closePopup();
    w.pressKey(Qt::Key_F10);
    menu = openPopup();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("CURVE_MENU"));
    QVERIFY(canvas.rect().contains(canvas.mapFromGlobal(menu->pos())));
    closePopup();
}

// Opened again and again, by the keys and by the mouse, the menu announces every item as it is
// selected, the checkable ones with whether they are checked; the path's item, checked with the
// mouse at the second opening, is heard checked from then on.
void TestDesign::menuIsHeardAtEveryOpening() {
    DesignWindow w;
    toolkit::Canvas& canvas = *w.form().CURVE;
    // Qt tells of its accessibility events only where a screen reader may listen: on X with an
    // accessibility bus switched on (on_xvfb.sh --a11y-bus).
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 2000))
        QSKIP("no accessibility bus is switched on for the program");
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(hearMenuSelection);
    const auto restore = qScopeGuard([before] { QAccessible::installUpdateHandler(before); });
    QCursor::setPos(canvas.mapToGlobal(w.pixelOf(600, 600)));
    QTRY_VERIFY(canvas.rect().contains(canvas.mapFromGlobal(QCursor::pos())));

    const bool byKeys[] = {true, false, true, false};
    for (int opening = 0; opening < 4; ++opening) {
        heardItems().clear();
        QMenu* menu = nullptr;
        if (byKeys[opening]) {
            w.pressKey(opening == 0 ? Qt::Key_F10 : Qt::Key_Menu);
            menu = openPopup();
            QVERIFY(menu);
            // Opened from the keyboard the menu is on its first item; the arrow goes on to each
            // of the others, over the separators.
            const int items = int(itemsAsHeard(*menu).size());
            for (int i = 1; i < items; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
        } else {
            QTest::mouseClick(w.window->windowHandle(), Qt::RightButton, {},
                              canvas.mapTo(w.window.get(), w.pixelOf(600, 600)));
            menu = openPopup();
            QVERIFY(menu);
            // The pointer rests on each item in turn, as a person's does.
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                // Each time elsewhere on the item, as a hand would be.
                QTest::mouseMove(menu,
                                 menu->actionGeometry(action).center() + QPoint(8 * opening, 0));
                QTRY_COMPARE(menu->activeAction(), action);
            }
        }
        QCOMPARE(menu->objectName(), QStringLiteral("CURVE_MENU"));
        const QStringList expected = itemsAsHeard(*menu);
        QTRY_COMPARE(heardItems(), expected);
        QVERIFY2(expected.contains(opening < 2 ? QStringLiteral("显示启动过程 ☐")
                                               : QStringLiteral("显示启动过程 ☑")),
                 qPrintable(expected.join(u',')));
        QVERIFY(expected.contains(QStringLiteral("闭合启动图")));
        QVERIFY(expected.contains(QStringLiteral("坐标标注 ☑")));
        if (opening == 1) {
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(&w.showPath()).center());
            QTRY_VERIFY(!QApplication::activePopupWidget());
            QVERIFY(w.showPath().isChecked());
        } else {
            closePopup();
        }
    }
}

// The chart's description says while the path is shown how many switches it makes, follows it
// through a redraw and through a chart with no path, and says nothing of it once it is hidden.
void TestDesign::descriptionTellsOfThePath() {
    DesignWindow w;
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(w.form().CURVE);
    const QString bare = chart->text(QAccessible::Description);
    QVERIFY2(!bare.contains(QStringLiteral("启动过程")), qPrintable(bare));

    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    const chart::StartingPath* path = w.layer().path();
    QVERIFY(path && !path->problem && !path->switches.empty());
    QCOMPARE(chart->text(QAccessible::Description),
             bare + QStringLiteral("；启动过程：%1 次切换").arg(path->switches.size()));

    // Three stages make fewer switches; a ratio of 1 makes none.
    w.enter(param::stages, QStringLiteral("3"));
    path = w.layer().path();
    QVERIFY(path && !path->problem);
    QVERIFY2(chart->text(QAccessible::Description)
                 .endsWith(QStringLiteral("；启动过程：%1 次切换").arg(path->switches.size())),
             qPrintable(chart->text(QAccessible::Description)));
    w.enter(param::ratio, QStringLiteral("1"));
    QVERIFY2(chart->text(QAccessible::Description)
                 .endsWith(QStringLiteral("；启动过程：") +
                           chart::pathProblemText(chart::PathProblem::ratioNotAbove1)),
             qPrintable(chart->text(QAccessible::Description)));

    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    const QString hidden = chart->text(QAccessible::Description);
    QVERIFY2(!hidden.contains(QStringLiteral("启动过程")), qPrintable(hidden));
    QVERIFY2(hidden.startsWith(QStringLiteral("3 条")), qPrintable(hidden));
}

QTEST_MAIN(TestDesign)
#include "tst_design.moc"
