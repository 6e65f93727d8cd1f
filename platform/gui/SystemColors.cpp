/*
 * Turns a colour role into a concrete colour for a given palette. Text, background and accent
 * roles are read from the palette, so they follow the desktop theme, while the named hues are
 * constants chosen by whether Appearance judges the palette dark. Nothing is cached, so a colour
 * kept by a caller goes stale when the palette changes.
 */
#include "SystemColors.h"

#include "Appearance.h"

QColor SystemColors::resolve(Role role, const QPalette& palette)
{
    const bool dark = Appearance::isDark(palette);
    // A copy, so the label and separator cases can change its alpha freely. They replace the alpha
    // of the palette's text colour rather than scale it.
    QColor text = palette.color(QPalette::WindowText);
    switch (role) {
    case Role::Label:
        return text;
    case Role::SecondaryLabel:
        text.setAlphaF(dark ? 0.55f : 0.5f);
        return text;
    case Role::TertiaryLabel:
        text.setAlphaF(dark ? 0.25f : 0.26f);
        return text;
    case Role::QuaternaryLabel:
        text.setAlphaF(0.1f);
        return text;
    case Role::ControlBackground:
        return palette.color(QPalette::Base);
    case Role::WindowBackground:
        return palette.color(QPalette::Window);
    case Role::Separator:
        text.setAlphaF(0.1f);
        return text;
    case Role::Control:
        return palette.color(QPalette::Button);
    // Linux desktops have one accent, the palette's highlight, for the application and
    // for controls alike.
    case Role::Accent:
    case Role::ControlAccent:
        return palette.color(QPalette::Highlight);
    case Role::Green:
        return dark ? QColor(50, 215, 75) : QColor(40, 205, 65);
    case Role::Red:
        return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
    case Role::Orange:
        return dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
    case Role::Blue:
        return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case Role::Indigo:
        return dark ? QColor(94, 92, 230) : QColor(88, 86, 214);
    case Role::Brown:
        return dark ? QColor(172, 142, 104) : QColor(162, 132, 94);
    case Role::Purple:
        return dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    case Role::Pink:
        return dark ? QColor(255, 55, 95) : QColor(255, 45, 85);
    case Role::Yellow:
        return dark ? QColor(255, 214, 10) : QColor(255, 204, 0);
    case Role::Cyan:
        return dark ? QColor(100, 210, 255) : QColor(50, 173, 230);
    case Role::Mint:
        return dark ? QColor(102, 212, 207) : QColor(0, 199, 190);
    case Role::Teal:
        return dark ? QColor(64, 200, 224) : QColor(48, 176, 199);
    case Role::Gray:
        return dark ? QColor(152, 152, 157) : QColor(142, 142, 147);
    }
    // Reached only by a value outside the enum. Without a default label, the compiler can warn
    // when a new role has no case.
    return text;
}

// Scales the alpha already there: a colour at 0.5 with opacity 0.5 ends near 0.25. The product
// must stay within 0 to 1.
QColor SystemColors::withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}
