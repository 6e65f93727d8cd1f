#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

/// System symbols by their names ("plus", "star", "square.and.arrow.down", …). One table
/// maps each name to an icon of the freedesktop theme, with a drawing of our own where the
/// theme has none. Symbols are monochrome: they are drawn in the colour the caller gives.
class Symbols final
{
public:
    /// True for a name in the table.
    static bool isKnown(const QString& symbol);
    /// The freedesktop icon name of a symbol; empty for an unknown one and for one that the
    /// theme has no counterpart of.
    static QString themeIconName(const QString& symbol);
    /// The symbol's own drawing, a resource path; empty for an unknown one.
    static QString fallbackPath(const QString& symbol);

    /// The symbol as a square pixmap of side `size` (logical pixels) in one colour; a
    /// transparent pixmap for an unknown name.
    static QPixmap pixmap(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio = 1.0);

    Symbols() = delete;
};
