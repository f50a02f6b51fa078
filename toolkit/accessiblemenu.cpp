/*
 * Gives a marked QMenu and its actions accessible interfaces that read the live menu and action on
 * every request, so nothing has to be kept in step when either changes. announceMenuItems() marks
 * the menu with a property and installs a factory; Qt calls that factory when an interface is
 * asked for, and it builds one only for a marked menu or an action belonging to one. The menu's
 * interface reaches its items through Qt's lookup, and an item finds its menu again through the
 * action's associated objects.
 */
#include "accessiblemenu.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStyle>

namespace toolkit {

namespace {

const char* const announcedMenu = "quorvaneAnnouncesItems";

bool announces(const QObject* menu) {
    return menu && menu->property(announcedMenu).toBool();
}

// The announcing menu the action is an item of, the one showing it where there are several.
QMenu* menuOf(const QAction& action) {
    // A hidden marked menu is kept as the fallback, so an item still has an owner while no menu is
    // showing; state() then reports it invisible.
    QMenu* first = nullptr;
    for (QObject* object : action.associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(object);
        if (!announces(menu))
            continue;
        if (menu->isVisible())
            return menu;
        if (!first)
            first = menu;
    }
    return first;
}

// The item's text as it reads: a mnemonic's "&" dropped, "&&" read as "&".
QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping one "&" and appending what follows handles both cases: "A&&B" gives "A&B" and
        // "&Open" gives "Open". An "&" at the very end has nothing after it and is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

class MenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItem(QAction* action)
        : action_(action) {}

    // An action taken out of its last marked menu becomes invalid here even though it still
    // exists.
    bool isValid() const override { return action_ && menu(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        QMenu* owner = menu();
        return owner ? owner->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu());
    }
    // The only child an item can have is its submenu, at index 0; childCount() and indexOfChild()
    // keep to the same rule.
    QAccessibleInterface* child(int index) const override {
        return index == 0 && action_ && action_->menu()
                   ? QAccessible::queryAccessibleInterface(action_->menu())
                   : nullptr;
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && action_ && action_->menu() && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!action_)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return withoutMnemonic(action_->text());
        case QAccessible::Accelerator:
            return action_->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        QMenu* owner = menu();
        if (!owner || !action_)
            return {};
        // actionGeometry() is relative to the menu, while accessibility rectangles are in screen
        // coordinates.
        return owner->actionGeometry(action_).translated(owner->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override {
        if (!action_)
            return QAccessible::MenuItem;
        if (action_->isSeparator())
            return QAccessible::Separator;
        // A checkable item that opens a submenu stays a menu item, in line with actionNames(),
        // which offers showing the menu before toggling.
        return action_->isCheckable() && !action_->menu() ? QAccessible::CheckBox
                                                          : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        QMenu* owner = menu();
        if (!action_ || !owner) {
            state.invisible = true;
            return state;
        }
        state.invisible = !owner->isVisible() || !action_->isVisible();
        state.focused = owner->activeAction() == action_;
        state.hotTracked = owner->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
        // A separator counts as disabled whatever its action's enabled flag says.
        state.disabled = action_->isSeparator() || !action_->isEnabled();
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt reaches actionNames() and doAction() through this cast, so without it the item would
        // offer no actions.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!action_ || action_->isSeparator())
            return {};
        if (action_->menu())
            return {showMenuAction()};
        return {action_->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!action_ || !action_->isEnabled())
            return;
        // Both names end in trigger(), which also flips a checkable action. Showing a submenu only
        // makes the item the active one in its owner.
        if (name == pressAction() || name == toggleAction())
            action_->trigger();
        else if (name == showMenuAction())
            if (QMenu* owner = menu())
                owner->setActiveAction(action_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* menu() const { return action_ ? menuOf(*action_) : nullptr; }

    // Becomes null when the action is destroyed, which an interface held by Qt may outlast; hence
    // the null checks before its use.
    QPointer<QAction> action_;
};

// Child indices are positions in the menu's actions(), separators and hidden actions included, so
// child() and indexOfChild() agree. An object that is no action of this menu gives -1.
class Menu : public QAccessibleWidget {
public:
    explicit Menu(QMenu* menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = menu()->actions();
        return index >= 0 && index < actions.size()
                   ? QAccessible::queryAccessibleInterface(actions[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(menu()->actions().indexOf(qobject_cast<QAction*>(child->object()))) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        // A separator under the pointer is not reported, though child() does return it by index.
        return action && !action->isSeparator() ? QAccessible::queryAccessibleInterface(action)
                                                : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return QAccessible::queryAccessibleInterface(menu()->activeAction());
    }
    QString text(QAccessible::Text kind) const override {
        const QString text = QAccessibleWidget::text(kind);
        return text.isEmpty() && kind == QAccessible::Name ? menu()->windowTitle() : text;
    }

private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

// Qt tries the class names up the inheritance chain, so a subclass of QMenu or QAction arrives
// here under its base name too. Returning null leaves the object to other factories and Qt's own
// handling.
QAccessibleInterface* announcedItems(const QString& className, QObject* object) {
    if (className == QLatin1String("QMenu")) {
        if (announces(object))
            return new Menu(static_cast<QMenu*>(object));
    } else if (className == QLatin1String("QAction")) {
        auto* action = qobject_cast<QAction*>(object);
        if (action && menuOf(*action))
            return new MenuItem(action);
    }
    return nullptr;
}

} // namespace

void announceMenuItems(QMenu& menu) {
    static const bool installed = [] {
        QAccessible::installFactory(announcedItems);
        return true;
    }();
    static_cast<void>(installed);
    // Must be set before the query below, since the factory turns away a menu without the mark.
    menu.setProperty(announcedMenu, true);
    // An account of the menu given before it announced its items is given up.
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(&menu);
    // Qt caches one interface per object and would go on returning the earlier one. A Menu already
    // in place is kept, so calling again for the same menu replaces nothing.
    if (told && !dynamic_cast<Menu*>(told))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
}

} // namespace toolkit
