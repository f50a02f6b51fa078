// Random sequences of user actions on the real window: texts typed into fields, Tab and Shift+Tab,
// clicks on fields, buttons and the check box, slider arrows, pages, Home/End and drags, every
// message box answered with OK. After every action the window must still be there with both
// sliders in range, every text the program wrote a number, and every chain of nested handlings
// short; after every leave-field check that passed all its steps the parameters must keep their
// rules as computed from the texts.
//
// What runs of over two hundred thousand actions found, and what is asserted:
// - After a passing check λ > 0, Sm > 0, N > 0, q > 0, λpr1 >= 0, λpr2 >= 0 and 0.001 <= λav <= λ
//   hold exactly (0.001 being the least λ2 its slider holds), and so does every slider mirroring
//   its bound. λ1 · λ2 = λav² holds within 5e-15.
// - λ2 <= λav and λ1 >= λav hold exactly after all but a few checks, which leave a bound up to
//   0.001 beyond λav: λ1 typed equal to a λav that is no whole number of thousandths is put on
//   its slider a hair away, and the bounds settle around it on the sliders' grid.
// - Where an end of a slider's range is why a bound lies beyond λav, the test names the end and
//   asserts what the held slider leaves instead: λ2's slider at 1 with λ2 "0.001" (λav below
//   0.001, after a slider move: no check passes there); λ1's slider at 1, which no lift then
//   moves, with λ2 from its own slider (λav below 0.0015); λ1's slider at 3000 with λ1 3 (λav
//   above 3). The product is still asserted there.
// - Where λav² or a quotient of it lies beyond double's normal range (λav below about 1e-154 or
//   above about 1e154) the product cannot be kept; a bound whose quotient has no double value
//   keeps its text. The test names that case and asserts the rest.
// - No chain of nested handlings went deeper than 8 slider changes, 4 leave checks and 9 redraws
//   in one action.
// - After a box the focus is never in a bound that λav leaves no value to pass: λ2 with λav below
//   0.001 (0 among it), λ1 with λav above 3 (all among the typed texts); the focus is in λav there
//   instead.
// - After every message box the window is active again by itself, with or without a window
//   manager. With openbox under a sanitized build on two busy cores, the window now and then lost
//   the activation in an action that showed no box (a drag of a slider, a long text typed), once
//   in a few runs; there the person clicks the window again, and the tally counts it.
//
// The run is repeatable: sequence s of a run with seed S is the first sequence of a run with seed
// S + s. A failure names the seed, the sequence and the action and shows the actions before it.
//   QUORVANE_RANDOM_SEED     first seed (default 1)
//   QUORVANE_RANDOM_ACTIONS  actions in all (default 3000), in sequences of 100 on a fresh window
// or the same as command-line flags: tst_random -seed 7 -actions 200000

#include "windowfixture.h"

#include "messages.h"
#include "numbers.h"

#include <QCheckBox>
#include <QPushButton>

#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <random>

namespace {

using namespace chart::param;

std::uint32_t seedSetting = 1;
long actionsSetting = 3000;
constexpr int actionsPerSequence = 100;

// A chain of nested handlings set off by one action stays short: the slider coupling settles
// within three or four handlings and a failed check moves the focus at most a few times. Each
// nested slider handling is one more change notification, so the count of notifications in an
// action bounds the nesting depth; these bounds lie far below the 64 the slider handling allows.
constexpr int maxSliderChangesPerAction = 16;
constexpr int maxLeavesPerAction = 12;
constexpr int maxRedrawsPerAction = 32;

// Slider positions stand for thousandths, so coupling a bound through them may move it by one.
constexpr double sliderGrid = 0.001;

// Sequences repeat on every platform: the engine is fully specified, and numbers are drawn from
// it directly rather than through distributions, whose algorithms the library may choose.
class Random {
public:
    explicit Random(std::uint32_t seed)
        : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename List> const auto& pick(const List& list) {
        return list[below(static_cast<int>(std::size(list)))];
    }

private:
    std::mt19937 engine_;
};

std::optional<double> valueOf(const QString& text) {
    return numbers::strictNumber(text.toStdString());
}

QString decimal(double value) {
    return QString::number(value, 'g', 17);
}

// A value on its slider, as the coupling puts the other bound there: 3000 above 3, else the
// thousandths rounded and held within 1..3000.
int mirroredPosition(double bound) {
    if (bound > 3)
        return 3000;
    return *numbers::wholeNumber(std::clamp(bound * 1000, 1.0, 3000.0));
}

// Texts a user might type: plain numbers, the values at the rules' edges, exponents at the ends of
// double range, and text that is no number at all.
class TextMix {
public:
    QString next(Random& random, int field, const QStringList& texts) {
        if (field == stages)
            return random.pick(stageTexts);
        switch (random.below(12)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return plainNumber(random);
        case 4:
        case 5:
            return random.pick(edges);
        case 6:
        case 7:
            return nearRuleEdge(random, texts);
        case 8:
        case 9:
            return random.pick(exponents);
        default:
            return random.pick(junk);
        }
    }

