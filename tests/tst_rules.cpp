// The coupled torque sliders and the checks run when a field is left, driven through the real
// window: real scroll-bar writes, real keys and focus changes, message boxes answered with OK.

#include "windowfixture.h"

#include "chartcolours.h"
#include "messages.h"
#include "numbers.h"
#include "torquesliders.h"

#include <QAbstractButton>
#include <QPushButton>

using namespace rules;

namespace {

// The first three actions leave the field typed into: forwards, backwards or by mouse. MoveSlider
// types nothing and writes a scroll-bar position instead, so the target is then a slider, 0 for λ1
// and 1 for λ2, and not a field.
enum class Action { Tab, Backtab, ClickRedraw, MoveSlider };

// A field's text set without leaving it, before the action.
struct Preset {
    // Index from 0 to 8 in the order of chart::param, the same order as initialTexts: λav is 6, λ1
    // is 7 and λ2 is 8.
    int field;
    QString text;
};

// The texts of a fresh window, indexed by field. The last three keep the coupling the tests rely
// on, λ1 · λ2 = λav²: 2 · 0.5 = 1². A row that leaves out its texts expects exactly these.
const QStringList initialTexts = {"2.0", "0.1", "6", "1.6", "0.3", "0.9", "1", "2", "0.5"};

// Copies the initial texts and overwrites the given fields, so a row states just what differs from
// a fresh window. If a field is given twice the later text wins. The index must lie within the
// nine texts.
QStringList withTexts(std::initializer_list<std::pair<int, QString>> changes) {
    QStringList texts = initialTexts;
    for (const auto& [field, text] : changes)
        texts[field] = text;
    return texts;
}

// One action of the user's, after some fields' texts were set without leaving them, and what the
// window then shows: the texts, the slider positions, the messages in the order shown, the control
// that has the focus and how many times the chart was drawn.
struct UserAction {
    // Rows are filled with designated initialisers, which must follow the declaration order here,
    // so moving a member means reordering the rows and the structured binding in userActions()
    // too. The pointer is copied without its characters, so it has to be a string literal.
    const char* name;
    QList<Preset> presets = {};
    Action action;
    int target;    // field typed into, or slider moved
    QString input; // text typed, or position written
    QStringList texts = initialTexts;
    // A position is the bound times 1000, rounded and held between 1 and 3000. λ1 = 1.2345 thus
    // shows as 1235, and λ1 = 3.003003003003 stays at 3000 while its text keeps the larger value.
    int upperPosition = 2000;
    int lowerPosition = 500;
    QStringList messages = {};
    QString focus;
    // Counts drawings, nested ones included, so it also pins how many steps the coupling takes. λ2
    // = 0.4 gives 3 when left with Tab and 4 when left by clicking the redraw button, since that
    // click draws once more.
    int redraws;
};

} // namespace

// The metatypes let these types travel through the QVariant-based columns of addColumn and QFETCH.
// The macro has to stand at global scope, after the unnamed namespace is closed and before the
// first use in a column.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Preset)
Q_DECLARE_METATYPE(QList<Preset>)
Q_DECLARE_METATYPE(UserAction)

class TestRules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // the clearing up does not depend on a test reaching its last line.
    void cleanup();
    // Qt Test pairs a slot with the one of the same name ending in _data by name alone. That one
    // runs first to fill the table and is not a test itself, so the two must be renamed together.
    void userActions_data();
    void userActions();
    void badTextsEndInAMessageOrAreTaken_data();
    void badTextsEndInAMessageOrAreTaken();
    void userSliderMovesRaiseTheChange();
    void dragRaisesNothingUntilReleased();
    void meanBeyondSinglePrecisionLiftsTheUpperBound();
    void boundsOnReleaseAreWhatTheHandlerWrites_data();
    void boundsOnReleaseAreWhatTheHandlerWrites();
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

void TestRules::cleanup() {
    leaveTheDesktopAsFound();
}

