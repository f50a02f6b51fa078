// The coupled torque sliders and the checks run when a field is left, driven through the real
// window: real scroll-bar writes, real keys and focus changes, message boxes answered with OK.

#include "windowfixture.h"

#include "chartcolours.h"
#include "messages.h"
#include "numbers.h"

#include <QAbstractButton>
#include <QPushButton>

using namespace rules;

namespace {

enum class Action { Tab, Backtab, ClickRedraw, MoveSlider };

// A field's text set without leaving it, before the action.
struct Preset {
    int field;
    QString text;
};

const QStringList initialTexts = {"2.0", "0.1", "6", "1.6", "0.3", "0.9", "1", "2", "0.5"};

QStringList withTexts(std::initializer_list<std::pair<int, QString>> changes) {
    QStringList texts = initialTexts;
    for (const auto& [field, text] : changes)
        texts[field] = text;
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Preset)
Q_DECLARE_METATYPE(QList<Preset>)

class TestRules : public QObject {
    Q_OBJECT

private slots:
    void userActions_data();
    void userActions();
    void badTextsEndInAMessageOrAreTaken_data();
    void badTextsEndInAMessageOrAreTaken();
    void userSliderMovesRaiseTheChange();
    void dragRaisesNothingUntilReleased();
    void meanBeyondSinglePrecisionLiftsTheUpperBound();
    void pressThatShowedAMessageDoesNothing_data();
    void pressThatShowedAMessageDoesNothing();
    void leavingForAnotherWindowChecksNothing();
    void boundThatCannotHoldSendsTheFocusToTheMean_data();
    void boundThatCannotHoldSendsTheFocusToTheMean();
    void typingAfterTheBoxGoesIntoTheFieldNamed_data();
    void typingAfterTheBoxGoesIntoTheFieldNamed();
    void coincidingMarkersShowTheLastDrawn_data();
    void coincidingMarkersShowTheLastDrawn();
};

void TestRules::userActions_data() {
    QTest::addColumn<QList<Preset>>("presets");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("target");    // field typed into, or slider moved
    QTest::addColumn<QString>("input"); // text typed, or position written
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("upperPosition");
    QTest::addColumn<int>("lowerPosition");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("redraws");

    using namespace chart::param;
    const QList<Preset> none;
    const QString& A = message::notPositive;
    const QString& B = message::negative;
    const QString& C = message::notWithinOverload;
    const QString& D = message::notWithinUpperBound;
    const QString& E = message::notWithinLowerBound;

    // Slider moves.
    QTest::newRow("λ1 slider to 1700 settles a thousandth away")
        << none << Action::MoveSlider << 0 << "1700"
        << withTexts({{lambda1, "1.701"}, {lambda2, "0.587889476778366"}}) << 1701 << 588
        << QStringList() << "PARA1_0" << 3;
    QTest::newRow("λ2 slider to 1200, above λav")
        << none << Action::MoveSlider << 1 << "1200" << withTexts({{lambda1, "1"}, {lambda2, "1"}})
        << 1000 << 1000 << QStringList() << "PARA1_0" << 3;
    QTest::newRow("λ1 slider to 800 is lifted to λav")
        << none << Action::MoveSlider << 0 << "800" << withTexts({{lambda1, "1"}, {lambda2, "1"}})
        << 1000 << 1000 << QStringList() << "PARA1_0" << 3;
    QTest::newRow("λ1 slider to 3000, λ1 recomputed above 3")
        << none << Action::MoveSlider << 0 << "3000"
        << withTexts({{lambda1, "3.003003003003"}, {lambda2, "0.333"}}) << 3000 << 333
        << QStringList() << "PARA1_0" << 2;
    QTest::newRow("λav 1.2, λ1 slider to 2500")
        << QList<Preset>{{lambdaAv, "1.2"}} << Action::MoveSlider << 0 << "2500"
        << withTexts({{lambdaAv, "1.2"}, {lambda1, "2.5"}, {lambda2, "0.576"}}) << 2500 << 576
        << QStringList() << "PARA1_0" << 2;

    // Fields left with every rule kept.
    QTest::newRow("λ2 0.4, Tab") << none << Action::Tab << lambda2 << "0.4"
                                 << withTexts({{lambda1, "2.5"}, {lambda2, "0.4"}}) << 2500 << 400
                                 << QStringList() << "HScroll1_1" << 3;
    QTest::newRow("λ2 0.4, redraw button clicked")
        << none << Action::ClickRedraw << lambda2 << "0.4"
        << withTexts({{lambda1, "2.5"}, {lambda2, "0.4"}}) << 2500 << 400 << QStringList()
        << "BTN_REDRAW" << 4;
    QTest::newRow("λ1 1.2345, Tab")
        << none << Action::Tab << lambda1 << "1.2345"
        << withTexts({{lambda1, "1.235"}, {lambda2, "0.809716599190283"}}) << 1235 << 810
        << QStringList() << "PARA1_8" << 4;
    QTest::newRow("λav 1.5, Tab: λ1 held at 3")
        << none << Action::Tab << lambdaAv << "1.5"
        << withTexts({{lambdaAv, "1.5"}, {lambda1, "3"}, {lambda2, "0.75"}}) << 3000 << 750
        << QStringList() << "HScroll1_0" << 3;
    QTest::newRow("λav 1.2, Tab") << none << Action::Tab << lambdaAv << "1.2"
                                  << withTexts({{lambdaAv, "1.2"}, {lambda1, "2.88"}}) << 2880
                                  << 500 << QStringList() << "HScroll1_0" << 2;
    QTest::newRow("N 6.0 rewritten when λ is left")
        << QList<Preset>{{stages, "6.0"}} << Action::Tab << lambda << "2.0" << initialTexts << 2000
        << 500 << QStringList() << "PARA1_1" << 1;
    QTest::newRow("N 2.5 stays 2.5")
        << none << Action::Tab << stages << "2.5" << withTexts({{stages, "2.5"}}) << 2000 << 500
        << QStringList() << "PARA1_3" << 1;

    // Broken rules.
    QTest::newRow("Sm -1, λpr2 left: the focus goes to Sm")
        << QList<Preset>{{criticalSlip, "-1"}} << Action::Tab << prestage2 << "0.9" << initialTexts
        << 2000 << 500 << QStringList{A} << "PARA1_1" << 1;
    QTest::newRow("λav 3 above λ") << none << Action::Tab << lambdaAv << "3" << initialTexts << 2000
                                   << 500 << QStringList{C} << "PARA1_6" << 0;
    QTest::newRow("λ1 3.5, Shift+Tab: λ1 takes λav's text")
        << none << Action::Backtab << lambda1 << "3.5" << withTexts({{lambda1, "1"}}) << 2000 << 500
        << QStringList{D} << "PARA1_7" << 0;
    QTest::newRow("λ1 3.5, Tab: the λ2 field left in turn recomputes λ1")
        << none << Action::Tab << lambda1 << "3.5" << initialTexts << 2000 << 500 << QStringList{D}
        << "PARA1_7" << 1;
    QTest::newRow("λ2 0") << none << Action::Tab << lambda2 << "0"
                          << withTexts({{lambda2, "0.001"}}) << 2000 << 500 << QStringList{E}
                          << "PARA1_8" << 0;
    QTest::newRow("λav 0, Tab: no λ2 can hold, the focus goes to λav")
        << none << Action::Tab << lambdaAv << "0"
        << withTexts({{lambdaAv, "0"}, {lambda2, "0.001"}}) << 2000 << 500 << QStringList{E}
        << "PARA1_6" << 0;
    QTest::newRow("λav 0, λ left: the field left for λav fails in turn")
        << QList<Preset>{{lambdaAv, "0"}} << Action::Tab << lambda << "2.0"
        << withTexts({{lambdaAv, "0"}, {lambda2, "0.001"}}) << 2000 << 500 << QStringList{E, E}
        << "PARA1_6" << 0;

    QTest::newRow("Sm and λpr1 broken, λpr2 left: the nested check reports λpr1")
        << QList<Preset>{{criticalSlip, "-1"}, {prestage1, "-1"}} << Action::Tab << prestage2
        << "0.9" << withTexts({{prestage1, "0"}}) << 2000 << 500 << QStringList{A, B} << "PARA1_4"
        << 1;
    QTest::newRow("λ and Sm broken: λ is checked first")
        << QList<Preset>{{lambda, "0"}} << Action::Tab << criticalSlip << "-1"
        << withTexts({{lambda, "1.0"}}) << 2000 << 500 << QStringList{A, A} << "PARA1_1" << 1;
    QTest::newRow("λpr1 and λpr2 broken: λpr1 is checked first")
        << QList<Preset>{{prestage1, "-1"}} << Action::Tab << prestage2 << "-1"
        << withTexts({{prestage1, "0"}, {prestage2, "0"}}) << 2000 << 500 << QStringList{B, B}
        << "PARA1_5" << 1;

    // Every reset text. Shift+Tab from a field after the first lands in the field before it,
    // whose own check then runs once the reset gives the focus back, finds every rule kept and
    // redraws.
    QTest::newRow("λ 0: reset to 1.0")
        << none << Action::Backtab << lambda << "0" << withTexts({{lambda, "1.0"}}) << 2000 << 500
        << QStringList{A} << "PARA1_0" << 0;
    QTest::newRow("Sm 0: reset to 0.1")
        << none << Action::Backtab << criticalSlip << "0" << initialTexts << 2000 << 500
        << QStringList{A} << "PARA1_1" << 1;
    QTest::newRow("N 0: reset to 1")
        << none << Action::Backtab << stages << "0" << withTexts({{stages, "1"}}) << 2000 << 500
        << QStringList{A} << "PARA1_2" << 1;
    QTest::newRow("q 0: reset to 1.0")
        << none << Action::Backtab << ratio << "0" << withTexts({{ratio, "1.0"}}) << 2000 << 500
        << QStringList{A} << "PARA1_3" << 1;
    QTest::newRow("λpr1 -1: reset to 0")
        << none << Action::Backtab << prestage1 << "-1" << withTexts({{prestage1, "0"}}) << 2000
        << 500 << QStringList{B} << "PARA1_4" << 0;
    QTest::newRow("λpr2 -1: reset to 0")
        << none << Action::Backtab << prestage2 << "-1" << withTexts({{prestage2, "0"}}) << 2000
        << 500 << QStringList{B} << "PARA1_5" << 1;
    QTest::newRow("λav -1: reset to 1")
        << none << Action::Backtab << lambdaAv << "-1" << initialTexts << 2000 << 500
        << QStringList{C} << "PARA1_6" << 1;

    // λ1's upper bound is 3 itself.
    QTest::newRow("λ1 3 holds") << none << Action::Tab << lambda1 << "3"
                                << withTexts({{lambda1, "3.003003003003"}, {lambda2, "0.333"}})
                                << 3000 << 333 << QStringList() << "PARA1_8" << 3;
    QTest::newRow("λ1 3.0001 breaks it")
        << none << Action::Backtab << lambda1 << "3.0001" << withTexts({{lambda1, "1"}}) << 2000
        << 500 << QStringList{D} << "PARA1_7" << 0;

    // Bounds the sliders cannot show.
    QTest::newRow("λav 0.0001, λ2 0.00005: positions held at 1")
        << QList<Preset>{{lambdaAv, "0.0001"}} << Action::Tab << lambda2 << "0.00005"
        << withTexts({{lambdaAv, "0.0001"}, {lambda1, "1e-05"}, {lambda2, "0.001"}}) << 1 << 1
        << QStringList() << "HScroll1_1" << 3;
    QTest::newRow("λav 0, λ1 0: a divisor of 0 leaves λ2")
        << QList<Preset>{{lambdaAv, "0"}} << Action::Backtab << lambda1 << "0"
        << withTexts({{lambdaAv, "0"}, {lambda1, "0"}, {lambda2, "0.001"}}) << 1 << 1
        << QStringList{E} << "PARA1_6" << 2;
    QTest::newRow("λav junk, λ1 slider moved: λ2 left as it is")
        << QList<Preset>{{lambdaAv, "abc"}} << Action::MoveSlider << 0 << "1500"
        << withTexts({{lambdaAv, "abc"}, {lambda1, "1.5"}}) << 1500 << 500 << QStringList()
        << "PARA1_0" << 1;
}

void TestRules::userActions() {
    QFETCH(QList<Preset>, presets);
    QFETCH(Action, action);
    QFETCH(int, target);
    QFETCH(QString, input);
    QFETCH(QStringList, texts);
    QFETCH(int, upperPosition);
    QFETCH(int, lowerPosition);
    QFETCH(QStringList, messages);
    QFETCH(QString, focus);
    QFETCH(int, redraws);

    WindowFixture fixture;
    if (action != Action::MoveSlider)
        fixture.typeInto(target, input);
    for (const Preset& preset : presets)
        fixture.field(preset.field)->setText(preset.text);
    fixture.startCounting();

    switch (action) {
    case Action::Tab:
        fixture.pressKey(Qt::Key_Tab);
        break;
    case Action::Backtab:
        fixture.pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Action::ClickRedraw:
        QTest::mouseClick(fixture.window->findChild<QPushButton*>("BTN_REDRAW"), Qt::LeftButton);
        break;
    case Action::MoveSlider:
        fixture.slider(target)->setValue(input.toInt());
        break;
    }

    QCOMPARE(fixture.texts(), texts);
    QCOMPARE(fixture.slider(0)->value(), upperPosition);
    QCOMPARE(fixture.slider(1)->value(), lowerPosition);
    QCOMPARE(fixture.messages.texts(), messages);
    for (const QString& title : fixture.messages.titles())
        QCOMPARE(title, QStringLiteral("Quorvane"));
    QCOMPARE(fixture.redraws.count(), redraws);
    // Once the last box has closed the window has the keyboard again, at the control named.
    QTRY_VERIFY(fixture.window->isActiveWindow());
    QTRY_COMPARE(fixture.focusName(), focus);
    QCOMPARE(fixture.redraws.count(), redraws);
    QCOMPARE(fixture.texts(), texts);
}

void TestRules::badTextsEndInAMessageOrAreTaken_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: the text is taken

