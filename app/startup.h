#pragma once

// What the program sets up around its window: Qt's own words in Chinese, the interface font,
// and a plain error instead of an abort where there is no display to open the window on; and
// how it ends with a print job still waiting on its server.

#include <QByteArray>
#include <QByteArrayView>

class QApplication;

namespace app {

// While one of these exists, a Qt platform that cannot start (no display, a wrong one, a missing
// platform plugin) ends the program with one line on standard error, in Chinese and English, and
// exit status 1. Qt's own notes from the platform are held back meanwhile, and passed on once
// the platform is up.
class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;
};

// The line printed when the window cannot be opened: with Qt's reason when the platform plugin
// itself could not be loaded, else naming the display that was asked for. Both come from the
// environment, and either is shown as visibleText, so that the line stays one line of text.
QByteArray noDisplayLine(const QString& platformFailure);

// UTF-8 text as it can be printed to a terminal: a control character written as an escape ("\n",
// "\t", "\r", "\x1b", "\u009b" for one of the second set), a byte that is no UTF-8 as "\xff",
// a backslash as "\\" so that every escape reads one way; every other character as it is.
QByteArray visibleText(QByteArrayView text);

// Qt's built-in texts (button captions, the context menus of fields and sliders) in Simplified
// Chinese, whatever the user's locale, like the rest of the interface. False where Qt's Chinese
// translation is not installed; the program then runs with Qt's English.
bool loadQtChinese(QApplication& application);

// The application's name, its interface font and Qt's Chinese, and the allocator's arenas few.
void setUpApplication(QApplication& application);

// What main() returns once the event loop has ended with `status`. A print job still under way
// is given a moment to reach its server; one that the server still holds after it is left
// behind: the program then ends at once with `status`, without running the destructors whose
// objects that job's thread may still be using. The program writes no files, so nothing is lost.
int endProgram(int status);

} // namespace app