void TestRules::userActions_data() {
    QTest::addColumn<UserAction>("userAction");

    using namespace chart::param;
    // Each slider change writes its own text, recomputes the other bound as λav² divided by it and
    // moves the other slider, which does the same in turn until a position no longer changes.
    // Traced for 1700: λ2 = 1/1.7 rounds to 588, λ1 = 1/0.588 = 1.70068 rounds to 1701, λ2 =
    // 1/1.701 = 0.587889… rounds to 588 again and stops. Three positions changed, hence three
    // drawings, and λ2 keeps the long text because its slider did not move.
    const UserAction userActions[] = {
        // Slider moves.
        {.name = "λ1 slider to 1700 settles a thousandth away",
         .action = Action::MoveSlider,
         .target = 0,
         .input = "1700",
         .texts = withTexts({{lambda1, "1.701"}, {lambda2, "0.587889476778366"}}),
         .upperPosition = 1701,
         .lowerPosition = 588,
         .focus = "PARA1_0",
         .redraws = 3},
        {.name = "λ2 slider to 1200, above λav",
         .action = Action::MoveSlider,
         .target = 1,
         .input = "1200",
         .texts = withTexts({{lambda1, "1"}, {lambda2, "1"}}),
         .upperPosition = 1000,
         .lowerPosition = 1000,
         .focus = "PARA1_0",
         .redraws = 3},
        {.name = "λ1 slider to 800 is lifted to λav",
         .action = Action::MoveSlider,
         .target = 0,
         .input = "800",
         .texts = withTexts({{lambda1, "1"}, {lambda2, "1"}}),
         .upperPosition = 1000,
         .lowerPosition = 1000,
         .focus = "PARA1_0",
         .redraws = 3},
        {.name = "λ1 slider to 3000, λ1 recomputed above 3",
         .action = Action::MoveSlider,
         .target = 0,
         .input = "3000",
         .texts = withTexts({{lambda1, "3.003003003003"}, {lambda2, "0.333"}}),
         .upperPosition = 3000,
         .lowerPosition = 333,
         .focus = "PARA1_0",
         .redraws = 2},
        {.name = "λav 1.2, λ1 slider to 2500",
         .presets = {{lambdaAv, "1.2"}},
         .action = Action::MoveSlider,
         .target = 0,
         .input = "2500",
         .texts = withTexts({{lambdaAv, "1.2"}, {lambda1, "2.5"}, {lambda2, "0.576"}}),
         .upperPosition = 2500,
         .lowerPosition = 576,
         .focus = "PARA1_0",
         .redraws = 2},

        // Fields left with every rule kept.
        {.name = "λ2 0.4, Tab",
         .action = Action::Tab,
         .target = lambda2,
         .input = "0.4",
         .texts = withTexts({{lambda1, "2.5"}, {lambda2, "0.4"}}),
         .upperPosition = 2500,
         .lowerPosition = 400,
         .focus = "HScroll1_1",
         .redraws = 3},
        {.name = "λ2 0.4, redraw button clicked",
         .action = Action::ClickRedraw,
         .target = lambda2,
         .input = "0.4",
         .texts = withTexts({{lambda1, "2.5"}, {lambda2, "0.4"}}),
         .upperPosition = 2500,
         .lowerPosition = 400,
         .focus = "BTN_REDRAW",
         .redraws = 4},
        {.name = "λ1 1.2345, Tab",
         .action = Action::Tab,
         .target = lambda1,
         .input = "1.2345",
         .texts = withTexts({{lambda1, "1.235"}, {lambda2, "0.809716599190283"}}),
         .upperPosition = 1235,
         .lowerPosition = 810,
         .focus = "PARA1_8",
         .redraws = 4},
        {.name = "λav 1.5, Tab: λ1 held at 3",
         .action = Action::Tab,
         .target = lambdaAv,
         .input = "1.5",
         .texts = withTexts({{lambdaAv, "1.5"}, {lambda1, "3"}, {lambda2, "0.75"}}),
         .upperPosition = 3000,
         .lowerPosition = 750,
         .focus = "HScroll1_0",
         .redraws = 3},
        {.name = "λav 1.2, Tab",
         .action = Action::Tab,
         .target = lambdaAv,
         .input = "1.2",
         .texts = withTexts({{lambdaAv, "1.2"}, {lambda1, "2.88"}}),
         .upperPosition = 2880,
         .focus = "HScroll1_0",
         .redraws = 2},
        {.name = "N 6.0 rewritten when λ is left",
         .presets = {{stages, "6.0"}},
         .action = Action::Tab,
         .target = lambda,
         .input = "2.0",
         .focus = "PARA1_1",
         .redraws = 1},
        {.name = "N 2.5 stays 2.5",
         .action = Action::Tab,
         .target = stages,
         .input = "2.5",
         .texts = withTexts({{stages, "2.5"}}),
         .focus = "PARA1_3",
         .redraws = 1},

        // Broken rules.
        {.name = "Sm -1, λpr2 left: the focus goes to Sm",
         .presets = {{criticalSlip, "-1"}},
         .action = Action::Tab,
         .target = prestage2,
         .input = "0.9",
         .messages = {message::notPositive},
         .focus = "PARA1_1",
         .redraws = 1},
        {.name = "λav 3 above λ",
         .action = Action::Tab,
         .target = lambdaAv,
         .input = "3",
         .messages = {message::notWithinOverload},
         .focus = "PARA1_6",
         .redraws = 0},
        {.name = "λ1 3.5, Shift+Tab: λ1 takes λav's text",
         .action = Action::Backtab,
         .target = lambda1,
         .input = "3.5",
         .texts = withTexts({{lambda1, "1"}}),
         .messages = {message::notWithinUpperBound},
         .focus = "PARA1_7",
         .redraws = 0},
        {.name = "λ1 3.5, Tab: the λ2 field left in turn recomputes λ1",
         .action = Action::Tab,
         .target = lambda1,
         .input = "3.5",
         .messages = {message::notWithinUpperBound},
         .focus = "PARA1_7",
         .redraws = 1},
        {.name = "λ2 0",
         .action = Action::Tab,
         .target = lambda2,
         .input = "0",
         .texts = withTexts({{lambda2, "0.001"}}),
         .messages = {message::notWithinLowerBound},
         .focus = "PARA1_8",
         .redraws = 0},
        {.name = "λav 0, Tab: no λ2 can hold, the focus goes to λav",
         .action = Action::Tab,
         .target = lambdaAv,
         .input = "0",
         .texts = withTexts({{lambdaAv, "0"}, {lambda2, "0.001"}}),
         .messages = {message::notWithinLowerBound},
         .focus = "PARA1_6",
         .redraws = 0},
        {.name = "λav 0, λ left: the field left for λav fails in turn",
         .presets = {{lambdaAv, "0"}},
         .action = Action::Tab,
         .target = lambda,
         .input = "2.0",
         .texts = withTexts({{lambdaAv, "0"}, {lambda2, "0.001"}}),
         .messages = {message::notWithinLowerBound, message::notWithinLowerBound},
         .focus = "PARA1_6",
         .redraws = 0},

        {.name = "Sm and λpr1 broken, λpr2 left: the nested check reports λpr1",
         .presets = {{criticalSlip, "-1"}, {prestage1, "-1"}},
         .action = Action::Tab,
         .target = prestage2,
         .input = "0.9",
         .texts = withTexts({{prestage1, "0"}}),
         .messages = {message::notPositive, message::negative},
         .focus = "PARA1_4",
         .redraws = 1},
        {.name = "λ and Sm broken: λ is checked first",
         .presets = {{lambda, "0"}},
         .action = Action::Tab,
         .target = criticalSlip,
         .input = "-1",
         .texts = withTexts({{lambda, "1.0"}}),
         .messages = {message::notPositive, message::notPositive},
         .focus = "PARA1_1",
         .redraws = 1},
        {.name = "λpr1 and λpr2 broken: λpr1 is checked first",
         .presets = {{prestage1, "-1"}},
         .action = Action::Tab,
         .target = prestage2,
         .input = "-1",
         .texts = withTexts({{prestage1, "0"}, {prestage2, "0"}}),
         .messages = {message::negative, message::negative},
         .focus = "PARA1_5",
         .redraws = 1},

        // Every reset text. Shift+Tab from a field after the first lands in the field before it,
        // whose own check then runs once the reset gives the focus back, finds every rule kept and
        // redraws.
        {.name = "λ 0: reset to 1.0",
         .action = Action::Backtab,
         .target = lambda,
         .input = "0",
         .texts = withTexts({{lambda, "1.0"}}),
         .messages = {message::notPositive},
         .focus = "PARA1_0",
         .redraws = 0},
        {.name = "Sm 0: reset to 0.1",
         .action = Action::Backtab,
         .target = criticalSlip,
         .input = "0",
         .messages = {message::notPositive},
         .focus = "PARA1_1",
         .redraws = 1},
        {.name = "N 0: reset to 1",
         .action = Action::Backtab,
         .target = stages,
         .input = "0",
         .texts = withTexts({{stages, "1"}}),
         .messages = {message::notPositive},
         .focus = "PARA1_2",
         .redraws = 1},
        {.name = "q 0: reset to 1.0",
         .action = Action::Backtab,
         .target = ratio,
         .input = "0",
         .texts = withTexts({{ratio, "1.0"}}),
         .messages = {message::notPositive},
         .focus = "PARA1_3",
         .redraws = 1},
        {.name = "λpr1 -1: reset to 0",
         .action = Action::Backtab,
         .target = prestage1,
         .input = "-1",
         .texts = withTexts({{prestage1, "0"}}),
         .messages = {message::negative},
         .focus = "PARA1_4",
         .redraws = 0},
        {.name = "λpr2 -1: reset to 0",
         .action = Action::Backtab,
         .target = prestage2,
         .input = "-1",
         .texts = withTexts({{prestage2, "0"}}),
         .messages = {message::negative},
         .focus = "PARA1_5",
         .redraws = 1},
        {.name = "λav -1: reset to 1",
         .action = Action::Backtab,
         .target = lambdaAv,
         .input = "-1",
         .messages = {message::notWithinOverload},
         .focus = "PARA1_6",
         .redraws = 1},

        // λ1's upper bound is 3 itself.
        {.name = "λ1 3 holds",
         .action = Action::Tab,
         .target = lambda1,
         .input = "3",
         .texts = withTexts({{lambda1, "3.003003003003"}, {lambda2, "0.333"}}),
         .upperPosition = 3000,
         .lowerPosition = 333,
         .focus = "PARA1_8",
         .redraws = 3},
        {.name = "λ1 3.0001 breaks it",
         .action = Action::Backtab,
         .target = lambda1,
         .input = "3.0001",
         .texts = withTexts({{lambda1, "1"}}),
         .messages = {message::notWithinUpperBound},
         .focus = "PARA1_7",
         .redraws = 0},

        // Bounds the sliders cannot show.
        {.name = "λav 0.001, λ2 0.0004: positions held at 1",
         .presets = {{lambdaAv, "0.001"}},
         .action = Action::Tab,
         .target = lambda2,
         .input = "0.0004",
         .texts = withTexts({{lambdaAv, "0.001"}, {lambda1, "0.001"}, {lambda2, "0.001"}}),
         .upperPosition = 1,
         .lowerPosition = 1,
         .focus = "HScroll1_1",
         .redraws = 3},
        // λ2's slider would put any λ2 back at 0.001, above λav, so none can stay.
        {.name = "λav 0.0001, λ2 0.00005 within it: no λ2 stays, the focus goes to λav",
         .presets = {{lambdaAv, "0.0001"}},
         .action = Action::Tab,
         .target = lambda2,
         .input = "0.00005",
         .texts = withTexts({{lambdaAv, "0.0001"}, {lambda2, "0.001"}}),
         .messages = {message::notWithinLowerBound},
         .focus = "PARA1_6",
         .redraws = 0},
        {.name = "λav 0, λ1 0: a divisor of 0 leaves λ2",
         .presets = {{lambdaAv, "0"}},
         .action = Action::Backtab,
         .target = lambda1,
         .input = "0",
         .texts = withTexts({{lambdaAv, "0"}, {lambda1, "0"}, {lambda2, "0.001"}}),
         .upperPosition = 1,
         .lowerPosition = 1,
         .messages = {message::notWithinLowerBound},
         .focus = "PARA1_6",
         .redraws = 2},
        {.name = "λav junk, λ1 slider moved: λ2 left as it is",
         .presets = {{lambdaAv, "abc"}},
         .action = Action::MoveSlider,
         .target = 0,
         .input = "1500",
         .texts = withTexts({{lambdaAv, "abc"}, {lambda1, "1.5"}}),
         .upperPosition = 1500,
         .focus = "PARA1_0",
         .redraws = 1},
    };
    // The whole struct is copied into the table's single column, so the rows outlive this local
    // array.
    for (const UserAction& userAction : userActions)
        QTest::newRow(userAction.name) << userAction;
}

