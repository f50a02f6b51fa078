// 启动器设计 in the real window: the dialog opened from the chart's menu, the worked example typed
// with real keys and computed, its table copied to the clipboard, the closed diagram written into
// the window through its rules, and every field's bad texts refused with a box that names it.

#include "windowfixture.h"

#include "numbers.h"
#include "sizingdialog.h"
#include "startersizing.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace param = chart::param;
using Dialog = chart::StarterSizingDialog;

namespace {

double numberIn(const QLineEdit* field) {
    return numbers::strictNumber(field->text().toStdString()).value_or(std::nan(""));
}

struct SizingWindow : WindowFixture {
    SizingWindow() {
        // The worked example's motor: λ 2.5 (Sm 0.1 as the window starts).
        typeInto(param::lambda, QStringLiteral("2.5"));
        pressKey(Qt::Key_Tab);
        if (!messages.texts().isEmpty())
            qFatal("λ 2.5 was refused");
    }

    // The dialog from the chart's menu, once it is up and has the keyboard.
    Dialog* openDialog() const {
        chooseFromMenu(QStringLiteral("启动器设计…"));
        return upDialog();
    }

    static Dialog* upDialog() {
        Dialog* dialog = nullptr;
        [&] {
            QTRY_VERIFY((dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())));
            QTRY_VERIFY(dialog->isActiveWindow());
        }();
        return dialog;
    }

    // Replaces the field's text by typing, as after a click into it.
    static void typeIn(Dialog& dialog, Dialog::Field which, const QString& text) {
        QLineEdit& edit = dialog.field(which);
        edit.setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(edit.hasFocus());
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, text);
    }

    static void press(Dialog& dialog, const char* button) {
        auto* target = dialog.findChild<QPushButton*>(QLatin1String(button));
        QVERIFY2(target, button);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }

    static QAbstractItemModel& table(Dialog& dialog) {
        return *dialog.findChild<QTableView*>(QStringLiteral("SIZING_TABLE"))->model();
    }

    static QStringList row(Dialog& dialog, int index) {
        QStringList cells;
        QAbstractItemModel& model = table(dialog);
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(index, column).data().toString();
        return cells;
    }
};

} // namespace

class TestSizingDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void workedExampleFromTheKeyboard();
    void writesTheWindowFromTheAwkwardOrder();
    void writesADesignBelowTheOneInTheWindow();
    void writesPastTheCouplingsLimit();
    void badTextsNameTheirField_data();
    void badTextsNameTheirField();
    void fitsTheScreen();
};

