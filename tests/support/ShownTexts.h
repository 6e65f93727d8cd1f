#pragma once

// The texts a window shows or announces, for tests that check what they say. Include this
// only in test programs that link QtWidgets.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace ShownTexts {

/// Every text of the widget and its descendants: label and button texts, placeholders,
/// combo box items, the items of their menus, window titles, tool tips and the names and
/// descriptions announced to screen readers (custom-drawn texts are announced by their
/// accessible names).
inline QStringList of(const QWidget* root)
{
    QStringList texts;
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>())
        widgets.append(child);
    for (const QWidget* widget : widgets) {
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts.append(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts.append(button->text());
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            texts.append(field->placeholderText());
        if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (int index = 0; index < combo->count(); ++index)
                texts.append(combo->itemText(index));
        texts << widget->windowTitle() << widget->toolTip() << widget->accessibleName()
              << widget->accessibleDescription();
        for (const QAction* action : widget->actions())
            texts << action->text() << action->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

/// The texts that name a system this program does not run on here, or a part of it that
/// this desktop does not have (its file viewer, its settings application).
inline QStringList namingAnotherSystem(const QStringList& texts)
{
    static const QRegularExpression systemName(QStringLiteral("\\b(macOS|Mac|OS X|Finder|Preferences)\\b"));
    return texts.filter(systemName);
}

inline QStringList namingAnotherSystem(const QWidget* root)
{
    return namingAnotherSystem(of(root));
}

} // namespace ShownTexts
