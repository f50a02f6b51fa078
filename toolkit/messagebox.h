#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace toolkit {

// The program's one dialog: modal, one OK button, no icon, titled with the application title.
// The caller waits until the user has pressed OK. A carriage return in the text starts a new line.
void showMessage(QWidget* parent, const QString& text);

// True from the moment a box closes until control is back in the event loop. A mouse press whose
// focus change showed the box reaches its control only then, its button released while the box
// was up; a control that acted on it would never see the release.
bool messageClosedDuringThisEvent();

// The text as the box shows it: a carriage return, alone or before a line feed, breaks the line.
QString shownText(const QString& text);

// For tests, which stand where the person would: while one of these exists, showMessage() shows
// nothing, records the text and returns at once, as if OK had been pressed.
class MessageAnswerer {
public:
    MessageAnswerer();
    ~MessageAnswerer();
    MessageAnswerer(const MessageAnswerer&) = delete;
    MessageAnswerer& operator=(const MessageAnswerer&) = delete;

    const QStringList& texts() const { return texts_; }
    const QStringList& titles() const { return titles_; }
    void forget() {
        texts_.clear();
        titles_.clear();
    }

private:
    friend void showMessage(QWidget*, const QString&);
    QStringList texts_;
    QStringList titles_;
};

} // namespace toolkit
