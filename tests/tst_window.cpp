// The window FRMCURVE: its controls, their places, texts and focus order, and the chart it
// opens with.

#include "frmcurve.h"
#include "windowfixture.h"

#include "chartcolours.h"
#include "redraw.h"
#include "twips.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using toolkit::twipsRect;

namespace {

// Finds a descendant by objectName and type, at any depth under the window. A missing name, or a
// widget of another class under that name, ends the whole test program through qFatal, so callers
// use the result without a null check. T can stay QWidget where just geometry, focus or the
// accessible name is wanted.
template <typename T = QWidget> T* control(const FRMCURVE& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Reads the name through the accessibility interface, as a screen reader would, and not from the
// widget's accessibleName property, which may be empty while the interface still reports a name.
QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot named with _data supplies
// the rows for its namesake. Each test builds its own window or fixture, so no test relies on what
// another left in the controls.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void fieldsCarryTheirInitialTextsAndNames();
    void slidersStartAtTheBounds();
    void windowIsFixedAndTitled();
    void everyControlLiesInsideTheClientArea();
    void chartIsDrawnBeforeTheWindowIsShown();
    void focusWalksTheTabOrder();
    void checkBoxRedrawsWithItsNewValue();
    void chainDrawsItsPixelsOnce_data();
    void chainDrawsItsPixelsOnce();
    void heldKeyRepeatsAreAllHandled();
};

// Qt Test calls this after each test function, and after each data row, also when the test failed
// or returned early from a QCOMPARE.
void TestWindow::cleanup() {
    leaveTheDesktopAsFound();
}

// Rectangles are given in twips as left, top, width, height and turned into pixels by twipsRect.
// The suffixes do not follow the position on screen: HScroll1_0 belongs to λ1 on the right,
// HScroll1_1 to λ2 on the left.
void TestWindow::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("λ2 slider") << "HScroll1_1" << twipsRect(1920, 9600, 4455, 255);
    QTest::newRow("λ2 field") << "PARA1_8" << twipsRect(1200, 9600, 615, 270);
    QTest::newRow("λ1 field") << "PARA1_7" << twipsRect(7560, 9600, 615, 270);
    QTest::newRow("λ1 slider") << "HScroll1_0" << twipsRect(8280, 9600, 4695, 255);
    QTest::newRow("λav field") << "PARA1_6" << twipsRect(8040, 9120, 1095, 270);
    QTest::newRow("λ field") << "PARA1_0" << twipsRect(720, 9120, 1095, 270);
    QTest::newRow("print") << "BTN_PRINT" << twipsRect(11160, 9000, 735, 495);
    QTest::newRow("redraw") << "BTN_REDRAW" << twipsRect(11880, 9000, 735, 495);
    QTest::newRow("check box") << "ONLYLINEARY" << twipsRect(9960, 8880, 1095, 255);
    QTest::newRow("canvas") << "CURVE" << twipsRect(480, 600, 12735, 8055);
    QTest::newRow("logo") << "logo" << twipsRect(480, 0, 2175, 540);
    QTest::newRow("λ label") << "LBL_PARA_0" << twipsRect(720, 8880, 1095, 255);
    QTest::newRow("λav label") << "LBL_PARA_6" << twipsRect(8040, 8880, 1095, 255);
}

// The window is never shown here, so the places must already be set when its constructor returns.
void TestWindow::controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    FRMCURVE window;
    QCOMPARE(control(window, name)->geometry(), geometry);
}

void TestWindow::fieldsCarryTheirInitialTextsAndNames() {
    FRMCURVE window;
    const QStringList texts = {"2.0", "0.1", "6", "1.6", "0.3", "0.9", "1", "2", "0.5"};
    const QStringList captions = {
        "过载倍数", "转差率Sm", "主加速级数", "公比系数", "λpr1=", "λpr2=", "λav=", "λ1=", "λ2="};
    // The index is the suffix of both the field's and the label's object name, so the two lists
    // above must stay in that order: index 7 is λ1 with text 2, index 8 is λ2 with text 0.5.
    for (int i = 0; i < 9; ++i) {
        auto* field = control<QLineEdit>(window, QStringLiteral("PARA1_%1").arg(i));
        auto* label = control<QLabel>(window, QStringLiteral("LBL_PARA_%1").arg(i));
        QCOMPARE(field->text(), texts[i]);
        QCOMPARE(label->text(), captions[i]);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(accessibleName(field), captions[i]);
        // Labels take the colours of a text field, not of the window's face.
        QCOMPARE(label->palette().color(label->backgroundRole()),
                 window.palette().color(QPalette::Base));
    }
    QCOMPARE(control<QPushButton>(window, "BTN_REDRAW")->text(), QStringLiteral("绘制"));
    QCOMPARE(control<QPushButton>(window, "BTN_PRINT")->text(), QStringLiteral("打印"));
    QCOMPARE(control<QCheckBox>(window, "ONLYLINEARY")->text(), QStringLiteral("线性部分"));
    QVERIFY(!control<QCheckBox>(window, "ONLYLINEARY")->isChecked());
    QCOMPARE(control<QLabel>(window, "LBL_TITLE")->text(), QStringLiteral("Quorvane"));
    QCOMPARE(accessibleName(control(window, "CURVE")), QStringLiteral("启动特性曲线图"));
    QCOMPARE(accessibleName(control(window, "logo")), QStringLiteral("关于"));
}

