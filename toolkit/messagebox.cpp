#include "messagebox.h"

#include "apptitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace toolkit {

namespace {

MessageAnswerer* answerer = nullptr;

// Swallows the mouse press that reaches the box's window in the same event as the box closed:
// the press that showed it, delivered only now. It takes the first such press only, and is gone
// once control is back in the event loop, where every later press comes from.
class PressAfterMessage : public QObject {
public:
    static void armFor(QWidget* window) {
        if (window == nullptr)
            return;
        static QPointer<PressAfterMessage> armed;
        if (armed == nullptr)
            armed = new PressAfterMessage;
        armed->windows_ << window;
    }

private:
    PressAfterMessage() {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            qApp->removeEventFilter(this);
            deleteLater();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !windows_.contains(widget->window()))
            return false;
        windows_.removeAll(widget->window());
        event->accept();
        return true;
    }

    QList<QPointer<QWidget>> windows_;
};

// A left click at the centre of the button, as the mouse gives it.
void click(QAbstractButton& button) {
    const QPointF centre = QRectF(button.rect()).center();
    const QPointF global = button.mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
}

} // namespace

MessageAnswerer::MessageAnswerer() {
    answerer = this;
}

MessageAnswerer::~MessageAnswerer() {
    if (answerer == this)
        answerer = nullptr;
}

// A person reads the box once it is up and has the keyboard, then clicks OK. Where the desktop
// never makes it active, they click it all the same.
void MessageAnswerer::answer(QMessageBox& box, const QString& text) {
    texts_ << text;
    titles_ << box.windowTitle();
    auto* person = new QTimer(&box);
    person->setInterval(5);
    QElapsedTimer waiting;
    waiting.start();
    QObject::connect(person, &QTimer::timeout, &box, [&box, person, waiting] {
        if (!box.isVisible() || (!box.isActiveWindow() && waiting.elapsed() < 2000))
            return;
        person->stop();
        if (QAbstractButton* ok = box.button(QMessageBox::Ok))
            click(*ok);
    });
    person->start();
}

// A lone carriage return breaks the line, as it does in the message boxes engineers know; a Qt
// label needs a line feed for that.
QString shownText(const QString& text) {
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

void showMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle, shownText(text), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    if (answerer)
        answerer->answer(box, text);
    box.exec();
    if (parent == nullptr)
        return;
    QWidget* window = parent->window();
    PressAfterMessage::armFor(window);
    window->activateWindow();
}

} // namespace toolkit
