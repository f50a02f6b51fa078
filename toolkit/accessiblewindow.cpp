#include "accessiblewindow.h"

#include <QAccessibleWidget>
#include <QSet>
#include <QWidget>

namespace toolkit {

namespace {

QSet<QString>& windowClasses() {
    static QSet<QString> classes;
    return classes;
}

// Qt names a plain widget's window by its title already; only the role is not a window's.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object) {
    if (!windowClasses().contains(className))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void announceAsWindow(const QMetaObject& windowClass) {
    if (windowClasses().isEmpty())
        QAccessible::installFactory(accessibleWindow);
    windowClasses().insert(QString::fromLatin1(windowClass.className()));
}

} // namespace toolkit