    using namespace chart::param;
    const std::array<QString, 9> brokenRule = {
        message::notPositive,        message::notPositive,
        message::notPositive,        message::notPositive,
        message::negative,           message::negative,
        message::notWithinOverload,  message::notWithinUpperBound,
        message::notWithinLowerBound};
    const QByteArrayList symbols = {"λ", "Sm", "N", "q", "λpr1", "λpr2", "λav", "λ1", "λ2"};
    const QStringList junk = {"", "abc", "1e999", "nan", "inf", "0x10", "1,5"};
    for (int field = 0; field < 9; ++field) {
        const QByteArray& name = symbols[field];
        for (const QString& text : junk)
            QTest::newRow(name + " '" + text.toUtf8() + "'") << field << text << brokenRule[field];
        // -0 is no positive number, but neither is it negative; as λav it breaks λ2's rule.
        const QString minusZero = field == lambdaAv ? message::notWithinLowerBound
                                  : field == prestage1 || field == prestage2 ? QString()
                                                                             : brokenRule[field];
        QTest::newRow(name + " '-0'") << field << "-0" << minusZero;
        // Blanks around a number are allowed; 2 lies above λav only for λ2.
        QTest::newRow(name + " '  2 '")
            << field << "  2 " << (field == lambda2 ? brokenRule[field] : QString());
    }
}