// No dialog outlives its test.
void TestSizingDialog::cleanup() {
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TestSizingDialog::workedExampleFromTheKeyboard() {
    SizingWindow w;
    const QStringList windowTexts = w.texts();
    w.startCounting();

    // F10 opens the chart's menu on its first item; 启动器设计… follows 闭合启动图.
    w.pressKey(Qt::Key_F10);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    for (int i = 0; i < 5; ++i) // the separator passed over
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("启动器设计…"));
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.at(items.indexOf(menu->activeAction()) - 1)->text(),
             QStringLiteral("闭合启动图"));
    QTest::keyClick(menu, Qt::Key_Return);
    Dialog* dialog = SizingWindow::upDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("启动器设计"));
    QVERIFY(dialog->isModal());

    // Each field is named by its label, and opens with the window's bounds and the example motor.
    QStringList names;
    QStringList openingTexts;
    for (int i = 0; i < Dialog::count; ++i) {
        names << dialog->field(Dialog::Field(i)).accessibleName();
        openingTexts << dialog->field(Dialog::Field(i)).text();
    }
    QCOMPARE(names, (QStringList{"上切换转矩 λ1", "下切换转矩 λ2", "负载转矩 TL/Tn",
                                 "额定功率 Pn/kW", "同步转速 n0/(r/min)", "转动惯量 J/(kg·m²)",
                                 "转子开路电压 E20/V", "转子额定电流 I2n/A"}));
    QCOMPARE(openingTexts, (QStringList{"2", "0.5", "0.3", "22", "1000", "3", "200", "70"}));

    SizingWindow::typeIn(*dialog, Dialog::lambda2, QStringLiteral("1.2"));
    SizingWindow::typeIn(*dialog, Dialog::inertia, QStringLiteral("1.5"));
    // Return in a field presses 计算.
    QTest::keyClick(&dialog->field(Dialog::inertia), Qt::Key_Return);
    QTRY_VERIFY(dialog->sizing());
    QAbstractItemModel& model = SizingWindow::table(*dialog);
    QCOMPARE(model.rowCount(), 5);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"级", "R/Ω", "ΔR/Ω", "起始转差率", "切换转差率", "起始电流/A",
                                   "切换电流/A", "时间/s", "累计时间/s", "段能量/kJ"}));
    QCOMPARE(SizingWindow::row(*dialog, 0),
             (QStringList{"5", "0.6886", "0.3104", "1.000", "0.5493", "153.2", "90.74", "0.2471",
                          "0.2471", "3.155"}));
    QCOMPARE(SizingWindow::row(*dialog, 4),
             (QStringList{"1", "0.06268", "0.02825", "0.09103", "0.05000", "153.2", "90.74",
                          "0.02250", "0.5209", "0.6053"}));
    const QString summary = dialog->findChild<QLabel*>(QStringLiteral("SIZING_SUMMARY"))->text();
    for (const char* figure :
         {"r2/Ω = 0.03443", "Tn/(N·m) = 214.6", "TM/s = 0.7321", "启动时间/s = 0.5209",
          "电阻总能量/kJ = 9.261", "负载转差率 sL = 0.006022", "级数 N = 5", "公比 q' = 1.821",
          "λ2' = 1.277"})
        QVERIFY2(summary.contains(QString::fromUtf8(figure)), qPrintable(summary));
    // A screen reader hears what the plot shows.
    auto* plot = dialog->findChild<QWidget*>(QStringLiteral("SIZING_PLOT"));
    QCOMPARE(plot->accessibleName(), QStringLiteral("启动过程曲线"));
    QVERIFY2(
        plot->accessibleDescription().contains(QStringLiteral("经 5 级启动,0.5209 s 内切换 5 次")),
        qPrintable(plot->accessibleDescription()));

    QApplication::clipboard()->clear();
    SizingWindow::press(*dialog, "BTN_COPY");
    QTRY_VERIFY(!QApplication::clipboard()->text().isEmpty());
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, QString::fromStdString(chart::sizingTable(*dialog->sizing())));
    const QStringList lines = copied.split(u'\n');
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("5\t0.688571528238")), qPrintable(lines.at(1)));
    QVERIFY(lines.contains(QStringLiteral("级数 N\t5")));

    // The window is as it was: the dialog only computed.
    QVERIFY(w.messages.texts().isEmpty());
    SizingWindow::press(*dialog, "BTN_CLOSE");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(w.texts(), windowTexts);
    QCOMPARE(w.redraws.count(), 0);
    QTRY_VERIFY(w.window->isActiveWindow());
}

// λ1 2 typed before λ2 1.2, the order that in the window's own fields lets the coupling reset
// λ2: written from the dialog, the window ends with the closed diagram and no box.
void TestSizingDialog::writesTheWindowFromTheAwkwardOrder() {
    SizingWindow w;
    w.startCounting();
    Dialog* dialog = w.openDialog();
    QVERIFY(dialog);
    SizingWindow::typeIn(*dialog, Dialog::lambda1, QStringLiteral("2"));
    SizingWindow::typeIn(*dialog, Dialog::lambda2, QStringLiteral("1.2"));
    SizingWindow::press(*dialog, "BTN_WRITE");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(w.field(param::stages)->text(), QStringLiteral("5"));
    QVERIFY(std::abs(numberIn(w.field(param::lambda1)) - 2) <= 0.001);
    QVERIFY(std::abs(numberIn(w.field(param::lambda2)) - 1.2769) <= 0.001);
    const auto closed = std::get<chart::ClosedDiagram>(chart::closeDiagram(2.5, 0.1, 2, 1.2));
    QCOMPARE(w.field(param::ratio)->text(), QString::fromStdString(*numbers::doubleText(closed.q)));
    QCOMPARE(w.field(param::lambdaAv)->text(),
             QString::fromStdString(*numbers::doubleText(closed.lambdaAv)));
    QCOMPARE(w.slider(0)->value(), 2000);
    QCOMPARE(w.slider(1)->value(),
             static_cast<int>(std::lround(numberIn(w.field(param::lambda2)) * 1000)));
    QVERIFY(w.messages.texts().isEmpty());
    QVERIFY(w.redraws.count() > 0);
    QTRY_VERIFY(w.window->isActiveWindow());
}

