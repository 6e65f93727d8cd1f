#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

/// The look of the About window's links: accent text, dimmed while pressed, with no
/// background, border or underline.
struct LinkButtonStyle
{
    static constexpr qreal FontSize = 14;
    static constexpr qreal PressedOpacity = 0.7;

    static QFont font();
    static QColor color(const QPalette& palette);
    /// The label's opacity: 0.7 while the button is pressed, else 1.
    static qreal opacity(bool isPressed) { return isPressed ? PressedOpacity : 1.0; }
};
