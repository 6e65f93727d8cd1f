#pragma once

#include <QFont>

#include <optional>

/// The system's sans-serif font, at pixel sizes, and the platform's text styles.
class SystemFont final
{
public:
    enum class TextStyle
    {
        Title,
        Title2,
        Title3,
        Headline,
        Subheadline,
        Body,
        Footnote,
        Caption
    };

    /// The system sans-serif font at a size in pixels (points of the original design).
    static QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    /// The system's fixed-width font at a size in pixels, for addresses and code.
    static QFont monospacedFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    /// A text style's font: its own size and, unless given, its own weight.
    static QFont font(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);

    static qreal pixelSize(TextStyle style);
    static QFont::Weight defaultWeight(TextStyle style);

    SystemFont() = delete;
};