// Runs one row: type, preset, start counting, act, then compare everything the window shows, once
// directly after the action and once more when the focus has settled.
void TestRules::userActions() {
    QFETCH(UserAction, userAction);
    // The names bind by position, not by name. Swapping two neighbours of the same type, such as
    // the two positions, would still compile and compare the wrong values.
    const auto& [name, presets, action, target, input, texts, upperPosition, lowerPosition,
                 messages, focus, redraws] = userAction;

    WindowFixture fixture;
    // Typing comes before the presets because it takes the focus away from the first field, whose
    // check looks at the other fields too. A broken preset already in place would be reported at
    // that moment instead of during the action.
    if (action != Action::MoveSlider)
        fixture.typeInto(target, input);
    // setText changes the text without moving the focus, so no check runs for a preset until the
    // action leaves a field.
    for (const Preset& preset : presets)
        fixture.field(preset.field)->setText(preset.text);
    // Forgets the drawings and messages of the set-up, so the counts below belong to the action
    // alone.
    fixture.startCounting();

    switch (action) {
    case Action::Tab:
        // Tab from one text field straight into another can set off two checks: when the first
        // fails and takes the focus back, the second field is left in turn. λ1 = 3.5 is reset to
        // 1, then the check of λ2 = 0.5 recomputes λ1 as 1/0.5 = 2, which is why that row ends
        // with the initial texts.
        fixture.pressKey(Qt::Key_Tab);
        break;
    case Action::Backtab:
        // Going backwards from λ1 lands on a slider, which has no check of its own, so the reset
        // text stays to be seen: λ1 = 3.5 ends as 1 here, not as 2.
        fixture.pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Action::ClickRedraw:
        QTest::mouseClick(fixture.window->findChild<QPushButton*>("BTN_REDRAW"), Qt::LeftButton);
        break;
    case Action::MoveSlider:
        // setValue emits valueChanged synchronously, so the whole chain of nested slider writes
        // has finished when it returns. Writing the position already held would emit nothing.
        fixture.slider(target)->setValue(input.toInt());
        break;
    }

    QCOMPARE(fixture.texts(), texts);
    // Text and slider may differ after a failed check, since a reset text does not move the
    // slider: λ1 = 3.5 left backwards ends with the text 1 and the slider still at 2000.
    QCOMPARE(fixture.slider(0)->value(), upperPosition);
    QCOMPARE(fixture.slider(1)->value(), lowerPosition);
    // Order and number both count. A check that fails while another one hands back the focus shows
    // its box second, as in the rows with two messages.
    QCOMPARE(fixture.messages.texts(), messages);
    for (const QString& title : fixture.messages.titles())
        QCOMPARE(title, QStringLiteral("Quorvane"));
    QCOMPARE(fixture.redraws.count(), redraws);
    // Once the last box has closed the window has the keyboard again, at the control named.
    QTRY_VERIFY(fixture.window->isActiveWindow());
    // Activation and focus come back from the platform through the event loop, so both are waited
    // for instead of being read once.
    QTRY_COMPARE(fixture.focusName(), focus);
    // Compared a second time because the returning focus is itself a focus change: a check,
    // rewrite or drawing set off by it would show up here and not above.
    QCOMPARE(fixture.redraws.count(), redraws);
    QCOMPARE(fixture.texts(), texts);
}