// The window's λ2 above the new λav: λav could not be left so, and λ2 comes down first.
void TestSizingDialog::writesADesignBelowTheOneInTheWindow() {
    SizingWindow w;
    Dialog* dialog = w.openDialog();
    SizingWindow::typeIn(*dialog, Dialog::lambda2, QStringLiteral("1.2"));
    SizingWindow::press(*dialog, "BTN_WRITE");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(w.field(param::stages)->text(), QStringLiteral("5"));
    QVERIFY(w.messages.texts().isEmpty());

    const auto closed = std::get<chart::ClosedDiagram>(chart::closeDiagram(2.5, 0.1, 1.4, 1.0));
    QVERIFY(numberIn(w.field(param::lambda2)) > closed.lambdaAv);
    dialog = w.openDialog();
    QCOMPARE(dialog->field(Dialog::lambda2).text(), w.field(param::lambda2)->text());
    SizingWindow::typeIn(*dialog, Dialog::lambda1, QStringLiteral("1.4"));
    SizingWindow::typeIn(*dialog, Dialog::lambda2, QStringLiteral("1.0"));
    SizingWindow::press(*dialog, "BTN_WRITE");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(w.field(param::stages)->text(), QString::number(closed.N));
    QVERIFY(std::abs(numberIn(w.field(param::lambda1)) - 1.4) <= 0.001);
    QVERIFY(std::abs(numberIn(w.field(param::lambda2)) - closed.lambda2) <= 0.001);
    QCOMPARE(w.field(param::lambdaAv)->text(),
             QString::fromStdString(*numbers::doubleText(closed.lambdaAv)));
    QVERIFY2(w.messages.texts().isEmpty(), qPrintable(w.messages.texts().join(u'|')));
}

// λ 3, λav 2.4 and λ1 2.9: λ2 cannot come down below 2.4² / 3 = 1.92 while λav stays, far above
// the new λav (1.29), and λav is taken down in rounds first.
void TestSizingDialog::writesPastTheCouplingsLimit() {
    SizingWindow w;
    w.typeInto(param::lambda, QStringLiteral("3"));
    w.pressKey(Qt::Key_Tab);
    w.typeInto(param::lambdaAv, QStringLiteral("2.4"));
    w.pressKey(Qt::Key_Tab);
    w.typeInto(param::lambda1, QStringLiteral("2.9"));
    w.pressKey(Qt::Key_Tab);
    QCOMPARE(w.slider(0)->value(), 2900);
    QVERIFY(std::abs(numberIn(w.field(param::lambda2)) - 2.4 * 2.4 / 2.9) <= 0.001);
    QVERIFY(w.messages.texts().isEmpty());

    const auto closed = std::get<chart::ClosedDiagram>(chart::closeDiagram(3, 0.1, 1.5, 1.1));
    QVERIFY(2.4 * 2.4 / 3 > closed.lambdaAv);
    Dialog* dialog = w.openDialog();
    SizingWindow::typeIn(*dialog, Dialog::lambda1, QStringLiteral("1.5"));
    SizingWindow::typeIn(*dialog, Dialog::lambda2, QStringLiteral("1.1"));
    SizingWindow::press(*dialog, "BTN_WRITE");
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_COMPARE(w.field(param::stages)->text(), QString::number(closed.N));
    QVERIFY2(w.messages.texts().isEmpty(), qPrintable(w.messages.texts().join(u'|')));
    QCOMPARE(w.field(param::lambdaAv)->text(),
             QString::fromStdString(*numbers::doubleText(closed.lambdaAv)));
    QVERIFY(std::abs(numberIn(w.field(param::lambda1)) - 1.5) <= 0.001);
    QVERIFY(std::abs(numberIn(w.field(param::lambda2)) - closed.lambda2) <= 0.001);
}

