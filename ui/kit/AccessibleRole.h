#pragma once

#include <QAccessible>

class QWidget;

/// The role a screen reader announces for a custom-drawn control that is neither a button
/// nor a field (a row of a list, a card): Qt gives a plain widget none. A widget with a
/// role that can be pressed also offers the press action, which acts as Return does.
namespace AccessibleRole {

void set(QWidget* widget, QAccessible::Role role);

} // namespace AccessibleRole