    // A few keys typed after what the field holds.
    QString appended(Random& random) { return random.pick(tails); }

private:
    static QString plainNumber(Random& random) {
        QString text = random.chance(10) ? QStringLiteral("-") : QString();
        text += QString::number(random.chance(80) ? random.below(3) : random.below(10));
        const int decimals = random.below(5);
        if (decimals > 0) {
            text += '.';
            for (int i = 0; i < decimals; ++i)
                text += QString::number(random.below(10));
        }
        return text;
    }

    // λ's or λav's own text, or beside it: the edges of the λav, λ1 and λ2 rules.
    static QString nearRuleEdge(Random& random, const QStringList& texts) {
        const QString& edge = texts[random.chance(50) ? lambdaAv : lambda];
        const std::optional<double> value = valueOf(edge);
        if (!value || random.chance(25))
            return edge;
        const std::array<double, 6> offsets = {-0.0006, -0.0004, 0.0004, 0.0006, -1e-12, 1e-12};
        const std::array<double, 6> factors = {0.5, 0.999, 0.9996, 1.0004, 1.001, 2};
        return decimal(random.chance(50) ? *value + random.pick(offsets)
                                         : *value * random.pick(factors));
    }

    const QStringList edges = {
        "0",      "0.0",    "-0",     "0.0004", "0.0005", "0.0006", "0.001",  "0.0015",
        "1",      "1.0",    "3",      "3.0",    "3.0005", "3.0004", "2.9995", "2.9994",
        "3.0006", "1.2345", "0.9996", "1.0004", "0.5",    "2",      "1e-5",   "-1",
        "3.5",    "4",      "5",      "10",     "9.0004",
    };
    const QStringList exponents = {
        "1e300",  "1e308",    "1.7976931348623157e308",
        "1e309",  "1e-300",   "1e-308",
        "1e-320", "4.9e-324", "1e-400",
        "-1e300", "1e154",    "2e154",
        "1e-154", "1e-160",   "5e-4",
        "3e0",    "1E2",      "1e+1",
        "1e-3",   "3e-3",     "2.5e-4",
        "1.5e-3", "1e38",     "1e39",
        "1e100",  "-1e39",
    };
    const QStringList junk = {
        "",
        " ",
        "abc",
        "1,5",
        "nan",
        "NaN",
        "inf",
        "-inf",
        "Infinity",
        "0x10",
        "1e",
        "1e+",
        ".",
        "-",
        "+",
        "1.2.3",
        " 2 ",
        "3abc",
        QStringLiteral("٣"),
        QStringLiteral("２"),
        QStringLiteral("λ"),
        "1 000",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "0." + QString(200, '0') + "1",
        QString(400, '9'),
        "--1",
        "+.5",
        ".5",
        "5.",
    };
    // N's texts stay small: every redraw draws N curves of 1000 samples, and a few thousand
    // actions each redrawing tens of thousands of curves would be a benchmark, not a test.
    const QStringList stageTexts = {
        "0",      "1",    "1",   "2",   "2",   "3",   "6",      "6.0",
        "9",      "2.5",  "3.5", "0.4", "-1",  "-0",  "1e-300", "4.9e-324",
        "1e-400", "3abc", "abc", "",    "nan", " 6 ", "1e1",    "0.0004",
    };
    const QStringList tails = {"0", "5", "e", "e5", "e-5", ".", "-", "1", " ", "x"};
};

// Watches the window from outside. Every slot is connected after the window's own handler for the
// same signal, so it runs when that handler, and everything it set off, has returned.
class Observer : public QObject {
public:
    enum class Event { None, Message, Text, Redraw, SliderChange, Leave };