void TestSizingDialog::badTextsNameTheirField_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    for (int field = 0; field < Dialog::count; ++field)
        for (const char* text : {"", "abc", "nan", "1e999", "-1", "0"}) {
            // No load is a load in range.
            if (field == Dialog::load && QLatin1String(text) == QLatin1String("0"))
                continue;
            const QString name = Dialog::fieldNames[static_cast<std::size_t>(field)];
            QTest::addRow("%s '%s'", qPrintable(name), text) << field << QString::fromUtf8(text);
        }
    QTest::newRow("上切换转矩 λ1 above λ") << int(Dialog::lambda1) << QStringLiteral("2.6");
    QTest::newRow("下切换转矩 λ2 = λ1") << int(Dialog::lambda2) << QStringLiteral("2");
    QTest::newRow("负载转矩 TL/Tn at λ2'") << int(Dialog::load) << QStringLiteral("1.3");
}

// The box names the field, the field gets the focus back with its text selected, and nothing is
// computed or written.
void TestSizingDialog::badTextsNameTheirField() {
    QFETCH(int, field);
    QFETCH(QString, text);
    SizingWindow w;
    const QStringList windowTexts = w.texts();
    Dialog* dialog = w.openDialog();
    QVERIFY(dialog);
    SizingWindow::typeIn(*dialog, Dialog::lambda2, QStringLiteral("1.2"));
    SizingWindow::press(*dialog, "BTN_CALCULATE");
    QTRY_VERIFY(dialog->sizing());
    w.startCounting();

    const auto which = Dialog::Field(field);
    SizingWindow::typeIn(*dialog, which, text);
    SizingWindow::press(*dialog, field % 2 ? "BTN_CALCULATE" : "BTN_WRITE");
    QTRY_COMPARE(w.messages.texts().size(), 1);
    const QString name = Dialog::fieldNames[static_cast<std::size_t>(field)];
    QVERIFY2(w.messages.texts().front().contains(QStringLiteral("「%1」").arg(name)),
             qPrintable(w.messages.texts().front()));
    QCOMPARE(w.messages.titles(), QStringList{QStringLiteral("Quorvane")});
    QVERIFY(!dialog->sizing());
    QCOMPARE(SizingWindow::table(*dialog).rowCount(), 0);
    QTRY_VERIFY(dialog->field(which).hasFocus());
    QCOMPARE(dialog->field(which).selectedText(), text);
    QCOMPARE(w.texts(), windowTexts);
    QCOMPARE(w.redraws.count(), 0);
    QTest::keyClick(&dialog->field(which), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

// On the screen the window is on, the dialog and its frame fit; on a screen of 1024 × 600 it
// has room for its table and plot.
void TestSizingDialog::fitsTheScreen() {
    SizingWindow w;
    Dialog* dialog = w.openDialog();
    QVERIFY(dialog);
    const QRect available = dialog->screen()->availableGeometry();
    // A window manager's frame is known once it has put the dialog up.
    QTRY_VERIFY2(available.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1, %2, %3 x %4 on %5 x %6")
                                .arg(dialog->frameGeometry().x())
                                .arg(dialog->frameGeometry().y())
                                .arg(dialog->frameGeometry().width())
                                .arg(dialog->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
    QVERIFY(dialog->minimumSizeHint().width() <= 1024 - 16);
    QVERIFY(dialog->minimumSizeHint().height() <= 600 - 40 - 32);
    SizingWindow::press(*dialog, "BTN_CLOSE");
}

QTEST_MAIN(TestSizingDialog)
#include "tst_sizingdialog.moc"
