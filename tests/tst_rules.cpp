// The coupled torque sliders and the checks run when a field is left, driven through the real
// window: real scroll-bar writes, real keys and focus changes, message boxes answered with OK.

#include "windowfixture.h"

#include "messages.h"
#include "numbers.h"
#include "torquesliders.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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
    void pressThatShowedAMessageMovesNoSlider();
    void leavingForAnotherWindowChecksNothing();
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
    QTest::newRow("λav 0, Tab: λ2 can never hold")
        << none << Action::Tab << lambdaAv << "0"
        << withTexts({{lambdaAv, "0"}, {lambda2, "0.001"}}) << 2000 << 500 << QStringList{E}
        << "PARA1_8" << 0;
    QTest::newRow("λav 0, λ left: the field left to the reset fails in turn")
        << QList<Preset>{{lambdaAv, "0"}} << Action::Tab << lambda << "2.0"
        << withTexts({{lambdaAv, "0"}, {lambda2, "0.001"}}) << 2000 << 500 << QStringList{E, E}
        << "PARA1_8" << 0;

    // Bounds the sliders cannot show.
    QTest::newRow("λav 0.0001, λ2 0.00005: positions held at 1")
        << QList<Preset>{{lambdaAv, "0.0001"}} << Action::Tab << lambda2 << "0.00005"
        << withTexts({{lambdaAv, "0.0001"}, {lambda1, "1e-05"}, {lambda2, "0.001"}}) << 1 << 1
        << QStringList() << "HScroll1_1" << 3;
    QTest::newRow("λav 0, λ1 0: a divisor of 0 leaves λ2")
        << QList<Preset>{{lambdaAv, "0"}} << Action::Backtab << lambda1 << "0"
        << withTexts({{lambdaAv, "0"}, {lambda1, "0"}, {lambda2, "0.001"}}) << 1 << 1
        << QStringList{E} << "PARA1_8" << 2;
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
    QCOMPARE(fixture.focusName(), focus);
    QCOMPARE(fixture.redraws.count(), redraws);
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
    const QStringList junk = {"", "abc", "1e999", "nan", "inf", "0x10", "1,5"};
    for (int field = 0; field < 9; ++field) {
        const QByteArray name = QByteArray::number(field);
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

// Pressing the λ1 slider's track while λ2 holds a broken value shows message E from the focus
// change, before the slider sees the press; the button is released while the box is up, so the
// slider gets no release. A slider that paged on that press would go on paging by itself after
// OK. The real box is shown here, and a timer presses OK as the person would.
void TestRules::pressThatShowedAMessageMovesNoSlider() {
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const rules::FormControls& form = window.controls();
    form.PARA1[8]->setFocus();
    QTRY_VERIFY(form.PARA1[8]->hasFocus());
    form.PARA1[8]->setText("0");

    int answered = 0;
    QTimer person;
    connect(&person, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
            ++answered;
        }
    });
    person.start(10);

    toolkit::Slider* upper = form.HScroll1[0];
    QSignalSpy changes(upper, &QScrollBar::valueChanged);
    const QPoint track(40, upper->height() / 2); // left of the thumb: a page down
    QTest::mousePress(upper, Qt::LeftButton, {}, track);
    QCOMPARE(answered, 1);
    QCOMPARE(form.PARA1[8]->text(), QStringLiteral("0.001"));
    QCOMPARE(upper->value(), 2000);
    QCOMPARE(changes.count(), 0);
    QTest::mouseRelease(upper, Qt::LeftButton, {}, track);

    // Back in the event loop, the slider takes the next press.
    QTRY_VERIFY(!toolkit::messageClosedDuringThisEvent());
    QTest::mouseClick(upper, Qt::LeftButton, {}, track);
    QCOMPARE(upper->value(), 1901);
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

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
