/*
 * Tells light from dark by comparing palette colours, builds a full palette for either scheme, and
 * picks the control look from a version number. The scheme is not stored here: currentScheme()
 * reads the application's palette at each call, so installing a palette from standardPalette() is
 * what changes its answer. The version is the only state, written by setDesignVersionOverride()
 * and read through designVersion().
 */
#include "Appearance.h"

#include <QGuiApplication>

namespace {

QVersionNumber& designVersionOverride()
{
    static QVersionNumber version;
    return version;
}

} // namespace

Appearance::Scheme Appearance::scheme(const QPalette& palette)
{
    // Alpha plays no part in lightness, and a tie counts as light. In the standard dark palette,
    // text at 1.0 over a window at about 0.2 gives Dark.
    return palette.color(QPalette::WindowText).lightnessF() > palette.color(QPalette::Window).lightnessF()
               ? Scheme::Dark
               : Scheme::Light;
}

Appearance::Scheme Appearance::currentScheme()
{
    return scheme(QGuiApplication::palette());
}

QPalette Appearance::standardPalette(Scheme scheme)
{
    const bool dark = scheme == Scheme::Dark;
    const QColor window = dark ? QColor(50, 50, 50) : QColor(236, 236, 236);
    const QColor text = dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
    const QColor base = dark ? QColor(30, 30, 30) : QColor(255, 255, 255);
    const QColor button = dark ? QColor(70, 70, 70) : QColor(255, 255, 255);
    const QColor accent = dark ? QColor(10, 132, 255) : QColor(0, 122, 255);

    QPalette palette(button, window);
    // Without a group argument, setColor() sets the role for the active, inactive and disabled
    // groups alike.
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, dark ? QColor(40, 40, 40) : QColor(245, 245, 245));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::PlaceholderText, dark ? QColor(255, 255, 255, 63) : QColor(0, 0, 0, 63));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, dark ? QColor(90, 90, 90) : QColor(255, 255, 255));
    palette.setColor(QPalette::Midlight, dark ? QColor(70, 70, 70) : QColor(220, 220, 220));
    palette.setColor(QPalette::Mid, dark ? QColor(60, 60, 60) : QColor(190, 190, 190));
    palette.setColor(QPalette::Dark, dark ? QColor(20, 20, 20) : QColor(150, 150, 150));
    palette.setColor(QPalette::Shadow, Qt::black);
    const QColor disabledText = dark ? QColor(255, 255, 255, 63) : QColor(0, 0, 0, 63);
    // Has to follow the calls above, which would otherwise overwrite the disabled group; here the
    // text's alpha drops from 217 to 63.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

QVersionNumber Appearance::designVersion()
{
    return designVersionOverride();
}

void Appearance::setDesignVersionOverride(const QVersionNumber& version)
{
    designVersionOverride() = version;
}

// An empty version compares below 26, so the answer is false until an override is set; 25.9 also
// gives false, 26.1 true.
bool Appearance::usesModernControlLook()
{
    // "26" and "26.0" name the same version.
    return designVersion().normalized() >= QVersionNumber(26);
}