// Builds nine rows for each of the nine fields: seven junk texts, a minus zero and a number with
// blanks around it. The message column is indexed by field, as are the symbols used for the row
// names.
void TestRules::badTextsEndInAMessageOrAreTaken_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: the text is taken

    using namespace chart::param;
    // The message expected when the field's own rule is broken, in field order: λ, Sm, N and q
    // must be positive, λpr1 and λpr2 must not be negative, and the three mean and bound fields
    // have a message each.
    const std::array<QString, 9> brokenRule = {
        message::notPositive,        message::notPositive,
        message::notPositive,        message::notPositive,
        message::negative,           message::negative,
        message::notWithinOverload,  message::notWithinUpperBound,
        message::notWithinLowerBound};
    const QByteArrayList symbols = {"λ", "Sm", "N", "q", "λpr1", "λpr2", "λav", "λ1", "λ2"};
    // Several of these are accepted by common number parsers: strtod reads nan, inf and 0x10, and
    // turns 1e999 into infinity. A parser that stops at the first bad character would take 1,5 as
    // 1. Here they must all count as no number.
    const QStringList junk = {"", "abc", "1e999", "nan", "inf", "0x10", "1,5"};
    // The bound must match the sizes of brokenRule and symbols, which are both indexed by field.
    for (int field = 0; field < 9; ++field) {
        const QByteArray& name = symbols[field];
        for (const QString& text : junk)
            QTest::newRow(name + " '" + text.toUtf8() + "'") << field << text << brokenRule[field];
        // -0 is no positive number, but neither is it negative; as λav it breaks λ2's rule.
        const QString minusZero = field == lambdaAv ? message::notWithinLowerBound
                                  : field == prestage1 || field == prestage2 ? QString()
                                                                             : brokenRule[field];
        // -0 compares equal to 0, so a test for greater than 0 fails and a test for less than 0
        // does not hit. λpr1 and λpr2 therefore take it, and λ2, with nothing left between 0 and
        // λav, is what fails when λav is -0.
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
    // All nine fields are looked at, not just the one typed into, because a check may recompute a
    // bound by division and could write an infinity or a NaN into another field.
    for (const QString& shown : fixture.texts()) {
        QVERIFY2(numbers::strictNumber(shown.toStdString()), qPrintable(shown));
        QVERIFY(!shown.contains("nan") && !shown.contains("inf"));
    }
    // 1 to 3000 is the range of both sliders, that is bounds from 0.001 to 3. Whatever was typed,
    // the positions have to stay within it.
    for (auto* slider : fixture.form().HScroll1)
        QVERIFY(slider->value() >= 1 && slider->value() <= 3000);
}