    explicit Observer(const WindowFixture& fixture)
        : fixture_(fixture) {
        const rules::FormControls& form = fixture.form();
        for (int i = 0; i < count; ++i) {
            connect(form.PARA1[i], &toolkit::TextField::left, this, [this, i] { leftField(i); });
            connect(form.PARA1[i], &QLineEdit::textChanged, this,
                    [this, i](const QString& text) { textChanged(i, text); });
        }
        for (int i = 0; i < 2; ++i)
            connect(form.HScroll1[i], &QScrollBar::valueChanged, this, [this] { sliderChanged(); });
        connect(form.CURVE, &toolkit::Canvas::cleared, this, [this] { redrawn(); });
    }

    void beginAction() {
        sliderChanges = leaves = redraws = 0;
        lastHandling = Event::None;
    }

    // The user's own keys edit a field; the texts it then shows are not the program's.
    bool typing = false;

    int sliderChanges = 0;
    int leaves = 0;
    int redraws = 0;
    Event lastHandling = Event::None; // the leave or slider handling that returned last
    QStringList faults;
    double worstProductError = 0; // relative, where the product is kept
    std::map<QString, int> tally; // how often each rule was seen to hold, or why it did not

    // The rules that hold after a leave-field check passed all its steps, or after a chain of
    // slider handlings, computed from the texts as they are.
    void checkCoupling(const QString& after, bool allRules) {
        const QString context = allRules ? QStringLiteral("leave: ") : QStringLiteral("slider: ");
        const QStringList texts = fixture_.texts();
        std::array<std::optional<double>, count> v;
        for (int i = 0; i < count; ++i)
            v[i] = valueOf(texts[i]);
        const int upper = fixture_.slider(0)->value();
        const int lower = fixture_.slider(1)->value();
        const auto fault = [&](const QString& what) {
            faults << QStringLiteral("after %1: %2").arg(after, what);
        };

        if (allRules) {
            // The checks just passed: these hold exactly, and nothing since has written the
            // fields they read but N's, rewritten in its shortest form.
            for (int i = 0; i < count; ++i)
                if (!v[i])
                    return fault(QStringLiteral("field %1 '%2' is no number").arg(i).arg(texts[i]));
            const double lambdaValue = *v[lambda];
            const std::array<std::pair<bool, const char*>, 7> exact = {{
                {lambdaValue > 0, "λ > 0"},
                {*v[criticalSlip] > 0, "Sm > 0"},
                {*v[stages] > 0, "N > 0"},
                {*v[ratio] > 0, "q > 0"},
                {*v[prestage1] >= 0, "λpr1 >= 0"},
                {*v[prestage2] >= 0, "λpr2 >= 0"},
                // Below 0.001 λ2's slider would leave λ2 above λav, and the next leave would fail.
                {sliderGrid <= *v[lambdaAv] && *v[lambdaAv] <= lambdaValue, "0.001 <= λav <= λ"},
            }};
            for (const auto& [holds, rule] : exact)
                if (!holds)
                    fault(QString::fromUtf8(rule));
        }
        if (!v[lambdaAv] || !v[lambda1] || !v[lambda2]) {
            // A bound or λav that is no number is left as it is by the coupling, which then has
            // nothing to keep.
            ++tally[context + "coupling skipped: λav, λ1 or λ2 no number"];
            return;
        }
        const double mean = *v[lambdaAv];
        const double l1 = *v[lambda1];
        const double l2 = *v[lambda2];

        // Both sliders mirror their bounds: the position is the bound's thousandths (3000 for a
        // bound above 3), so the text of a bound set from its slider reads back to the position.
        if (upper != mirroredPosition(l1))
            fault(QStringLiteral("λ1 slider %1 does not mirror λ1 '%2'").arg(upper).arg(texts[7]));
        if (lower != mirroredPosition(l2))
            fault(QStringLiteral("λ2 slider %1 does not mirror λ2 '%2'").arg(lower).arg(texts[8]));

        // λ1 · λ2 = λav², in extended precision so that the product itself cannot overflow. It
        // holds to the 15 digits λ1 or λ2 is written with, except where the quotient λav² / λ2
        // has no double value at full precision.
        const long double square = static_cast<long double>(mean) * mean;
        const long double product = static_cast<long double>(l1) * l2;
        const auto normal = [](long double x) {
            return x == 0 || (x >= std::numeric_limits<double>::min() &&
                              x <= std::numeric_limits<double>::max());
        };
        // λav² / bound, which the coupling writes as the other bound, has no double value.
        const auto noQuotient = [&](double bound) {
            return bound == 0 ? !normal(square) : !normal(square / bound);
        };
        if (std::abs(product - square) <= 1e-12L * square) {
            ++tally[context + "λ1 · λ2 = λav² within 1e-12"];
            if (square > 0)
                worstProductError = std::max(
                    worstProductError, static_cast<double>(std::abs(product - square) / square));
        } else if (!normal(square) || noQuotient(l2) || noQuotient(l1)) {
            ++tally[context +
                    "λ1 · λ2 = λav² not kept: λav² or a quotient beyond double's normal range"];
        } else {
            fault(QStringLiteral("λ1 · λ2 = %1 but λav² = %2")
                      .arg(decimal(static_cast<double>(product)),
                           decimal(static_cast<double>(square))));
        }

        // λ1 >= λav >= λ2 > 0, as the coupling keeps them, unless a slider held at an end of
        // its range is why not. λav that broke its own rule has no bounds to keep.
        if (!allRules && mean < 0)
            return;
        // λ2 cannot be shown below 0.001, which lies above λav; λ1 = λav² / 0.001 is then below
        // λav.
        const bool lowerHeldAtOne = lower == 1 && mean < sliderGrid && l2 == sliderGrid;
        // λav lies below 0.0015, so lifting λ1 to λav puts its slider at 1, where it already is:
        // the lift is no move, and λ2 stays where its own slider put it, above λav.
        const bool upperHeldAtOne =
            upper == 1 && mirroredPosition(mean) == 1 && std::abs(l2 - lower / 1000.0) <= 1e-9;
        // λ1 cannot be shown above 3, which lies below λav; λ2 = λav² / 3 is then above λav.
        const bool heldAt3000 = upper == 3000 && mean > 3 && std::abs(l1 - 3) <= 3e-12;
        const auto bound = [&](const char* rule, bool holds, bool onGrid) {
            const QString name = context + QString::fromUtf8(rule);
            if (holds)
                ++tally[name + " exactly"];
            else if (lowerHeldAtOne)
                ++tally[name + " broken: λ2 slider held at 1, λ2 = 0.001"];
            else if (upperHeldAtOne)
                ++tally[name + " broken: λ1 slider held at 1, λ2 from its slider"];
            else if (heldAt3000)
                ++tally[name + " broken: λ1 slider held at 3000, λ1 = 3"];
            else if (noQuotient(l2) || noQuotient(l1))
                // The quotient has no double value, and the bound it was to replace is left.
                ++tally[name + " broken: λav² / bound beyond double's normal range"];
            else if (onGrid)
                ++tally[name + " on the 0.001 grid"];
            else
                fault(QStringLiteral("%1 broken: λ1 '%2', λav '%3', λ2 '%4'")
                          .arg(name, texts[lambda1], texts[lambdaAv], texts[lambda2]));
        };
        const double slack = sliderGrid * (1 + 1e-9);
        bound("λ2 <= λav", l2 <= mean, l2 <= mean + slack);
        bound("λ1 >= λav", l1 >= mean, l1 >= mean - slack);
        if (!allRules)
            return;
        if (l2 > 0)
            ++tally[context + "λ2 > 0"];
        else
            fault(QStringLiteral("λ2 '%1' is not above 0").arg(texts[lambda2]));
    }

private:
    // Message boxes are answered at once and raise nothing; one that was shown since the last
    // event counts as the event before this one.
    void noteMessages() {
        const qsizetype shown = fixture_.messages.texts().size();
        if (shown != messagesSeen_) {
            messagesSeen_ = shown;
            last_ = Event::Message;
        }
    }

