// Presses the print button of the real window against a print server that takes the connection
// and then never answers, or one that fails. It is driven by unanswered_print_test.py, which plays
// that server on a local socket given as CUPS_SERVER and times how the program ends: this driver
// ends as the program does (app::endProgram), so a job the server still holds must not keep it.

#include "frmcurve.h"

#include "printjob.h"
#include "startup.h"
#include "windowstate.h"

#include <QApplication>
#include <QTest>

class UnansweredPrint : public QObject {
    Q_OBJECT

private slots:
    void silentServerCostsOnlyTheJob();
    void failingServerChangesNothing();
};

// The server never answers, so a job still under way when the press has returned shows that the
// press did not wait for it; the person then types as usual.
void UnansweredPrint::silentServerCostsOnlyTheJob() {
    FRMCURVE window;
    showWithFocusOnPrint(window);
    const WindowState before = WindowState::of(window);
    toolkit::MessageAnswerer answerer;

    QTest::mouseClick(printButton(window), Qt::LeftButton);
    QVERIFY(toolkit::printJobUnderWay());
    QCOMPARE(WindowState::of(window), before);

    // λ2 typed and left recouples λ1 at once (λav 1: λ1 = 1 / 0.4).
    const auto& form = window.controls();
    QTest::mouseClick(form.PARA1[8], Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form.PARA1[8]->hasFocus(), 100);
    QTest::keyClick(form.PARA1[8], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.PARA1[8], QStringLiteral("0.4"));
    QTest::keyClick(form.PARA1[8], Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(form.PARA1[7]->text(), QStringLiteral("2.5"), 100);
    QCOMPARE(form.HScroll1[0]->value(), 2500);

    // A press while the job waits is dropped, as silently.
    QTest::mouseClick(printButton(window), Qt::LeftButton);
    QCOMPARE(answerer.texts(), QStringList());
    QVERIFY(toolkit::printJobUnderWay());
    window.close();
}

void UnansweredPrint::failingServerChangesNothing() {
    FRMCURVE window;
    showWithFocusOnPrint(window);
    pressPrintChangesNothing(window);
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    UnansweredPrint test;
    return app::endProgram(QTest::qExec(&test, argc, argv));
}

#include "unanswered_print.moc"
