/*
 * Resolves colour names against a small table, taking the light or the dark value by the palette
 * passed in. The four accessors are shorthands that call named() with a fixed name. Nothing is
 * cached, so a colour asked for again after a palette change follows the new palette.
 */
#include "ClassicColors.h"

#include "platform/gui/Appearance.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace {

struct NamedColor
{
    const char* name;
    QRgb light;
    QRgb dark;
};

// The accessors below spell these names again: a name changed in one place only makes its accessor
// return an invalid colour.
constexpr NamedColor Colors[] = {
    // Heading fields stay white in both appearances, so their text stays dark.
    {"mainColor", qRgb(52, 62, 82), qRgb(36, 46, 64)},
    {"popoverBackgroundColor", qRgb(255, 255, 255), qRgb(40, 42, 47)},
    {"popoverButton", qRgb(72, 82, 98), qRgb(204, 210, 220)},
    {"accentColor", qRgb(15, 135, 240), qRgb(64, 160, 255)},
};

} // namespace

QPalette ClassicColors::currentPalette()
{
    return QGuiApplication::palette();
}

QColor ClassicColors::named(const QString& name, const QPalette& palette)
{
    const bool dark = Appearance::isDark(palette);
    for (const NamedColor& color : Colors)
        if (name == QLatin1String(color.name))
            return QColor(dark ? color.dark : color.light);
    return {};
}

QColor ClassicColors::mainColor(const QPalette& palette)
{
    return named(u"mainColor"_s, palette);
}

QColor ClassicColors::popoverColor(const QPalette& palette)
{
    return named(u"popoverBackgroundColor"_s, palette);
}

QColor ClassicColors::popoverButton(const QPalette& palette)
{
    return named(u"popoverButton"_s, palette);
}

QColor ClassicColors::accentColor(const QPalette& palette)
{
    return named(u"accentColor"_s, palette);
}