void TestRules::userSliderMovesRaiseTheChange() {
    WindowFixture fixture;
    toolkit::Slider* upper = fixture.slider(0);
    // Keys reach the widget that has the focus, so the slider must really have it before the first
    // key is pressed.
    upper->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(upper->hasFocus());

    fixture.startCounting();
    fixture.pressKey(Qt::Key_Right); // a small step: 2001, λ2 recomputed and back again
    QCOMPARE(upper->value(), 2001);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("2.001"));
    // 1/2.001 = 0.49975 rounds to 500, where λ2's slider already stands. It raises no change, so
    // λ1 keeps the text 2.001 and the chart is drawn once.
    QCOMPARE(fixture.slider(1)->value(), 500);
    QCOMPARE(fixture.redraws.count(), 1);

    fixture.pressKey(Qt::Key_PageUp); // a large step; λ2 moves to 476, which lends λ1 its digits
    QCOMPARE(upper->value(), 2101);
    QCOMPARE(fixture.slider(1)->value(), 476);
    // 1/2.101 = 0.47596 moves λ2 to 476, and λ1 becomes 1/0.476 = 2.10084…, which rounds to 2101
    // again. As the position does not change, nothing replaces the long text with 2.101.
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("2.10084033613445"));
    fixture.pressKey(Qt::Key_Left);
    QCOMPARE(upper->value(), 2100);
    fixture.pressKey(Qt::Key_PageDown);
    QCOMPARE(upper->value(), 2000);

    // A click on the track left of the thumb pages down to 1900; the coupling settles at 1901.
    fixture.startCounting();
    // The point has to lie on the track left of the thumb, which stands at 2000; a press on the
    // thumb itself would start a drag. From 1900, λ2 = 1/1.9 goes to 526 and λ1 = 1/0.526 =
    // 1.90114 to 1901, where λ2 stays at 526: three changes, three drawings.
    QTest::mouseClick(upper, Qt::LeftButton, {}, QPoint(40, upper->height() / 2));
    QCOMPARE(upper->value(), 1901);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("1.901"));
    QCOMPARE(fixture.redraws.count(), 3);
}

