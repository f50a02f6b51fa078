#pragma once

#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

namespace toolkit {

// The program's one dialog: modal, one OK button, no icon, titled with the application title.
// The caller waits until the user has pressed OK. A carriage return in the text starts a new line.
//
// When the box closes, its window is asked to become active again, so that the control the caller
// then gives the focus has the keyboard, with or without a window manager. Until the desktop has
// done so the window is not active; a field's leave notification does not depend on it.
//
// The mouse press whose focus change showed the box (a click on a button, the check box or a
// slider while a field held a broken value) does nothing once the box is closed: its button was
// released while the box was up, so the control would never see the release and would stay
// pressed, or page on for ever. The next press works as usual.
void showMessage(QWidget* parent, const QString& text);

// The text as the box shows it: a carriage return, alone or before a line feed, breaks the line.
QString shownText(const QString& text);

// For tests, which stand where the person would: while one of these exists, every box comes up
// for real and, once it is up and active, is closed with a click on OK, as a person closes it.
// The texts and titles of the boxes are kept.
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

    // Called by showMessage() for each box before it is shown.
    void answer(QMessageBox& box, const QString& text);

private:
    QStringList texts_;
    QStringList titles_;
};

} // namespace toolkit
