#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

/// The named colours of the classic windows, each with a light and a dark value, resolved
/// against a palette (the application's when none is given).
class ClassicColors final
{
public:
    /// Text of heading fields.
    static QColor mainColor(const QPalette& palette = currentPalette());
    /// The backdrop of pop-up views; named "popoverBackgroundColor".
    static QColor popoverColor(const QPalette& palette = currentPalette());
    /// Titles of the pop-up image button and the image check boxes.
    static QColor popoverButton(const QPalette& palette = currentPalette());
    static QColor accentColor(const QPalette& palette = currentPalette());

    /// A colour by its name ("mainColor", "popoverBackgroundColor", "popoverButton",
    /// "accentColor"); an invalid colour for any other name.
    static QColor named(const QString& name, const QPalette& palette = currentPalette());

    static QPalette currentPalette();

    ClassicColors() = delete;
};