// Plays a drag through the slider's own state, pressed, moved, released, and checks that the value
// and all that hangs on it wait for the release.
void TestRules::dragRaisesNothingUntilReleased() {
    WindowFixture fixture;
    toolkit::Slider* lower = fixture.slider(1);
    fixture.startCounting();
    lower->setSliderDown(true);
    lower->setSliderPosition(400);
    // While the slider is down, just its shown position has moved. The value is still the old one,
    // so no valueChanged has run the coupling.
    QCOMPARE(lower->value(), 500);
    QCOMPARE(fixture.field(8)->text(), QStringLiteral("0.5"));
    QCOMPARE(fixture.redraws.count(), 0);
    lower->setSliderDown(false);
    QCOMPARE(lower->value(), 400);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("2.5"));
    // The release commits 400, which sets λ1 to 1/0.4 = 2.5 and its slider to 2500. Back again, λ2
    // = 1/2.5 is the 400 already held, so two drawings are all.
    QCOMPARE(fixture.redraws.count(), 2);
}

// λav beyond single range rounds to infinity there, above every slider value: moving λ1 below it
// lifts λ1 back to the slider's end, as for any λav above 3.
void TestRules::meanBeyondSinglePrecisionLiftsTheUpperBound() {
    WindowFixture fixture;
    fixture.field(6)->setText("1e100");
    // This first move brings both sliders to their ends, so that the counted move below starts
    // from a settled state.
    fixture.slider(0)->setValue(1500); // both sliders end at 3000
    QCOMPARE(fixture.slider(1)->value(), 3000);
    fixture.startCounting();
    fixture.slider(0)->setValue(2900);
    QCOMPARE(fixture.slider(0)->value(), 3000);
    QCOMPARE(fixture.slider(1)->value(), 3000);
    QCOMPARE(fixture.field(7)->text(), QStringLiteral("3"));
    // 1e100 squared over 3, worked out in double precision and written with 15 digits. λ2's slider
    // is already at its end and does not change, so this text is not replaced by a position's
    // text.
    QCOMPARE(fixture.field(8)->text(), QStringLiteral("3.33333333333333e+199"));
    // One drawing for the move to 2900 and one for the lift back to 3000.
    QCOMPARE(fixture.redraws.count(), 2);
}

