// How the window meets the desktop and the people at it: Qt's own words in Chinese, code-written
// numbers read from their start, Return on a button, and what a screen reader is told.

#include "windowfixture.h"

#include "chartdescription.h"
#include "picture.h"
#include "startup.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Qt keeps the returned interface in its own cache, so callers must not delete it, and a test may
// hold it across changes and read its texts again.
QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// Runs `act`, which opens a modal box or a popup menu, reads that while it is up, and closes it
// as a person would: Escape for a menu, a click on the box's button for a box.
template <typename Popup>
QStringList textsWhileOpen(const std::function<void()>& act,
                           const std::function<QStringList(Popup*)>& read) {
    // A timer does the reading because a modal box keeps act() from returning until it is closed;
    // the timer still fires inside the box's own event loop. On a timeout the list comes back
    // empty after a warning, so callers have to check what they get.
    QStringList texts;
    // Kept apart from texts, since a popup that was read may rightly yield an empty list.
    bool seen = false;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        // A popup is looked for first, as it takes the input even while a modal window is up.
        QWidget* open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::activeModalWidget();
        auto* popup = qobject_cast<Popup*>(open);
        // The cast gives null while nothing is open or when something of another type is; the
        // timer then simply tries again 10 ms later.
        if (!popup || !popup->isVisible())
            return;
        // Stopped before reading and closing, because the click or key below can run events and a
        // further tick would read the popup a second time.
        reader.stop();
        seen = true;
        texts = read(popup);
        // The box needs at least one button here, as first() on an empty list is not allowed.
        // Closing it is what lets act() return.
        if (auto* box = qobject_cast<QMessageBox*>(open))
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        else
            QTest::keyClick(open, Qt::Key_Escape);
    });
    reader.start();
    act();
    // A box runs its own loop inside act(); a field's menu pops up and act() returns at once.
    if (!QTest::qWaitFor([&] { return seen; }))
        qWarning("nothing opened");
    return texts;
}

// One Han character anywhere is enough, so an entry mixing Chinese with Latin letters or digits
// passes.
bool hasHan(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return han.match(text).hasMatch();
}

} // namespace

// QtTest runs the private slots as tests, in the order declared. A slot ending in _data fills the
// table for the test of the same name, which then runs once for each row and fetches its columns
// by name and exact type.
class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void initTestCase();
    void messageBoxButtonReadsChinese();
    void contextMenusAreChinese_data();
    void contextMenusAreChinese();
    void sliderMoveWritesTheFieldFromItsStart();
    void typingKeepsTheCursorWhereTheUserTypes();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void chartIsNamedAndDescribedAtEachRedraw();
    void chartDescription_data();
    void chartDescription();
    void logoIsAPressableImageThatNeverTakesTheFocus();
    void windowIsAnnouncedAsAWindowHoldingItsControls();
    void slidersAreDescribedByTheirBounds();
};

// QtTest calls this after each test and each data row, also when the test has failed, so one row's
// leftovers are dealt with before the next begins.
void TestDesktop::cleanup() {
    leaveTheDesktopAsFound();
}

// Runs once before the first test, so the translation is in place before a window or menu asks Qt
// for its words. If it fails, QtTest runs none of the tests.
void TestDesktop::initTestCase() {
    QVERIFY2(app::loadQtChinese(*qApp), "Qt's Chinese translation (qt6-translations-l10n)");
}

void TestDesktop::messageBoxButtonReadsChinese() {
    // The real box, shown by a click on the logo, with no answerer standing in for the person.
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* logo = window.findChild<toolkit::Picture*>(QStringLiteral("logo"));
    const QStringList buttons =
        textsWhileOpen<QMessageBox>([&] { QTest::mouseClick(logo, Qt::LeftButton); },
                                    [](QMessageBox* box) {
                                        QStringList texts;
                                        for (QAbstractButton* button : box->buttons())
                                            texts << button->text();
                                        return texts;
                                    });
    // Comparing the whole list also pins the number of buttons: a second one would fail the test
    // even if it read Chinese.
    QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
}

