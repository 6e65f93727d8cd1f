/*
 * Keeps the title in titleColor() by writing that colour into the widget's own palette, at
 * construction and after palette changes.
 */
#include "VKCheckBox.h"

#include <QEvent>

VKCheckBox::VKCheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent)
{
    applyTitleColor();
}

void VKCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    // A new application palette would bring back the default text colour.
    if (event->type() == QEvent::PaletteChange && palette().color(QPalette::WindowText) != titleColor())
        applyTitleColor();
}

void VKCheckBox::applyTitleColor()
{
    QPalette palette = this->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, titleColor());
        palette.setColor(group, QPalette::ButtonText, titleColor());
    }
    // Raises PaletteChange again; changeEvent() then finds the colour already equal, which ends
    // the recursion.
    setPalette(palette);
}
