#pragma once

#include <QPalette>
#include <QVersionNumber>

/// Light or dark appearance, read from the palette (Qt 6.4 has no colour-scheme API), and
/// which generation of control looks the system calls for.
class Appearance final
{
public:
    enum class Scheme
    {
        Light,
        Dark
    };

    /// Dark when the palette's window text is lighter than its window.
    static Scheme scheme(const QPalette& palette);
    static bool isDark(const QPalette& palette) { return scheme(palette) == Scheme::Dark; }
    /// The application's current appearance.
    static Scheme currentScheme();

    /// A complete palette of the given appearance in the platform's colours; the
    /// application installs one to switch appearance.
    static QPalette standardPalette(Scheme scheme);

    /// The version of the desktop's design language that control looks are chosen by.
    /// Linux desktops have none of their own, so this is empty (0) unless set for tests.
    static QVersionNumber designVersion();
    /// Replaces designVersion(). For tests; an empty version restores the default.
    static void setDesignVersionOverride(const QVersionNumber& version);
    /// True when designVersion() is 26.0 or later: the controls take their modern look,
    /// else their classic one. Asked each time a control paints.
    static bool usesModernControlLook();

    Appearance() = delete;
};
