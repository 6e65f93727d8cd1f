/*
 * Gives the classic controls the system font in three weights, with the pixel size passed through
 * unchanged.
 */
#include "ClassicFonts.h"

#include "platform/gui/SystemFont.h"

QFont ClassicFonts::medium(qreal pixelSize)
{
    return SystemFont::font(pixelSize, QFont::Medium);
}

QFont ClassicFonts::regular(qreal pixelSize)
{
    return SystemFont::font(pixelSize, QFont::Normal);
}

QFont ClassicFonts::semibold(qreal pixelSize)
{
    return SystemFont::font(pixelSize, QFont::DemiBold);
}
