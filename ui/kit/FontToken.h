#pragma once

#include "platform/gui/SystemFont.h"

#include <QFont>

#include <optional>

/// A font of the design: the system font in one of the platform's text styles, with an
/// optional weight. The size is the text style's own.
class FontToken final
{
public:
    FontToken(SystemFont::TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);

    SystemFont::TextStyle textStyle() const { return m_style; }
    const QFont& font() const { return m_font; }

private:
    SystemFont::TextStyle m_style;
    QFont m_font;
};