    void checkSliders() {
        for (int i = 0; i < 2; ++i) {
            const int position = fixture_.slider(i)->value();
            if (position < 1 || position > 3000)
                faults << QStringLiteral("slider %1 at %2").arg(i).arg(position);
        }
    }

    void textChanged(int field, const QString& text) {
        noteMessages();
        last_ = Event::Text;
        if (typing)
            return;
        // Whatever the program writes into a field is a number it can read back.
        if (!valueOf(text) || text.contains("nan", Qt::CaseInsensitive) ||
            text.contains("inf", Qt::CaseInsensitive))
            faults << QStringLiteral("the program wrote '%1' into field %2").arg(text).arg(field);
    }

    void redrawn() {
        noteMessages();
        last_ = Event::Redraw;
        ++redraws;
    }

    void sliderChanged() {
        noteMessages();
        last_ = Event::SliderChange;
        lastHandling = Event::SliderChange;
        ++sliderChanges;
        checkSliders();
    }

    // A check that passed all its steps ends with its redraw and has shown nothing and moved no
    // focus: the last thing before its return is that redraw. A failed check ends with its
    // message, its reset text or the return of the nested check its focus move set off. That a
    // passing check showed no message before its redraw cannot be seen from here, but it shows
    // one only on failure, after which it redraws nothing.
    void leftField(int field) {
        noteMessages();
        ++leaves;
        const bool passed = last_ == Event::Redraw;
        last_ = Event::Leave;
        lastHandling = Event::Leave;
        if (passed) {
            ++tally[QStringLiteral("leave checks passed")];
            checkCoupling(QStringLiteral("leaving field %1").arg(field), true);
        } else {
            ++tally[QStringLiteral("leave checks failed")];
        }
    }

