/*
 * Lets a plain widget announce a chosen role. set() stores the role as a dynamic property, and a
 * factory registered with Qt turns that property into a RoleInterface when accessibility support
 * asks for the widget. The role is copied at that moment and Qt caches the interface, so set() has
 * to come before the first query.
 */
#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

const char* const RoleProperty = "tessavineAccessibleRole";

class RoleInterface final : public QAccessibleWidget
{
public:
    RoleInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() || !pressable()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Sent straight to the widget, so it needs no focus; the widget's own key handling does
        // the work, whether it acts on press or on release.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(widget(), &key);
        }
    }

private:
    bool pressable() const
    {
        return role() == QAccessible::ListItem || role() == QAccessible::Button ||
               role() == QAccessible::Cell;
    }
};

QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Only set() creates this property; null for a widget without it leaves the choice to Qt's
    // other factories.
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new RoleInterface(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

} // namespace

namespace AccessibleRole {

void set(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(RoleProperty, int(role));
}

} // namespace AccessibleRole
