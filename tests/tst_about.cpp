// The logo's About box: the maker's details in four lines, and the box that shows them.

#include "frmcurve.h"
#include "windowfixture.h"

#include "messagebox.h"
#include "picture.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// The search goes by type and object name through the window's descendants and gives null when
// nothing matches, so the name "logo" has to stay for the clicks below to land.
toolkit::Picture* logoOf(const FRMCURVE& window) {
    return window.findChild<toolkit::Picture*>(QStringLiteral("logo"));
}

// The example domains are reserved: they belong to no company.
bool isExampleDomain(const QString& host) {
    for (const char* reserved : {"example.com", "example.org", "example.net"}) {
        const QString domain = QLatin1String(reserved);
        if (host == domain || host.endsWith(u'.' + domain))
            return true;
    }
    return false;
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void logoShowsTheMakerInFourLines();
    void realBoxShowsFourLinesUnderTheTitle();
    void shownText_data();
    void shownText();
};

void TestAbout::cleanup() {
    leaveTheDesktopAsFound();
}

void TestAbout::logoShowsTheMakerInFourLines() {
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Made before the click, because the message is raised while the click is being handled and
    // its text is read straight afterwards.
    toolkit::MessageAnswerer answerer;

    QTest::mouseClick(logoOf(window), Qt::LeftButton);

    QCOMPARE(answerer.texts().size(), 1);
    QCOMPARE(answerer.titles(), QStringList{QStringLiteral("Quorvane")});
    const QString text = answerer.texts().first();
    // Three separators make the four lines indexed below. Here the text still has its carriage
    // returns; the real box in the next test shows line feeds instead.
    QCOMPARE(text.count(u'\r'), 3);
    QVERIFY(!text.contains(u'\n'));
    const QStringList lines = text.split(u'\r');
    QVERIFY(!lines[0].trimmed().isEmpty());
    const QUrl web(lines[1]);
    QVERIFY2(web.isValid() && web.scheme().startsWith(QStringLiteral("http")),
             qPrintable(lines[1]));
    QVERIFY2(isExampleDomain(web.host()), qPrintable(lines[1]));
    QVERIFY(lines[2].startsWith(QStringLiteral("Email:")));
    // "Email:" is six characters long, so a blank after the colon would remain as the first
    // character and fail the next check.
    const QString email = lines[2].mid(6);
    QVERIFY2(!email.startsWith(u' ') && email.count(u'@') == 1, qPrintable(lines[2]));
    QVERIFY2(isExampleDomain(email.section(u'@', 1)), qPrintable(lines[2]));
    QCOMPARE(lines[3], QStringLiteral("2002 年 6 月"));
}

// No answerer: the real modal box comes up, and the test reads it and presses OK as a person would.
void TestAbout::realBoxShowsFourLinesUnderTheTitle() {
    FRMCURVE window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString title;
    QString shown;
    int labelHeight = 0;
    int lineSpacing = 0;
    // Starts as something other than the expected NoIcon, so the later comparison cannot pass on
    // an untouched value.
    QMessageBox::Icon icon = QMessageBox::Warning;
    int buttons = 0;
    QTimer okPresser;
    okPresser.setInterval(10);
    connect(&okPresser, &QTimer::timeout, this, [&] {
        // Until the box is up and visible the callback just returns, and the timer tries again 10
        // ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the click so that no further tick handles the box again; the stopped
        // timer also tells the test afterwards that the box was found.
        okPresser.stop();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        title = box->windowTitle();
        icon = box->icon();
        buttons = int(box->buttons().size());
        if (label) {
            shown = label->text();
            labelHeight = label->height();
            lineSpacing = label->fontMetrics().lineSpacing();
        }
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Has to run before the click: the modal box keeps mouseClick from returning, and only this
    // timer, served by the box's own event loop, closes it.
    okPresser.start();

    QTest::mouseClick(logoOf(window), Qt::LeftButton);

    QVERIFY(!okPresser.isActive());
    QCOMPARE(title, QStringLiteral("Quorvane"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, 1);
    QCOMPARE(shown.count(u'\n'), 3);
    QVERIFY(!shown.contains(u'\r'));
    QVERIFY(shown.endsWith(QStringLiteral("\n2002 年 6 月")));
    // Four lines take four lines of room on the screen.
    QVERIFY2(labelHeight >= 4 * lineSpacing,
             qPrintable(QStringLiteral("%1 < 4 x %2").arg(labelHeight).arg(lineSpacing)));
}

// Each line break comes out as one line feed. A carriage return with its line feed counts as one
// break, two carriage returns as two.
void TestAbout::shownText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("carriage returns alone") << "a\rb\rc"
                                            << "a\nb\nc";
    QTest::newRow("carriage return before line feed") << "a\r\nb"
                                                      << "a\nb";
    QTest::newRow("line feed alone") << "a\nb"
                                     << "a\nb";
    QTest::newRow("two carriage returns: an empty line") << "a\r\rb"
                                                         << "a\n\nb";
    QTest::newRow("one line") << "2002 年 6 月"
                              << "2002 年 6 月";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAbout::shownText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(toolkit::shownText(text), shown);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