// Each row names a control by its object name and gives the start of one entry its menu must hold,
// which shows that the menu read is the one meant.
void TestDesktop::contextMenusAreChinese_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("oneEntry");
    QTest::newRow("λ field") << "PARA1_0"
                             << "全选";
    QTest::newRow("λ1 slider") << "HScroll1_0"
                               << "滚动至此";
}

void TestDesktop::contextMenusAreChinese() {
    QFETCH(QString, control);
    QFETCH(QString, oneEntry);
    WindowFixture fixture;
    auto* target = fixture.window->findChild<QWidget*>(control);
    QVERIFY(target);
    const QPoint inside = target->rect().center();
    const QStringList entries = textsWhileOpen<QMenu>(
        [&] {
            // The event a right click sends; the menu it opens runs its own loop until closed.
            QContextMenuEvent click(QContextMenuEvent::Mouse, inside, target->mapToGlobal(inside));
            QApplication::sendEvent(target, &click);
        },
        [](QMenu* menu) {
            QStringList texts;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    texts << action->text().remove(u'&').section(u'\t', 0, 0);
            return texts;
        });
    // With no entries the loop below would check nothing, so an unread menu is caught here first.
    QVERIFY(!entries.isEmpty());
    for (const QString& entry : entries)
        QVERIFY2(hasHan(entry), qPrintable(entry));
    QVERIFY2(std::any_of(entries.begin(), entries.end(),
                         [&](const QString& entry) { return entry.startsWith(oneEntry); }),
             qPrintable(entries.join(u'|')));
}

void TestDesktop::sliderMoveWritesTheFieldFromItsStart() {
    WindowFixture fixture;
    // Slider positions are thousandths, so 1700 stands for λ1 = 1.7 in field 7. Only the start of
    // the text is compared, as more digits may follow.
    fixture.slider(0)->setValue(1700);
    QVERIFY2(fixture.field(7)->text().startsWith(QStringLiteral("1.70")),
             qPrintable(fixture.field(7)->text()));
    // With the cursor at 0 a text too long for the field shows its leading digits; left at the
    // end, it would show the last ones.
    QCOMPARE(fixture.field(7)->cursorPosition(), 0);
    // The coupled λ2 is written by code too.
    QCOMPARE(fixture.field(8)->cursorPosition(), 0);
    // Makes sure the case is a telling one: with λav = 1 the coupled λ2 is about 1 / 1.7 = 0.588…,
    // whose many digits are what could scroll the start out of sight.
    QVERIFY(fixture.field(8)->text().size() > 6);
}

void TestDesktop::typingKeepsTheCursorWhereTheUserTypes() {
    WindowFixture fixture;
    // Typing "2.345" leaves the cursor at 5, Left moves it to 4, and the 6 goes in before the last
    // digit, giving "2.3465" with the cursor at 5 again. A jump to the start, right for text
    // written by code, would put the 6 in the wrong place.
    fixture.typeInto(7, QStringLiteral("2.345"));
    QCOMPARE(fixture.field(7)->cursorPosition(), 5);
    QTest::keyClick(fixture.field(7), Qt::Key_Left);
    QTest::keyClicks(fixture.field(7), QStringLiteral("6"));
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("2.3465"));
    QCOMPARE(fixture.field(7)->cursorPosition(), 5);
}

// The last column is the number of redraws the key must cause. The keypad's Enter arrives with
// KeypadModifier set, so a button that accepted only keys without modifiers would miss it, while
// Ctrl must still keep Return from pressing.
void TestDesktop::keysPressTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("redraws");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Enter on the keypad")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
    QTest::newRow("Space, as before") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Ctrl+Return is another key")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 0;
}