void TestWindow::slidersStartAtTheBounds() {
    FRMCURVE window;
    // Slider positions are thousandths of the bound in the matching field: λ1 = 2 gives 2000 and
    // λ2 = 0.5 gives 500. A single step therefore moves a bound by 0.001 and a page step by 0.1.
    const std::array<int, 2> positions = {2000, 500};
    const std::array<QString, 2> names = {QStringLiteral("λ1"), QStringLiteral("λ2")};
    for (int i = 0; i < 2; ++i) {
        auto* slider = control<QScrollBar>(window, QStringLiteral("HScroll1_%1").arg(i));
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 3000);
        QCOMPARE(slider->singleStep(), 1);
        QCOMPARE(slider->pageStep(), 100);
        QCOMPARE(slider->value(), positions[i]);
        // Without tracking, dragging the handle emits valueChanged on release and not for each
        // position passed; arrow keys still take effect at once.
        QVERIFY(!slider->hasTracking());
        // Scroll bars take no focus by default in Qt. The tab walk and the arrow key tests below
        // depend on this policy.
        QCOMPARE(slider->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(accessibleName(slider), names[i]);
    }
}

void TestWindow::windowIsFixedAndTitled() {
    FRMCURVE window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvane"));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(32, 32)));
}

void TestWindow::everyControlLiesInsideTheClientArea() {
    FRMCURVE window;
    // Direct children only, because geometry() is relative to the parent; a deeper widget's
    // rectangle could not be compared with the window's.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(window.rect().contains(child->geometry()), qPrintable(child->objectName()));
    // The bottom row ends 9870 twips down.
    QVERIFY(window.height() >= toolkit::TwipsScale().pixels(9870));
}

void TestWindow::chartIsDrawnBeforeTheWindowIsShown() {
    FRMCURVE window;
    QVERIFY(!window.isVisible());
    const QImage& chart = window.controls().CURVE->image();
    const auto scale = window.controls().CURVE->scale();
    const QPoint lambdaAvMarker = scale.toDevice({400, 600}).toPoint();
    QCOMPARE(chart.pixelColor(lambdaAvMarker), chart::colour::darkRed);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage onScreen = window.grab().toImage();
    // The same marker in canvas pixels: 400 × 849 / 1200 = 283 across and 600 × 537 / 1200 = 268.5
    // down. The grab covers the whole window, so mapTo adds the canvas's offset in it.
    const QPoint inWindow = window.controls().CURVE->mapTo(&window, QPoint(283, 268));
    QCOMPARE(onScreen.pixelColor(inWindow), chart::colour::darkRed);
}

