/*
 * Measures and paints one menu entry without a widget: a symbol, a title and, for entries with a
 * submenu, a chevron. The caller supplies the rectangle, the palette and the strength of the
 * highlight.
 */
#include "ContextMenuItem.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

void paintSymbol(QPainter& painter, const QString& symbol, const QRectF& box, qreal size, const QColor& color)
{
    // The pixmap is requested at whole points, rounded up, and scaled into the exact box: a size
    // of 11.5 gives a 12-point pixmap drawn at 11.5.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = Symbols::pixmap(symbol, qCeil(size), color, dpr);
    const QRectF target(box.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

} // namespace

QFont ContextMenuItem::font()
{
    return SystemFont::font(FontSize);
}

qreal ContextMenuItem::height()
{
    // Uses the same font and vertical padding as paint(), so a rectangle of this height leaves
    // exactly one line for the title.
    return QFontMetricsF(font()).height() + 2 * VerticalPadding;
}

void ContextMenuItem::paint(QPainter& painter, const QRectF& rect, const QPalette& palette,
                            qreal highlight) const
{
    using Role = SystemColors::Role;
    if (highlight > 0) {
        painter.fillPath(KitPainting::roundedRect(rect, CornerRadius),
                         SystemColors::withOpacity(SystemColors::resolve(Role::Accent, palette), highlight));
    }
    const QColor white = SystemColors::white();
    // Text and symbols fade towards white together with the accent background: 0 leaves the normal
    // colours and 1 gives white.
    const QColor symbolColor =
        KitPainting::blend(SystemColors::resolve(Role::SecondaryLabel, palette), white, highlight);
    const QColor titleColor =
        KitPainting::blend(SystemColors::resolve(Role::Label, palette), white, highlight);

    const qreal padding = isSubmenuItem ? SubmenuPadding : MenuPadding;
    const QRectF content = rect.adjusted(padding, VerticalPadding, -padding, -VerticalPadding);
    const QRectF symbolBox(content.left(), content.top(), SymbolColumn, content.height());
    paintSymbol(painter, systemIcon, symbolBox, FontSize, symbolColor);

    // The title starts after the fixed symbol column, so titles line up whatever the width of
    // their symbols.
    const QRectF titleBox(symbolBox.right() + Spacing, content.top(),
                          content.right() - symbolBox.right() - Spacing, content.height());
    painter.setFont(font());
    painter.setPen(titleColor);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);

    if (hasSubmenu) {
        const QRectF chevronBox(content.right() - ChevronSize, content.top(), ChevronSize, content.height());
        paintSymbol(painter, u"chevron.right"_s, chevronBox, ChevronSize, symbolColor);
    }
}
