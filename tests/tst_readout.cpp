// Reading the chart in the real window with real pointer events: the read-out beside the pointer,
// the menu on the right button and what it puts on the clipboard, the slider's bound while its
// thumb is dragged. None of it may change a control, redraw, or reach the canvas's image or the
// printed page.

#include "windowfixture.h"

#include "chartreadout.h"
#include "floatingtip.h"
#include "numbers.h"
#include "windowprinter.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QRegularExpression>
#include <QStyleOptionSlider>

#include <cmath>

namespace {

struct ReadoutWindow : WindowFixture {
    toolkit::Canvas& canvas() const { return *form().CURVE; }
    const toolkit::FloatingTip& tip() const { return form().readout->tip(); }

    void pointAt(double x, double y) const { QTest::mouseMove(&canvas(), pixelOf(x, y)); }

    // Moves the pointer onto the title, off the chart.
    void pointAway() const {
        QWidget* title = window->findChild<QWidget*>(QStringLiteral("LBL_TITLE"));
        QTest::mouseMove(title, title->rect().center());
    }

    QStringList copiedTableLines() const {
        QGuiApplication::clipboard()->clear();
        chooseFromMenu(QStringLiteral("复制数据"));
        QString table;
        [&] { QTRY_VERIFY(!(table = QGuiApplication::clipboard()->text()).isEmpty()); }();
        if (table.endsWith(u'\n'))
            table.chop(1);
        // The rows, without the grading below them.
        const QStringList lines = table.split(u'\n');
        return lines.mid(0, lines.indexOf(QString()));
    }
};

QString doubleText(double value) {
    return QString::fromStdString(*chart::doubleText(value));
}

} // namespace

class TestReadout : public QObject {
    Q_OBJECT

private slots:
    void readoutBesideThePointer_data();
    void readoutBesideThePointer();
    void readoutDescribesTheLastRedraw();
    void menuCopiesTheChart_data();
    void menuCopiesTheChart();
    void menuCopiesTheWindowImage();
    void menuCopiesTheTable();
    void sliderDragShowsTheBound();
};

void TestReadout::readoutBesideThePointer_data() {
    QTest::addColumn<QPointF>("plot");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("first stage's peak, T = 2, s = 0.16")
        << QPointF(700, 260) << "^第 1 级  sk = 0\\.16  T = 2\\.000  s = 0\\.1\\d\\d  稳定段$";
    QTest::newRow("first stage beyond its peak")
        << QPointF(100 + 300 * 4 / (0.5 / 0.16 + 0.16 / 0.5), 600)
        << "^第 1 级  sk = 0\\.16  T = 1\\.1\\d\\d  s = 0\\.\\d{3}  不稳定段$";
    QTest::newRow("far from every curve")
        << QPointF(940, 1000) << "^T = 2\\.\\d{3}  s = 0\\.\\d{3}  n/n₀ = 0\\.\\d{3}$";
}

void TestReadout::readoutBesideThePointer() {
    QFETCH(QPointF, plot);
    QFETCH(QString, pattern);
    ReadoutWindow w;
    const QImage chartBefore = w.canvas().image();
    const QImage pageBefore = toolkit::printedWindowImage(*w.window);
    const QStringList textsBefore = w.texts();
    const QString focusBefore = w.focusName();
    w.startCounting();

    w.pointAt(plot.x(), plot.y());
    QTRY_VERIFY(w.tip().isVisible());
    QVERIFY2(QRegularExpression(pattern).match(w.tip().text()).hasMatch(),
             qPrintable(w.tip().text()));
    // A screen reader reads the same text.
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(const_cast<toolkit::FloatingTip*>(&w.tip()));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), w.tip().text());

    // Hovering changed nothing: not the image, not the page, no control, no redraw.
    QCOMPARE(w.canvas().image(), chartBefore);
    QCOMPARE(toolkit::printedWindowImage(*w.window), pageBefore);
    QCOMPARE(w.texts(), textsBefore);
    QCOMPARE(w.focusName(), focusBefore);
    QCOMPARE(w.redraws.count(), 0);
    QVERIFY(w.messages.texts().isEmpty());

    w.pointAway();
    QTRY_VERIFY(!w.tip().isVisible());
    QCOMPARE(w.canvas().image(), chartBefore);
}

void TestReadout::readoutDescribesTheLastRedraw() {
    ReadoutWindow w;
    // q typed but not yet drawn: the chart still has q = 1.6, sk = 0.16.
    w.typeInto(chart::param::ratio, QStringLiteral("2"));
    w.startCounting();
    w.pointAt(700, 260);
    QTRY_VERIFY(w.tip().isVisible());
    QVERIFY2(w.tip().text().startsWith(QStringLiteral("第 1 级  sk = 0.16  ")),
             qPrintable(w.tip().text()));
    QCOMPARE(w.field(chart::param::ratio)->text(), QStringLiteral("2"));
    QCOMPARE(w.redraws.count(), 0);

    // Drawn by the redraw button: the first stage now peaks at sk = 0.2.
    QWidget* redraw = w.window->findChild<QWidget*>(QStringLiteral("BTN_REDRAW"));
    QTest::mouseClick(redraw, Qt::LeftButton);
    QTRY_VERIFY(w.redraws.count() > 0);
    w.pointAt(700, 300);
    QTRY_VERIFY(w.tip().text().startsWith(QStringLiteral("第 1 级  sk = 0.2  ")));
}