// The means cover the branches of the coupling: ordinary values, bounds smaller than the lowest
// position 0.001, a zero mean, a bound that passes 3, a mean too large for single precision, and a
// text that is no number at all.
void TestRules::boundsOnReleaseAreWhatTheHandlerWrites_data() {
    QTest::addColumn<QString>("mean");
    QTest::newRow("λav 1") << "1";
    QTest::newRow("λav 1.2") << "1.2";
    QTest::newRow("λav 0.0004, bounds below a position") << "0.0004";
    QTest::newRow("λav 0") << "0";
    QTest::newRow("λav 2.9, the other bound above 3") << "2.9";
    QTest::newRow("λav beyond single range") << "1e100";
    QTest::newRow("λav not a number") << "abc";
}

// What the drag tip shows is worked out on a copy of the controls; the real handler, run by the
// same move of the real slider, must then leave exactly those texts, nested writes and all.
void TestRules::boundsOnReleaseAreWhatTheHandlerWrites() {
    QFETCH(QString, mean);
    WindowFixture fixture;
    fixture.field(6)->setText(mean);
    // Steps of 37 give 82 positions from 1 to 2998. The window is not reset in between, so each
    // move starts from the texts and positions the last one left, for both sliders in turn.
    for (int position = 1; position <= 3000; position += 37) {
        for (int index = 0; index < 2; ++index) {
            const QString row = QStringLiteral("slider %1 to %2").arg(index).arg(position);
            const QStringList textsBefore = fixture.texts();
            const int positionBefore = fixture.slider(index)->value();
            fixture.startCounting();
            // Has to be worked out before the real move, because the result depends on the texts
            // and positions the move is about to change.
            const rules::BoundTexts expected =
                rules::boundsOnRelease(fixture.form(), index, position);
            // Proves that the calculation left the real controls alone: same texts, same position
            // and no drawing since the counting was started just before.
            QVERIFY2(fixture.texts() == textsBefore && fixture.redraws.isEmpty() &&
                         fixture.slider(index)->value() == positionBefore,
                     qPrintable(row + ": worked out by writing"));

            // If the slider already stands at this position no change is raised and the texts
            // stay, and the calculation must then give those texts too.
            fixture.slider(index)->setValue(position);
            QVERIFY2(fixture.field(7)->text().toStdString() == expected.lambda1 &&
                         fixture.field(8)->text().toStdString() == expected.lambda2,
                     qPrintable(QStringLiteral("%1: %2 %3, handler %4 %5")
                                    .arg(row, QString::fromStdString(expected.lambda1),
                                         QString::fromStdString(expected.lambda2),
                                         fixture.field(7)->text(), fixture.field(8)->text())));
        }
    }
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
    // findChild returns null for an unknown name, so a misspelt control ends the test here instead
    // of being dereferenced below.
    QVERIFY(pressed);
    auto* button = qobject_cast<QAbstractButton*>(pressed);
    auto* slider = qobject_cast<QAbstractSlider*>(pressed);
    // Just one of the two casts succeeds for a given row, and the slider is used when there is no
    // button.
    const auto isDown = [&] { return button ? button->isDown() : slider->isSliderDown(); };
    // The string form of the signals lets one spy cover both kinds of control. A button reports an
    // action carried out with clicked, a slider reports a page step on its track with
    // actionTriggered.
    QSignalSpy carriedOut(pressed, button ? SIGNAL(clicked()) : SIGNAL(actionTriggered(int)));
    fixture.typeInto(8, "0");
    fixture.startCounting();

    // Press and release are sent apart because the box appears during the press. The checks in
    // between see the control as it is before a late release reaches it.
    QTest::mousePress(pressed, Qt::LeftButton, {}, at);
    QCOMPARE(fixture.messages.texts(), QStringList{message::notWithinLowerBound});
    // A broken λ2 is reset to the smallest value its slider can hold, position 1.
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
    // The spy still stands at 0 from the first press, so exactly 1 means that the earlier press
    // was not carried out late along with this one.
    QCOMPARE(carriedOut.count(), 1);
    QVERIFY(!isDown());
    // Still the one box of the first press: leaving λ2 with 0.001 raised no second one.
    QVERIFY(fixture.messages.texts().size() == 1);
}