void TestRules::badTextsEndInAMessageOrAreTaken() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    WindowFixture fixture;
    fixture.typeInto(field, text);
    fixture.startCounting();
    fixture.pressKey(Qt::Key_Tab);

    QCOMPARE(fixture.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    for (const QString& shown : fixture.texts()) {
        QVERIFY2(chart::strictNumber(shown.toStdString()), qPrintable(shown));
        QVERIFY(!shown.contains("nan") && !shown.contains("inf"));
    }
    for (auto* slider : fixture.form().HScroll1)
        QVERIFY(slider->value() >= 1 && slider->value() <= 3000);
}

void TestRules::userSliderMovesRaiseTheChange() {
    WindowFixture fixture;
    toolkit::Slider* upper = fixture.slider(0);
    upper->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(upper->hasFocus());

    fixture.startCounting();
    fixture.pressKey(Qt::Key_Right); // a small step: 2001, λ2 recomputed and back again
    QCOMPARE(upper->value(), 2001);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("2.001"));
    QCOMPARE(fixture.slider(1)->value(), 500);
    QCOMPARE(fixture.redraws.count(), 1);

    fixture.pressKey(Qt::Key_PageUp); // a large step; λ2 moves to 476, which lends λ1 its digits
    QCOMPARE(upper->value(), 2101);
    QCOMPARE(fixture.slider(1)->value(), 476);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("2.10084033613445"));
    fixture.pressKey(Qt::Key_Left);
    QCOMPARE(upper->value(), 2100);
    fixture.pressKey(Qt::Key_PageDown);
    QCOMPARE(upper->value(), 2000);

    // A click on the track left of the thumb pages down to 1900; the coupling settles at 1901.
    fixture.startCounting();
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(40, upper->height() / 2));
    QCOMPARE(upper->value(), 1901);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("1.901"));
    QCOMPARE(fixture.redraws.count(), 3);
}