void TestDesktop::keysPressTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, redraws);
    WindowFixture fixture;
    auto* redraw = fixture.window->findChild<QPushButton*>(QStringLiteral("BTN_REDRAW"));
    redraw->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(redraw->hasFocus());
    // Counting starts once the button has the focus, so only what the key itself sets off is
    // counted.
    fixture.startCounting();
    QTest::keyClick(redraw, Qt::Key(key), modifiers);
    // Compared at once, without waiting: a retrying check would accept the rows expecting 0 before
    // a late redraw could show.
    QCOMPARE(fixture.redraws.size(), redraws);
    QVERIFY(fixture.messages.texts().isEmpty());
    QCOMPARE(fixture.focusName(), QStringLiteral("BTN_REDRAW"));
}

void TestDesktop::chartIsNamedAndDescribedAtEachRedraw() {
    WindowFixture fixture;
    QAccessibleInterface* chart = accessible(fixture.form().CURVE);
    QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("启动特性曲线图"));
    QCOMPARE(chart->text(QAccessible::Description),
             chart::chartDescription(6, QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("0.5")));

    // Field 2 holds the number of stages; the new text takes effect when Tab leaves the field.
    // Moving λ1 to 2.5 afterwards brings λ2 to 1 / 2.5 = 0.4, as λav is 1.
    fixture.typeInto(2, QStringLiteral("3"));
    fixture.pressKey(Qt::Key_Tab);
    fixture.slider(0)->setValue(2500);
    const QString description = chart->text(QAccessible::Description);
    QVERIFY2(description.startsWith(QStringLiteral("3 条")), qPrintable(description));
    // The comma belongs to the text sought: without it a longer number such as 2.5004 would match
    // too.
    QVERIFY2(description.contains(QStringLiteral("λ1 = 2.5，")), qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("λ2 = 0.4")), qPrintable(description));
}

void TestDesktop::chartDescription_data() {
    QTest::addColumn<int>("stages");
    QTest::addColumn<QStringList>("markers");
    // The starting path: hidden (-1), shown with this many switches, or shown with q ≤ 1 (-2).
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("description");
    QTest::newRow("at start-up") << 6 << QStringList{"1", "2", "0.5"} << -1
                                 << "6 条分级特性曲线；标记线 λav = 1，λ1 = 2，λ2 = 0.5";
    // An empty marker text means that there is no such line, and the description says 无 in its
    // place.
    QTest::newRow("no stage curve, no λ2 marker")
        << 0 << QStringList{"1", "2", ""} << -1
        << "0 条分级特性曲线；标记线 λav = 1，λ1 = 2，λ2 = 无";
    QTest::newRow("the path shown")
        << 6 << QStringList{"1", "2", "0.5"} << 3
        << "6 条分级特性曲线；标记线 λav = 1，λ1 = 2，λ2 = 0.5；启动过程：3 次切换";
    QTest::newRow("the path shown where there is none")
        << 6 << QStringList{"1", "2", "0.5"} << -2
        << "6 条分级特性曲线；标记线 λav = 1，λ1 = 2，λ2 = 0.5；启动过程：公比 q 不大于 "
           "1,各级不向自然特性靠近,无法给出启动过程";
}

void TestDesktop::chartDescription() {
    QFETCH(int, stages);
    QFETCH(QStringList, markers);
    QFETCH(int, path);
    QFETCH(QString, description);
    // Only the problem or the number of switches is filled in; the switches keep their default
    // values, as the description tells just their count.
    chart::StartingPath shown;
    if (path == -2)
        shown.problem = chart::PathProblem::ratioNotAbove1;
    else if (path > 0)
        shown.switches.resize(static_cast<std::size_t>(path));
    // A null path stands for a hidden one and adds nothing after λ2, which differs from a path
    // that is shown but has a problem.
    QCOMPARE(chart::chartDescription(stages, markers[0], markers[1], markers[2],
                                     path == -1 ? nullptr : &shown),
             description);
}