// A focus loss because the window was deactivated must not count as leaving the field. Otherwise a
// half-typed text would raise a box as soon as the person looked something up in another window.
void TestRules::leavingForAnotherWindowChecksNothing() {
    WindowFixture fixture;
    fixture.typeInto(8, "0");
    fixture.startCounting();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(!fixture.window->isActiveWindow());
    QVERIFY(fixture.messages.texts().isEmpty());
    // The broken text is neither reported nor reset while the window is inactive.
    QCOMPARE(fixture.field(8)->text(), QStringLiteral("0"));
    // Back in the window, leaving the field checks it.
    fixture.window->activateWindow();
    // Qt gives the focus back to the widget that had it when the window is activated again, so the
    // Tab that follows leaves this same field.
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
    // After the box λ2 holds its reset text 0.001. The mean 1.2 then gives λ1 = 1.44/0.001 = 1440,
    // which is held at 3, and from that λ2 = 1.44/3 = 0.48.
    QTest::newRow("λav 0: no λ2 within (0, λav]")
        << QList<Preset>() << Preset{lambdaAv, "0"} << message::notWithinLowerBound << "1.2"
        << "3"
        << "0.48";
    // λ2 = 0.0003 would keep the rule as a number, but the slider's lowest position stands for
    // 0.001, which is already above this mean.
    QTest::newRow("λav 0.0004: no λ2 its slider holds within (0, λav]")
        << QList<Preset>() << Preset{lambdaAv, "0.0004"} << message::notWithinLowerBound << "1.2"
        << "3"
        << "0.48";
    // The square would be 1e-602, far below the smallest double, so it becomes 0 although λav
    // itself is greater than 0.
    QTest::newRow("λav 1e-301: λav² underflows")
        << QList<Preset>() << Preset{lambdaAv, "1e-301"} << message::notWithinLowerBound << "1.2"
        << "3"
        << "0.48";
    // λ has to be raised to 5 first, or λav = 4 would break the rule that it lies within λ. With
    // the mean 3 typed afterwards, λ1 is held at 3 and λ2 = 9/3 = 3.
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
    // Leaving every preset with Tab runs its check, and the comparison below confirms that none
    // raised a box, so the box that follows comes from the broken text alone.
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

    // Also drops the box already seen, so the empty list expected below means that the corrected
    // mean raised none.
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
    // Typed before the presets are set, as in userActions(), so that the checks first meet the
    // broken presets when Tab leaves this field.
    fixture.typeInto(left, text);
    for (const Preset& preset : presets)
        fixture.field(preset.field)->setText(preset.text);
    fixture.pressKey(Qt::Key_Tab);
    QVERIFY(!fixture.messages.texts().isEmpty());

    QTRY_VERIFY(fixture.window->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), fixture.field(named));
    // The reset text differs from row to row, 0.001 for λ2 and 0 for λpr1 for instance, so it is
    // read from the field and not spelt out in the table.
    const QString reset = fixture.field(named)->text();
    // End puts the cursor behind the text and drops any selection. Without it the 7 might replace
    // the text or land in front of it.
    QTest::keyClick(fixture.window->windowHandle(), Qt::Key_End);
    QTest::keyClick(fixture.window->windowHandle(), Qt::Key_7);
    // For λ2 this reads 0.0017. The same check would fail if the key had gone to the control that
    // had the focus before the box.
    QCOMPARE(fixture.field(named)->text(), reset + u'7');
}

void TestRules::coincidingMarkersShowTheLastDrawn_data() {
    QTest::addColumn<QStringList>("bounds"); // λav, λ1, λ2
    QTest::addColumn<double>("torque");
    QTest::addColumn<QColor>("colour");
    // The torque column is the value at which the markers coincide; it is turned into a chart
    // position in the test.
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
    // The focus goes to the button before the texts are set, so the click leaves no field and no
    // check runs. That keeps bounds the checks would reject or recompute, such as λ1 = 0.5 below
    // λav = 1.
    redraw->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(redraw->hasFocus());
    // Relies on λav, λ1 and λ2 having consecutive indexes, in the order of the bounds column.
    for (int i = 0; i < 3; ++i)
        fixture.field(chart::param::lambdaAv + i)->setText(bounds[i]);
    fixture.startCounting();
    QTest::mouseClick(redraw, Qt::LeftButton);
    // One drawing confirms that the click alone redrew the chart and that no coupling ran and
    // changed the bounds.
    QCOMPARE(fixture.redraws.count(), 1);

    const toolkit::Canvas& canvas = *fixture.form().CURVE;
    // Marker positions in chart units: torque 1 lies at x = 400 and torque 0.5 at x = 250, both at
    // y = 600. The scale turns them into pixels, so the test follows the canvas size.
    const QPointF marker = canvas.scale().toDevice({100 + 300 * torque, 600});
    // The colour must match exactly, so the pixel sampled has to lie well inside the marker, away
    // from any blended edge.
    QCOMPARE(canvas.image().pixelColor(marker.toPoint()), colour);
}

// Creates the application object and runs the private slots. As the Q_OBJECT class is defined in
// this source file, the moc output has to be included after it, or its meta-object would be
// undefined at link time.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
