/*
 * Makes a left press and release over the picture, or an accessible press action, end in the same
 * clicked() signal. The mouse handlers share pressed_, set by the press and used up by the
 * release. The first picture built installs the factory that gives Qt the accessible side.
 */
#include "picture.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace toolkit {

namespace {

class AccessiblePicture : public QAccessibleWidget {
public:
    explicit AccessiblePicture(Picture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override {
        if (actionName != pressAction())
            return;
        auto* picture = static_cast<Picture*>(widget());
        // With the picture as context, Qt drops the queued call if the picture is destroyed first.
        QMetaObject::invokeMethod(
            picture, [picture] { emit picture->clicked(); }, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* accessiblePicture(const QString& className, QObject* object) {
    if (className == QLatin1String(Picture::staticMetaObject.className()))
        return new AccessiblePicture(static_cast<Picture*>(object));
    // Null lets Qt try other factories and then the base class's name.
    return nullptr;
}

} // namespace

Picture::Picture(QWidget* parent)
    : QLabel(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessiblePicture);
        return true;
    }();
    static_cast<void>(factoryInstalled);
    setScaledContents(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void Picture::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears this, so the left release is then
    // no click.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace toolkit