    const WindowFixture& fixture_;
    qsizetype messagesSeen_ = 0;
    Event last_ = Event::None;
};

// Types the text key by key. QTest::keyClicks takes Latin-1 only; other characters arrive as keys
// carrying their text, as an input method delivers them.
void typeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
    }
}

class Session {
public:
    Session(std::uint32_t seed, int sequence)
        : random_(seed)
        , observer_(fixture_)
        , seed_(seed)
        , sequence_(sequence) {}

    // Runs the actions and returns the first fault, with what led to it.
    QString run(int actions) {
        const auto active = [this] { return fixture_.window->isActiveWindow(); };
        for (int i = 0; i < actions; ++i) {
            observer_.beginAction();
            const qsizetype boxesBefore = fixture_.messages.texts().size();
            const QString action = act();
            log_.push_back(QStringLiteral("%1: %2").arg(i).arg(action));
            if (log_.size() > 25)
                log_.pop_front();
            // The person waits until the window has the keyboard again, after a box as well.
            QCoreApplication::processEvents();
            if (!QTest::qWaitFor(active)) {
                // After a box the window must take the keyboard back by itself. Without one,
                // openbox on a loaded machine now and then takes the activation away from a
                // window that asked for nothing, and the person clicks the window again.
                if (fixture_.messages.texts().size() != boxesBefore)
                    return report(i, QStringLiteral("the window is not active after the box"));
                ++observer_.tally["activation taken away without a box: the window clicked again"];
                fixture_.window->activateWindow();
                if (!QTest::qWaitFor(active))
                    return report(i, QStringLiteral("the window is not active again"));
            }
            if (const QString fault = check(); !fault.isEmpty())
                return report(i, fault);
        }
        return {};
    }

    const std::map<QString, int>& tally() const { return observer_.tally; }
    const std::map<QString, int>& maxima() const { return maxima_; }
    double worstProductError() const { return observer_.worstProductError; }

private:
    QString act() {
        quiet_ = false;
        switch (random_.below(22)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            return type();
        case 6:
        case 7:
            return key(Qt::Key_Tab);
        case 8:
            return key(Qt::Key_Backtab, Qt::ShiftModifier);
        case 9:
        case 10:
            return clickField(random_.below(count));
        case 11:
        case 12:
            return sliderKey();
        case 13:
            return clickSlider();
        case 14:
        case 15:
            return dragSlider();
        case 16:
        case 17:
            return clickButton(fixture_.form().ONLYLINEARY, "check box");
        case 18:
        case 19:
            return clickButton(fixture_.window->findChild<QPushButton*>("BTN_REDRAW"),
                               "redraw button");
        case 20:
            return pressFocused();
        default:
            return clickChart();
        }
    }

