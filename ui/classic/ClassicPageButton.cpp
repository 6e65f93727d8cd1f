/*
 * Builds the pages' push buttons with one shared setup; the parent widget owns each.
 */
#include "ClassicPageButton.h"

#include <QPushButton>

QPushButton* classicPageButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Qt turns auto-default on for buttons inside a dialog, so it is switched off here.
    button->setAutoDefault(false);
    return button;
}
