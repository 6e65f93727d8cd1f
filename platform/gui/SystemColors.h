#pragma once

#include <QColor>
#include <QPalette>

/// The platform's named colours. Semantic ones follow the appearance of the palette they
/// are resolved against; fixed ones look the same in every appearance.
class SystemColors final
{
public:
    enum class Role
    {
        Label,             // primary text
        SecondaryLabel,    // secondary text
        TertiaryLabel,     // disabled text, placeholders
        QuaternaryLabel,   // faintest text; fills of inactive marks
        ControlBackground, // background of lists and text fields
        WindowBackground,
        Separator,
        Control, // face of a control
        Accent,
        ControlAccent, // the accent the user chose for controls
        Green,
        Red,
        Orange,
        Blue,
        // The named accent colours, one light and one dark value each.
        Indigo,
        Brown,
        Purple,
        Pink,
        Yellow,
        Cyan,
        Mint,
        Teal,
        Gray,
    };

    static QColor resolve(Role role, const QPalette& palette);

    static QColor black() { return QColor::fromRgbF(0, 0, 0); }
    static QColor white() { return QColor::fromRgbF(1, 1, 1); }
    static QColor gray() { return QColor::fromRgbF(0.5, 0.5, 0.5); }
    static QColor darkGray() { return QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3); }
    static QColor red() { return QColor::fromRgbF(1, 0, 0); }
    static QColor clear() { return QColor::fromRgbF(0, 0, 0, 0); }

    /// The colour with its alpha multiplied by opacity.
    static QColor withOpacity(QColor color, qreal opacity);

    SystemColors() = delete;
};
