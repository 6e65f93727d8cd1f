/*
 * Describes a colour as a fixed value or a system role, plus an opacity, and turns it into a
 * QColor only when a palette is given.
 */
#include "ColorToken.h"

ColorToken ColorToken::fixed(const QColor& color)
{
    ColorToken token;
    token.m_fixed = color;
    return token;
}

ColorToken ColorToken::rgb(int red, int green, int blue, qreal opacity)
{
    ColorToken token;
    token.m_fixed = QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f);
    token.m_opacity = opacity;
    return token;
}

ColorToken ColorToken::system(SystemColors::Role role)
{
    ColorToken token;
    token.m_role = role;
    return token;
}

ColorToken ColorToken::withOpacity(qreal opacity) const
{
    ColorToken token = *this;
    // Multiplies instead of replacing: 0.5 applied to a token of opacity 0.5 gives 0.25.
    token.m_opacity *= opacity;
    return token;
}

QColor ColorToken::resolve(const QPalette& palette) const
{
    const QColor base = m_role ? SystemColors::resolve(*m_role, palette) : m_fixed;
    return SystemColors::withOpacity(base, m_opacity);
}
