#include "messagebox.h"

#include "apptitle.h"

#include <QMessageBox>
#include <QTimer>

namespace toolkit {

static MessageAnswerer* answerer = nullptr;
static bool closedDuringThisEvent = false;

bool messageClosedDuringThisEvent() {
    return closedDuringThisEvent;
}

MessageAnswerer::MessageAnswerer() {
    answerer = this;
}

MessageAnswerer::~MessageAnswerer() {
    if (answerer == this)
        answerer = nullptr;
}

// A lone carriage return breaks the line, as it does in the message boxes engineers know; a Qt
// label needs a line feed for that.
QString shownText(const QString& text) {
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

void showMessage(QWidget* parent, const QString& text) {
    if (answerer) {
        answerer->texts_ << text;
        answerer->titles_ << applicationTitle;
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, applicationTitle, shownText(text), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    closedDuringThisEvent = true;
    QTimer::singleShot(0, [] { closedDuringThisEvent = false; });
}

} // namespace toolkit
