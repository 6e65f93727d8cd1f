/*
 * Builds fonts from the desktop's general and fixed-width families, with a text style reduced to a
 * pixel size and a weight before the font is made.
 */
#include "SystemFont.h"

#include <QFontDatabase>

QFont SystemFont::font(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // QFont takes whole pixels, so 12.6 becomes 13. A size that rounds to 0 is refused by QFont,
    // which then keeps the system font's own size.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

QFont SystemFont::monospacedFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

QFont SystemFont::font(TextStyle style, std::optional<QFont::Weight> weight)
{
    return font(pixelSize(style), weight.value_or(defaultWeight(style)));
}

qreal SystemFont::pixelSize(TextStyle style)
{
    switch (style) {
    case TextStyle::Title:
        return 22;
    case TextStyle::Title2:
        return 17;
    case TextStyle::Title3:
        return 15;
    case TextStyle::Headline:
    case TextStyle::Body:
        return 13;
    case TextStyle::Subheadline:
        return 11;
    case TextStyle::Footnote:
    case TextStyle::Caption:
        return 10;
    }
    // Reached only by a value outside the enum; it gets the body size.
    return 13;
}

QFont::Weight SystemFont::defaultWeight(TextStyle style)
{
    return style == TextStyle::Headline ? QFont::Bold : QFont::Normal;
}