void TestDesktop::logoIsAPressableImageThatNeverTakesTheFocus() {
    WindowFixture fixture;
    auto* logo = fixture.window->findChild<toolkit::Picture*>(QStringLiteral("logo"));
    QAccessibleInterface* picture = accessible(logo);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("关于"));
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QAccessibleActionInterface* actions = picture->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    QTest::mouseClick(logo, Qt::LeftButton);
    QCOMPARE(fixture.messages.texts().size(), 1);
    // The text of a real click is kept as the measure, so the test requires the reader's press to
    // show the same box without spelling out its words.
    const QString clickShows = fixture.messages.texts().first();
    fixture.startCounting();

    actions->doAction(QAccessibleActionInterface::pressAction());
    // The press reaches the logo from the event loop, as the reader's request does.
    QTRY_COMPARE(fixture.messages.texts(), QStringList{clickShows});
    // Once the box is closed the keyboard is back where it was, never on the logo.
    QTRY_COMPARE(fixture.focusName(), QStringLiteral("PARA1_0"));
    QCOMPARE(logo->focusPolicy(), Qt::NoFocus);
    QVERIFY(fixture.redraws.isEmpty());
}

// A screen reader meets a window (AT-SPI's frame, Qt's Window role) named by the title, under the
// application and holding the controls, not a nameless filler.
void TestDesktop::windowIsAnnouncedAsAWindowHoldingItsControls() {
    WindowFixture fixture;
    QAccessibleInterface* window = accessible(fixture.window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Quorvane"));
    QAccessibleInterface* application = window->parent();
    QVERIFY(application);
    QCOMPARE(application->role(), QAccessible::Application);
    // The link is checked from both ends, since a reader may walk up by parent() or down through
    // the children; indexOfChild gives -1 for a stranger.
    QVERIFY(application->indexOfChild(window) >= 0);

    // One control of each kind: a field, a slider, the chart, a check box and a button. Each must
    // sit directly under the window, with no layer between.
    for (QWidget* control : std::initializer_list<QWidget*>{
             fixture.field(0), fixture.slider(1), fixture.form().CURVE, fixture.form().ONLYLINEARY,
             fixture.window->findChild<QWidget*>(QStringLiteral("BTN_PRINT"))}) {
        QAccessibleInterface* inside = accessible(control);
        QCOMPARE(inside->parent(), window);
        QVERIFY(window->indexOfChild(inside) >= 0);
        QVERIFY(inside->role() != QAccessible::Window);
    }
}

void TestDesktop::slidersAreDescribedByTheirBounds() {
    WindowFixture fixture;
    QAccessibleInterface* lambda1 = accessible(fixture.slider(0));
    QAccessibleInterface* lambda2 = accessible(fixture.slider(1));
    QCOMPARE(lambda1->text(QAccessible::Name), QStringLiteral("λ1"));
    QCOMPARE(lambda1->text(QAccessible::Description), QStringLiteral("λ1 = 2"));
    QCOMPARE(lambda2->text(QAccessible::Description), QStringLiteral("λ2 = 0.5"));
    // The value stays the position, which is what the slider moves by.
    QCOMPARE(lambda1->valueInterface()->currentValue().toInt(), 2000);

    fixture.slider(0)->setValue(2500);
    QCOMPARE(lambda1->text(QAccessible::Description), QStringLiteral("λ1 = 2.5"));
    QCOMPARE(lambda2->text(QAccessible::Description), QStringLiteral("λ2 = 0.4"));
    // Now the change comes from the λ2 field instead of a slider, and the descriptions must follow
    // that way too. λ1 is compared with its own field's text, so the check holds whatever digits
    // the coupling writes there.
    fixture.typeInto(8, QStringLiteral("0.8"));
    fixture.pressKey(Qt::Key_Tab);
    QCOMPARE(lambda2->text(QAccessible::Description), QStringLiteral("λ2 = 0.8"));
    QCOMPARE(lambda1->text(QAccessible::Description),
             QStringLiteral("λ1 = ") + fixture.field(7)->text());
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
