#pragma once

#include <QFont>
#include <QPalette>
#include <QRectF>
#include <QString>

class QPainter;

/// One row of the drawn context menu: a symbol, a title and, for a row that opens a
/// submenu, a chevron. A value that the menu draws.
struct ContextMenuItem
{
    static constexpr qreal FontSize = 9;
    static constexpr qreal ChevronSize = 6;
    static constexpr qreal SymbolColumn = 10;
    static constexpr qreal Spacing = 4;
    static constexpr qreal VerticalPadding = 2;
    static constexpr qreal MenuPadding = 8;
    static constexpr qreal SubmenuPadding = 6;
    static constexpr qreal SubmenuWidth = 90;
    static constexpr qreal CornerRadius = 2;

    QString title;
    QString systemIcon;
    bool hasSubmenu = false;
    bool isHighlighted = false;
    bool isSubmenuItem = false;

    bool operator==(const ContextMenuItem&) const = default;

    static QFont font();
    /// The height of every row.
    static qreal height();

    /// Draws the row into rect; highlight is its highlighted look, 0 to 1 as animated.
    void paint(QPainter& painter, const QRectF& rect, const QPalette& palette, qreal highlight) const;
};