    // Space or Return on the control with the focus: it presses a button or the check box, types
    // a blank into a field and means nothing to a slider. The print button is left alone.
    QString pressFocused() {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->objectName() == QStringLiteral("BTN_PRINT"))
            return QStringLiteral("nothing pressed");
        const bool space = random_.chance(50);
        observer_.typing = qobject_cast<toolkit::TextField*>(focus) != nullptr;
        QTest::keyClick(focus, space ? Qt::Key_Space : Qt::Key_Return);
        observer_.typing = false;
        return QStringLiteral("%1 on %2").arg(space ? "Space" : "Return", focus->objectName());
    }

    // The chart takes no focus, so clicking it leaves no field and sets nothing off.
    QString clickChart() {
        toolkit::Canvas* chart = fixture_.form().CURVE;
        QTest::mouseClick(chart, Qt::LeftButton, {},
                          QPoint(random_.below(chart->width()), random_.below(chart->height())));
        quiet_ = true;
        return QStringLiteral("clicked the chart");
    }

    // Into the field that has the focus; with the focus elsewhere, a field is clicked first.
    QString type() {
        QString done;
        auto* field = qobject_cast<toolkit::TextField*>(QApplication::focusWidget());
        if (!field) {
            done = clickField(random_.below(count)) + ", then ";
            field = qobject_cast<toolkit::TextField*>(QApplication::focusWidget());
            if (!field)
                return done + "no field has the focus";
        }
        const int index = fieldIndex(field);
        observer_.typing = true;
        if (index != stages && random_.chance(15)) {
            const QString tail = mix_.appended(random_);
            QTest::keyClick(field, Qt::Key_End);
            typeKeys(field, tail);
            done += QStringLiteral("typed '%1' after field %2's text").arg(tail).arg(index);
        } else {
            const QString text = mix_.next(random_, index, fixture_.texts());
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            typeKeys(field, text);
            done += QStringLiteral("typed '%1' into field %2").arg(text).arg(index);
        }
        observer_.typing = false;
        return done + QStringLiteral(" -> '%1'").arg(field->text());
    }

    QString key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("no focus for key %1").arg(key);
        const QString from = focus->objectName();
        QTest::keyClick(focus, key, modifiers);
        return QStringLiteral("%1 from %2").arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab", from);
    }

    QString clickField(int index) {
        QLineEdit* field = fixture_.field(index);
        const QPoint at(1 + random_.below(field->width() - 2), field->height() / 2);
        QTest::mouseClick(field, Qt::LeftButton, {}, at);
        return QStringLiteral("clicked field %1").arg(index);
    }

    QString clickButton(QAbstractButton* button, const char* name) {
        QTest::mouseClick(button, Qt::LeftButton);
        return QString::fromUtf8(name) + " clicked";
    }

    // Arrows, pages and the ends, on the slider that has the focus; with the focus elsewhere the
    // slider is clicked instead, which gives it the focus.
    QString sliderKey() {
        auto* slider = qobject_cast<toolkit::Slider*>(QApplication::focusWidget());
        if (!slider)
            return clickSlider();
        const std::array<std::pair<Qt::Key, const char*>, 8> keys = {{
            {Qt::Key_Left, "Left"},
            {Qt::Key_Right, "Right"},
            {Qt::Key_Left, "Left"},
            {Qt::Key_Right, "Right"},
            {Qt::Key_PageUp, "PageUp"},
            {Qt::Key_PageDown, "PageDown"},
            {Qt::Key_Home, "Home"},
            {Qt::Key_End, "End"},
        }};
        const auto& [key, name] = random_.pick(keys);
        const int before = slider->value();
        QTest::keyClick(slider, key);
        return QStringLiteral("%1 on %2 at %3").arg(name, slider->objectName()).arg(before);
    }

    QString clickSlider() {
        const int index = random_.below(2);
        toolkit::Slider* slider = fixture_.slider(index);
        const std::array<std::pair<QStyle::SubControl, const char*>, 4> parts = {{
            {QStyle::SC_ScrollBarSubLine, "left arrow"},
            {QStyle::SC_ScrollBarAddLine, "right arrow"},
            {QStyle::SC_ScrollBarSubPage, "track left of the thumb"},
            {QStyle::SC_ScrollBarAddPage, "track right of the thumb"},
        }};
        const auto& [part, name] = random_.pick(parts);
        const QRect area = partOf(*slider, part);
        if (area.isEmpty())
            return QStringLiteral("no %1 on slider %2").arg(name).arg(index);
        const int before = slider->value();
        QTest::mouseClick(slider, Qt::LeftButton, {}, area.center());
        return QStringLiteral("clicked %1 of slider %2 at %3").arg(name).arg(index).arg(before);
    }

    // The thumb pressed, moved in two steps and released; the move completes at the release.
    QString dragSlider() {
        const int index = random_.below(2);
        toolkit::Slider* slider = fixture_.slider(index);
        const QPoint from = partOf(*slider, QStyle::SC_ScrollBarSlider).center();
        const QPoint to(random_.below(slider->width()), from.y());
        const int before = slider->value();
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        QTest::mouseMove(slider, (from + to) / 2);
        QTest::mouseMove(slider, to);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
        return QStringLiteral("dragged slider %1 from %2 (x %3) to x %4")
            .arg(index)
            .arg(before)
            .arg(from.x())
            .arg(to.x());
    }

    int fieldIndex(const QWidget* field) const {
        for (int i = 0; i < count; ++i)
            if (fixture_.field(i) == field)
                return i;
        return -1;
    }

    QString check() {
        if (!observer_.faults.isEmpty())
            return observer_.faults.join("; ");
        if (!fixture_.window->isVisible())
            return QStringLiteral("the window is gone");

        for (int i = 0; i < 2; ++i) {
            const int position = fixture_.slider(i)->value();
            if (position < 1 || position > 3000)
                return QStringLiteral("slider %1 at %2").arg(i).arg(position);
        }
        if (observer_.sliderChanges > maxSliderChangesPerAction)
            return QStringLiteral("%1 slider changes in one action").arg(observer_.sliderChanges);
        if (observer_.leaves > maxLeavesPerAction)
            return QStringLiteral("%1 leave checks in one action").arg(observer_.leaves);
        if (observer_.redraws > maxRedrawsPerAction)
            return QStringLiteral("%1 redraws in one action").arg(observer_.redraws);
        if (quiet_ && (observer_.leaves > 0 || observer_.redraws > 0))
            return QStringLiteral("a click on the chart set off %1 leave checks and %2 redraws")
                .arg(observer_.leaves)
                .arg(observer_.redraws);
        for (const auto& [what, value] :
             {std::pair{"slider changes", observer_.sliderChanges},
              std::pair{"leave checks", observer_.leaves}, std::pair{"redraws", observer_.redraws}})
            maxima_[QStringLiteral("most %1 in one action").arg(what)] =
                std::max(maxima_[QStringLiteral("most %1 in one action").arg(what)], value);

        const QStringList known = {rules::message::notPositive, rules::message::negative,
                                   rules::message::notWithinOverload,
                                   rules::message::notWithinUpperBound,
                                   rules::message::notWithinLowerBound};
        const toolkit::MessageAnswerer& messages = fixture_.messages;
        for (qsizetype i = messagesChecked_; i < messages.texts().size(); ++i) {
            if (!known.contains(messages.texts()[i]))
                return QStringLiteral("unknown message '%1'").arg(messages.texts()[i]);
            if (messages.titles()[i] != QStringLiteral("Quorvane"))
                return QStringLiteral("message titled '%1'").arg(messages.titles()[i]);
        }
        // A broken rule gives its field the focus, and nothing in the same action takes it away.
        if (messages.texts().size() > messagesChecked_ &&
            fieldIndex(QApplication::focusWidget()) < 0)
            return QStringLiteral("a message was shown, but the focus is on '%1'")
                .arg(fixture_.focusName());
        if (messages.texts().size() > messagesChecked_)
            if (const QString deadEnd = noWayOut(); !deadEnd.isEmpty())
                return deadEnd;
        messagesChecked_ = messages.texts().size();

        // A chain of slider handlings that ran last keeps the coupling as well.
        if (observer_.lastHandling == Observer::Event::SliderChange)
            observer_.checkCoupling(QStringLiteral("slider changes"), false);
        if (!observer_.faults.isEmpty())
            return observer_.faults.join("; ");
        return {};
    }

    // After a box the field with the focus can take a value that passes, so the person can leave
    // it: a bound is never left with the focus where λav allows no value of it.
    QString noWayOut() {
        const std::optional<double> mean = valueOf(fixture_.field(lambdaAv)->text());
        if (!mean)
            return {};
        const int focused = fieldIndex(QApplication::focusWidget());
        if (focused == lambda1 && *mean > 3)
            return QStringLiteral("the focus is in λ1 with λav above 3: no λ1 passes");
        // Below the least λ2 its slider holds, the coupling puts any λ2 that passes back above λav.
        if (focused == lambda2 && *mean < sliderGrid)
            return QStringLiteral("the focus is in λ2 with λav below 0.001: no λ2 stays");
        if (focused == lambdaAv && (*mean > 3 || *mean < sliderGrid)) {
            const char* why = *mean > 3 ? "above 3" : *mean == 0 ? "0" : "below 0.001";
            ++observer_.tally[QStringLiteral("box with λav %1: the focus in λav").arg(why)];
        }
        return {};
    }

    QString report(int action, const QString& fault) const {
        QStringList lines;
        lines << QStringLiteral("QUORVANE_RANDOM_SEED=%1 (sequence %2 of seed %3), action %4: %5")
                     .arg(seed_)
                     .arg(sequence_)
                     .arg(seed_ - static_cast<std::uint32_t>(sequence_))
                     .arg(action)
                     .arg(fault);
        lines << QStringLiteral("texts now: '%1'").arg(fixture_.texts().join("' '"));
        lines << QStringLiteral("positions now: %1 %2, focus on %3, messages %4")
                     .arg(fixture_.slider(0)->value())
                     .arg(fixture_.slider(1)->value())
                     .arg(fixture_.focusName())
                     .arg(fixture_.messages.texts().size());
        lines << QStringLiteral("actions:");
        for (const QString& entry : log_)
            lines << "  " + entry;
        return lines.join('\n');
    }

    WindowFixture fixture_;
    Random random_;
    TextMix mix_;
    Observer observer_;
    std::uint32_t seed_;
    int sequence_;
    qsizetype messagesChecked_ = 0;
    bool quiet_ = false; // the action must set off nothing
    std::map<QString, int> maxima_;
    std::deque<QString> log_;
};

} // namespace