void TestRules::dragRaisesNothingUntilReleased() {
    WindowFixture fixture;
    toolkit::Slider* lower = fixture.slider(1);
    fixture.startCounting();
    lower->setSliderDown(true);
    lower->setSliderPosition(400);
    QCOMPARE(lower->value(), 500);
    QCOMPARE(fixture.field(8)->text(), QStringLiteral("0.5"));
    QCOMPARE(fixture.redraws.count(), 0);
    lower->setSliderDown(false);
    QCOMPARE(lower->value(), 400);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("2.5"));
    QCOMPARE(fixture.redraws.count(), 2);
}

// λav beyond single range rounds to infinity there, above every slider value: moving λ1 below it
// lifts λ1 back to the slider's end, as for any λav above 3.
void TestRules::meanBeyondSinglePrecisionLiftsTheUpperBound() {
    WindowFixture fixture;
    fixture.field(6)->setText("1e100");
    fixture.slider(0)->setValue(1500); // both sliders end at 3000
    QCOMPARE(fixture.slider(1)->value(), 3000);
    fixture.startCounting();
    fixture.slider(0)->setValue(2900);
    QCOMPARE(fixture.slider(0)->value(), 3000);
    QCOMPARE(fixture.slider(1)->value(), 3000);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("3"));
    QCOMPARE(fixture.field(8)->text(), QStringLiteral("3.33333333333333e+199"));
    QCOMPARE(fixture.redraws.count(), 2);
}