void TestWindow::focusWalksTheTabOrder() {
    FRMCURVE window;
    window.show();
    // focusWidget() is null until the window is active, so exposure alone would not be enough for
    // this test.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(QApplication::focusWidget(), control(window, "PARA1_0"));

    // Tab order is not index order: the buttons and the check box come after PARA1_3. The list
    // starts at the second stop and ends with PARA1_0, so its 14 steps also prove that the walk
    // closes into a ring.
    const QStringList walk = {"PARA1_1",   "PARA1_2", "PARA1_3",    "BTN_REDRAW", "ONLYLINEARY",
                              "BTN_PRINT", "PARA1_4", "PARA1_5",    "PARA1_6",    "HScroll1_0",
                              "PARA1_7",   "PARA1_8", "HScroll1_1", "PARA1_0"};
    for (const QString& next : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // From PARA1_0 one step back must wrap to the last stop, which checks the ring in the other
    // direction.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("HScroll1_1"));
}

void TestWindow::checkBoxRedrawsWithItsNewValue() {
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* box = control<QCheckBox>(window, "ONLYLINEARY");
    // Held by value, so the later redraws leave this snapshot as it was.
    const QImage full = window.controls().CURVE->image();
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    const QImage linear = window.controls().CURVE->image();
    // Without this check the final comparison would also pass if the clicks redrew nothing.
    QVERIFY(linear != full);
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    QCOMPARE(window.controls().CURVE->image(), full);
}

// One action's chain of handlings redraws several times; its pixels are drawn once, and are those
// of the chart it ends in.
void TestWindow::chainDrawsItsPixelsOnce_data() {
    QTest::addColumn<int>("field"); // -1: the λ2 slider's Left arrow
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("redraws");
    QTest::newRow("λ1 2.5, Tab") << int(chart::param::lambda1) << QStringLiteral("2.5") << 3;
    QTest::newRow("λ2 0.4, Tab") << int(chart::param::lambda2) << QStringLiteral("0.4") << 3;
    QTest::newRow("λ2 slider Left") << -1 << QString() << 2;
}

void TestWindow::chainDrawsItsPixelsOnce() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, redraws);
    WindowFixture fixture;
    if (field >= 0) {
        fixture.typeInto(field, text);
    } else {
        fixture.slider(1)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(fixture.slider(1)->hasFocus());
    }
    // Counting starts after the typing or focusing above, so that just the key press below is
    // measured.
    fixture.startCounting();
    QSignalSpy drawn(fixture.form().CURVE, &toolkit::Canvas::drawn);
    fixture.pressKey(field >= 0 ? Qt::Key_Tab : Qt::Key_Left);
    // Waits for the count, since handlings in the chain may still come after the key press has
    // returned.
    QTRY_COMPARE(fixture.redraws.count(), redraws);
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(fixture.messages.texts(), QStringList());

    const QImage after = fixture.form().CURVE->image();
    // A fresh redraw from the settled controls must give the same image, which shows that the
    // single drawing was made from the chain's final state and not from a step on the way.
    chart::BTN_REDRAW_Click(fixture.form());
    QCOMPARE(after, fixture.form().CURVE->image());
}

// A held key's repeats queued while the chart is drawn are each handled as a press of their own
// is, and the pixels are drawn for the last once they are: the same texts, positions, redraws and
// image as the presses one at a time.
void TestWindow::heldKeyRepeatsAreAllHandled() {
    constexpr int presses = 12;
    WindowFixture held;
    WindowFixture pressed;
    // Only one window can be active at a time, so after this loop the focus is in the second
    // fixture. The first one's key events are addressed straight to its slider and do not need it.
    for (WindowFixture* fixture : {&held, &pressed}) {
        fixture->window->activateWindow();
        QTRY_VERIFY(fixture->window->isActiveWindow());
        fixture->slider(0)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(fixture->slider(0)->hasFocus());
        fixture->startCounting();
    }
    // keyClick delivers press and release before it returns, so here no press finds another one
    // waiting.
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(pressed.slider(0), Qt::Key_Right);

    QSignalSpy drawn(held.form().CURVE, &toolkit::Canvas::drawn);
    // All presses are queued before the first is handled, which is what a held key does while a
    // drawing takes long. As from a keyboard, the first is a plain press and the rest are marked
    // as repeats. The event queue owns the posted events and deletes them.
    for (int i = 0; i < presses; ++i)
        QCoreApplication::postEvent(held.slider(0),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier,
                                                  QString(), /*autorep=*/i > 0));
    QCoreApplication::postEvent(held.slider(0),
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
    // Delivers just this slider's queued events, in order, and leaves events posted to other
    // objects waiting.
    QCoreApplication::sendPostedEvents(held.slider(0));
    QCOMPARE(drawn.count(), 1); // the first press; the repeats wait for the last
    QCOMPARE(held.texts(), pressed.texts());
    QCOMPARE(held.slider(0)->value(), pressed.slider(0)->value());
    QCOMPARE(held.slider(1)->value(), pressed.slider(1)->value());
    QCOMPARE(held.redraws.count(), pressed.redraws.count());
    QCOMPARE(held.form().CURVE->image(), pressed.form().CURVE->image());
    // No event loop is run between the two counts, yet the pending pixels must have been drawn by
    // the time the image was read: one drawing for the first press and one for all eleven repeats.
    QCOMPARE(drawn.count(), 2);
}

// Creates a QApplication, which the widgets here need.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