class TestRandom : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void randomActionsKeepTheRules();
};

void TestRandom::cleanup() {
    leaveTheDesktopAsFound();
}

void TestRandom::randomActionsKeepTheRules() {
    qInfo("QUORVANE_RANDOM_SEED=%u QUORVANE_RANDOM_ACTIONS=%ld", seedSetting, actionsSetting);
    std::map<QString, int> tally;
    std::map<QString, int> maxima;
    double worstProductError = 0;
    int sequence = 0;
    for (long done = 0; done < actionsSetting; done += actionsPerSequence, ++sequence) {
        const auto actions =
            static_cast<int>(std::min<long>(actionsPerSequence, actionsSetting - done));
        Session session(seedSetting + static_cast<std::uint32_t>(sequence), sequence);
        if (const QString fault = session.run(actions); !fault.isEmpty()) {
            for (const QString& line : fault.split('\n'))
                qInfo("%s", qPrintable(line));
            QFAIL(qPrintable(fault.section('\n', 0, 0)));
        }
        for (const auto& [what, times] : session.tally())
            tally[what] += times;
        for (const auto& [what, most] : session.maxima())
            maxima[what] = std::max(maxima[what], most);
        worstProductError = std::max(worstProductError, session.worstProductError());
    }
    for (const auto& [what, times] : tally)
        qInfo("%6d  %s", times, qPrintable(what));
    for (const auto& [what, most] : maxima)
        qInfo("%6d  %s", most, qPrintable(what));
    qInfo("largest relative error of λ1 · λ2 = λav²: %g", worstProductError);
}

// The seed and the number of actions come from the environment or from the command line, where
// they are taken out before Qt Test reads the rest.
int main(int argc, char** argv) {
    if (const QByteArray seed = qgetenv("QUORVANE_RANDOM_SEED"); !seed.isEmpty())
        seedSetting = seed.toUInt();
    if (const QByteArray actions = qgetenv("QUORVANE_RANDOM_ACTIONS"); !actions.isEmpty())
        actionsSetting = actions.toLong();
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if ((arg == "-seed" || arg == "-actions") && i + 1 < argc) {
            const QByteArray value(argv[++i]);
            if (arg == "-seed")
                seedSetting = value.toUInt();
            else
                actionsSetting = value.toLong();
        } else {
            rest.push_back(argv[i]);
        }
    }
    QApplication app(argc, argv);
    TestRandom test;
    return QTest::qExec(&test, static_cast<int>(rest.size()), rest.data());
}

#include "tst_random.moc"