// A press on a control while λ2 holds a broken value shows message E from the focus change,
// before the control sees the press; the person releases the mouse button while the box is up, so
// the control would never see a release. After OK nothing stays pressed, nothing of that press is
// carried out (the check gave the focus back to the field), and the next press works as usual.
void TestRules::pressThatShowedAMessageDoesNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at"); // from the control's top-left corner
    QTest::newRow("redraw button") << "BTN_REDRAW" << QPoint(10, 10);
    QTest::newRow("print button") << "BTN_PRINT" << QPoint(10, 10);
    QTest::newRow("check box") << "ONLYLINEARY" << QPoint(8, 8);
    QTest::newRow("λ1 slider's track, left of the thumb") << "HScroll1_0" << QPoint(40, 8);
}

void TestRules::pressThatShowedAMessageDoesNothing() {
    QFETCH(QString, control);
    QFETCH(QPoint, at);

    WindowFixture fixture;
    auto* pressed = fixture.window->findChild<QWidget*>(control);
    QVERIFY(pressed);
    auto* button = qobject_cast<QAbstractButton*>(pressed);
    auto* slider = qobject_cast<QAbstractSlider*>(pressed);
    const auto isDown = [&] { return button ? button->isDown() : slider->isSliderDown(); };
    QSignalSpy carriedOut(pressed, button ? SIGNAL(clicked()) : SIGNAL(actionTriggered(int)));
    fixture.typeInto(8, "0");
    fixture.startCounting();

    QTest::mousePress(pressed, Qt::LeftButton, {}, at);
    QCOMPARE(fixture.messages.texts(), QStringList{message::notWithinLowerBound});
    QCOMPARE(fixture.field(8)->text(), QStringLiteral("0.001"));
    QVERIFY(!isDown());
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, at);
    QTRY_VERIFY(fixture.window->isActiveWindow());
    QTRY_COMPARE(fixture.focusName(), QStringLiteral("PARA1_8"));
    QVERIFY(!isDown());
    QCOMPARE(carriedOut.count(), 0);
    QCOMPARE(fixture.redraws.count(), 0);
    QCOMPARE(fixture.slider(0)->value(), 2000);

    // λ2's text now keeps its rule: the next press leaves the field and is carried out once.
    QTest::mouseClick(pressed, Qt::LeftButton, {}, at);
    QCOMPARE(carriedOut.count(), 1);
    QVERIFY(!isDown());
    QVERIFY(fixture.messages.texts().size() == 1);
}

