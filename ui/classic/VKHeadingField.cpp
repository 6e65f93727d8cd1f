/*
 * Keeps a line edit's text in the main colour of the current palette and applies it again whenever
 * the palette changes.
 */
#include "VKHeadingField.h"

#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicFonts.h"

#include <QEvent>

VKHeadingField::VKHeadingField(QWidget* parent) : QLineEdit(parent)
{
    setFont(ClassicFonts::regular(FontSize));
    applyStyle();
}

void VKHeadingField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // applyStyle's own setPalette call raises PaletteChange too; without the m_styling check the
    // two methods would call each other endlessly.
    if (event->type() == QEvent::PaletteChange && !m_styling)
        applyStyle();
}

void VKHeadingField::applyStyle()
{
    // The main colour follows the appearance; the field's own background stays white.
    m_styling = true;
    QPalette palette = QPalette(ClassicColors::currentPalette());
    const QColor text = ClassicColors::mainColor(palette);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
    m_styling = false;
}
