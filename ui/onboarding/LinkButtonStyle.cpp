/*
 * Takes the font and accent colour from the system helpers, resolving the colour against the
 * caller's palette.
 */
#include "LinkButtonStyle.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

QFont LinkButtonStyle::font()
{
    return SystemFont::font(FontSize);
}

QColor LinkButtonStyle::color(const QPalette& palette)
{
    return SystemColors::resolve(SystemColors::Role::Accent, palette);
}