void TestRules::leavingForAnotherWindowChecksNothing() {
    WindowFixture fixture;
    fixture.typeInto(8, "0");
    fixture.startCounting();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!fixture.window->isActiveWindow());
    QVERIFY(fixture.messages.texts().isEmpty());
    QCOMPARE(fixture.field(8)->text(), QStringLiteral("0"));
    // Back in the window, leaving the field checks it.
    fixture.window->activateWindow();
    QTRY_VERIFY(fixture.field(8)->hasFocus());
    fixture.pressKey(Qt::Key_Tab);
    QCOMPARE(fixture.messages.texts(), QStringList{message::notWithinLowerBound});
}

void TestRules::boundThatCannotHoldSendsTheFocusToTheMean_data() {
    QTest::addColumn<QList<Preset>>("presets"); // each typed and left with Tab, in turn
    QTest::addColumn<Preset>("broken");         // typed and left with Tab: one box
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("mean"); // typed into λav once it has the focus
    QTest::addColumn<QString>("upperBound");
    QTest::addColumn<QString>("lowerBound");

    using namespace chart::param;
    QTest::newRow("λav 0: no λ2 within (0, λav]")
        << QList<Preset>() << Preset{lambdaAv, "0"} << message::notWithinLowerBound << "1.2"
        << "3"
        << "0.48";
    QTest::newRow("λav 4 above 3: no λ1 within [λav, 3]")
        << QList<Preset>{{lambda, "5"}, {lambdaAv, "4"}} << Preset{lambda1, "3"}
        << message::notWithinUpperBound << "3"
        << "3"
        << "3";
}

// Where λav leaves the failing bound no value that passes, the focus goes to λav instead, so
// that the person can correct what blocks; a valid λav then passes every check.
void TestRules::boundThatCannotHoldSendsTheFocusToTheMean() {
    QFETCH(QList<Preset>, presets);
    QFETCH(Preset, broken);
    QFETCH(QString, message);
    QFETCH(QString, mean);
    QFETCH(QString, upperBound);
    QFETCH(QString, lowerBound);

    using namespace chart::param;
    WindowFixture fixture;
    for (const Preset& preset : presets) {
        fixture.typeInto(preset.field, preset.text);
        fixture.pressKey(Qt::Key_Tab);
    }
    QCOMPARE(fixture.messages.texts(), QStringList());

    fixture.typeInto(broken.field, broken.text);
    fixture.pressKey(Qt::Key_Tab);
    QCOMPARE(fixture.messages.texts(), QStringList{message});
    QTRY_VERIFY(fixture.window->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), fixture.field(lambdaAv));

    fixture.startCounting();
    fixture.typeInto(lambdaAv, mean);
    fixture.pressKey(Qt::Key_Tab);
    QCOMPARE(fixture.messages.texts(), QStringList());
    QCOMPARE(fixture.field(lambda1)->text(), upperBound);
    QCOMPARE(fixture.field(lambda2)->text(), lowerBound);
    QVERIFY(fixture.redraws.count() > 0);
}

