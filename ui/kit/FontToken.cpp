/*
 * Fetches the font once, at construction, and keeps it.
 */
#include "FontToken.h"

FontToken::FontToken(SystemFont::TextStyle style, std::optional<QFont::Weight> weight)
    : m_style(style), m_font(SystemFont::font(style, weight))
{}
