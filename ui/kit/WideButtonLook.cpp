/*
 * Supplies the colours, radius, border and overlay values for two button styles, each in a modern
 * and a classic form. Both functions resolve colours against the given palette and keep nothing,
 * so a result does not follow later palette changes.
 */
#include "WideButtonLook.h"

#include "DesignTokens.h"

#include "platform/gui/Appearance.h"

// The border width stays 0, which makes WideButton skip both outline strokes.
WideButtonLook WideButtonLook::primary(bool modern, const QPalette& palette)
{
    WideButtonLook look;
    look.fill = Tokens::Colors::systemAccent().resolve(palette);
    look.content = SystemColors::white();
    look.cornerRadius = modern ? 12 : 6;
    // The overlay weakens from 0.3 at rest to 0.2 under the pointer.
    if (modern)
        look.materialOpacity = std::pair{0.3, 0.2};
    look.hasShadow = true;
    return look;
}

WideButtonLook WideButtonLook::secondary(bool modern, const QPalette& palette)
{
    const bool dark = Appearance::isDark(palette);
    const QColor control = SystemColors::resolve(SystemColors::Role::Control, palette);
    const QColor separator = SystemColors::resolve(SystemColors::Role::Separator, palette);
    WideButtonLook look;
    if (modern) {
        look.fill = SystemColors::withOpacity(control, 0.7);
        look.content = dark ? SystemColors::white() : SystemColors::black();
        look.cornerRadius = 12;
        look.materialOpacity = std::pair{0.4, 0.3};
        look.border = SystemColors::withOpacity(separator, 0.3);
        look.borderWidth = 0.5;
    } else {
        look.fill = dark ? control : QColor::fromRgbF(238 / 255.0f, 238 / 255.0f, 239 / 255.0f);
        look.content = Tokens::Colors::primaryText().resolve(palette);
        look.cornerRadius = 6;
        look.border = separator;
        look.borderWidth = 0.5;
        // Puts the outline in WideButton's scaled stage. The overlay is left unset here, so none
        // is painted.
        look.borderScales = true;
    }
    return look;
}