void TestRules::typingAfterTheBoxGoesIntoTheFieldNamed_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Preset>>("presets");
    QTest::addColumn<int>("named");

    using namespace chart::param;
    QTest::newRow("λ2 0: λ2") << lambda2 << "0" << QList<Preset>() << lambda2;
    QTest::newRow("λ1 3.5: λ1") << lambda1 << "3.5" << QList<Preset>() << lambda1;
    QTest::newRow("Sm broken, λpr2 left: Sm")
        << prestage2 << "0.9" << QList<Preset>{{criticalSlip, "-1"}} << criticalSlip;
    QTest::newRow("two boxes, λpr1 named last")
        << prestage2 << "0.9" << QList<Preset>{{criticalSlip, "-1"}, {prestage1, "-1"}}
        << prestage1;
}

// The keys go to the window through the platform, to whatever has the keyboard there.
void TestRules::typingAfterTheBoxGoesIntoTheFieldNamed() {
    QFETCH(int, left);
    QFETCH(QString, text);
    QFETCH(QList<Preset>, presets);
    QFETCH(int, named);

    WindowFixture fixture;
    fixture.typeInto(left, text);
    for (const Preset& preset : presets)
        fixture.field(preset.field)->setText(preset.text);
    fixture.pressKey(Qt::Key_Tab);
    QVERIFY(!fixture.messages.texts().isEmpty());

    QTRY_VERIFY(fixture.window->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), fixture.field(named));
    const QString reset = fixture.field(named)->text();
    QTest::keyClick(fixture.window->windowHandle(), Qt::Key_End);
    QTest::keyClick(fixture.window->windowHandle(), Qt::Key_7);
    QCOMPARE(fixture.field(named)->text(), reset + u'7');
}

void TestRules::coincidingMarkersShowTheLastDrawn_data() {
    QTest::addColumn<QStringList>("bounds"); // λav, λ1, λ2
    QTest::addColumn<double>("torque");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("λ1 on λav: λ1's green")
        << QStringList{"1", "1", "0.5"} << 1.0 << chart::colour::darkGreen;
    QTest::newRow("λ2 on λav: λ2's blue")
        << QStringList{"0.5", "2", "0.5"} << 0.5 << chart::colour::darkBlue;
    QTest::newRow("λ2 on λ1: λ2's blue")
        << QStringList{"1", "0.5", "0.5"} << 0.5 << chart::colour::darkBlue;
    QTest::newRow("all three at 1: λ2's blue")
        << QStringList{"1", "1", "1"} << 1.0 << chart::colour::darkBlue;
}

// λav is drawn first, then λ1, then λ2; where markers coincide the last one drawn shows.
void TestRules::coincidingMarkersShowTheLastDrawn() {
    QFETCH(QStringList, bounds);
    QFETCH(double, torque);
    QFETCH(QColor, colour);

    WindowFixture fixture;
    auto* redraw = fixture.window->findChild<QPushButton*>("BTN_REDRAW");
    redraw->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(redraw->hasFocus());
    for (int i = 0; i < 3; ++i)
        fixture.field(chart::param::lambdaAv + i)->setText(bounds[i]);
    fixture.startCounting();
    QTest::mouseClick(redraw, Qt::LeftButton);
    QCOMPARE(fixture.redraws.count(), 1);

    const toolkit::Canvas& canvas = *fixture.form().CURVE;
    const QPointF marker = canvas.scale().toDevice({100 + 300 * torque, 600});
    QCOMPARE(canvas.image().pixelColor(marker.toPoint()), colour);
}

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