void TestReadout::menuCopiesTheChart_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("device pixel ratio 1") << qreal(1);
    QTest::newRow("device pixel ratio 2") << qreal(2);
}

void TestReadout::menuCopiesTheChart() {
    QFETCH(qreal, ratio);
    ReadoutWindow w;
    if (ratio != 1) {
        w.canvas().setDevicePixelRatio(ratio);
        QTest::mouseClick(w.window->findChild<QWidget*>(QStringLiteral("BTN_REDRAW")),
                          Qt::LeftButton);
    }
    const QImage chart = w.canvas().image();
    QCOMPARE(chart.size(), (QSizeF(w.canvas().size()) * ratio).toSize());
    const QStringList textsBefore = w.texts();
    w.startCounting();
    QGuiApplication::clipboard()->clear();

    w.chooseFromMenu(QStringLiteral("复制图表"));
    QImage copied;
    QTRY_VERIFY(!(copied = QGuiApplication::clipboard()->image()).isNull());
    QCOMPARE(copied.size(), chart.size());
    // The ratio travels with the image within the program; another program gets the pixels.
    copied.setDevicePixelRatio(chart.devicePixelRatio());
    QCOMPARE(copied.convertToFormat(chart.format()), chart);
    QCOMPARE(w.canvas().image(), chart);
    QCOMPARE(w.texts(), textsBefore);
    QCOMPARE(w.redraws.count(), 0);
}

void TestReadout::menuCopiesTheWindowImage() {
    ReadoutWindow w;
    const QImage page = toolkit::printedWindowImage(*w.window);
    QGuiApplication::clipboard()->clear();
    w.pointAt(700, 260); // the read-out is not part of the window's image
    QTRY_VERIFY(w.tip().isVisible());

    w.chooseFromMenu(QStringLiteral("复制窗口图像"));
    QImage copied;
    QTRY_VERIFY(!(copied = QGuiApplication::clipboard()->image()).isNull());
    QCOMPARE(copied.size(), page.size());
    QCOMPARE(copied.convertToFormat(page.format()), page);
}

void TestReadout::menuCopiesTheTable() {
    ReadoutWindow w;
    const QStringList lines = w.copiedTableLines();
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[1].split(u'\t').mid(0, 7),
             (QStringList{"1", "0.16", "1.6", "0.6", doubleText(4 / 6.41), "0.16",
                          doubleText(0.16 * (4 - std::sqrt(15.0)))}));

    // 线性部分 cuts the curves, not the starter.
    QCheckBox* onlyLinear = w.form().ONLYLINEARY;
    QTest::mouseClick(onlyLinear, Qt::LeftButton, {}, onlyLinear->rect().center());
    QTRY_VERIFY(onlyLinear->isChecked());
    QCOMPARE(w.copiedTableLines(), lines);

    // λ 'abc' drawn while its field keeps the focus: a slider moved by the wheel redraws, and no
    // curve is drawn, so the table has its header alone.
    w.typeInto(chart::param::lambda, QStringLiteral("abc"));
    w.startCounting();
    toolkit::Slider* slider = w.slider(1);
    QWheelEvent wheel(QPointF(slider->rect().center()),
                      slider->mapToGlobal(slider->rect().center()), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    QTRY_VERIFY(w.redraws.count() > 0);
    QCOMPARE(w.field(chart::param::lambda)->text(), QStringLiteral("abc"));
    QCOMPARE(w.copiedTableLines(), QStringList{lines[0]});
}

void TestReadout::sliderDragShowsTheBound() {
    ReadoutWindow w;
    toolkit::Slider* slider = w.slider(0); // λ1
    QSignalSpy changes(slider, &QAbstractSlider::valueChanged);

    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.pageStep = slider->pageStep();
    option.singleStep = slider->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect thumb = slider->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                        QStyle::SC_ScrollBarSlider, slider);
    QVERIFY(thumb.isValid());
    QTest::mousePress(slider, Qt::LeftButton, {}, thumb.center());
    // The press took the focus from the λ field, whose leave check redraws; the drag then may not.
    const QStringList textsBefore = w.texts();
    w.startCounting();
    QTest::mouseMove(slider, thumb.center() - QPoint(40, 0));
    QTRY_VERIFY(slider->dragTip() && slider->dragTip()->isVisible());
    const int position = slider->sliderPosition();
    QVERIFY(position < 2000);
    QCOMPARE(slider->dragTip()->text(), QStringLiteral("λ1 = %1").arg(QString::fromStdString(
                                            *chart::singleText(position / 1000.0))));
    // Nothing raised while dragging.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(w.texts(), textsBefore);
    QCOMPARE(w.redraws.count(), 0);

    QTest::mouseRelease(slider, Qt::LeftButton, {}, thumb.center() - QPoint(40, 0));
    QTRY_VERIFY(!slider->dragTip()->isVisible());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(slider->value(), position);
    // The coupling then writes λ1 back as λav² over λ2 as its slider took it, within a step.
    QVERIFY(std::abs(w.field(chart::param::lambda1)->text().toDouble() - position / 1000.0) <
            0.001);
    QVERIFY(w.redraws.count() > 0);
}

QTEST_MAIN(TestReadout)
#include "tst_readout.moc"
