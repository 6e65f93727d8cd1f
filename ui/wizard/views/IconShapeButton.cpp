/*
 * Paints one tile of the shape picker and decides its colours. The host pushes the selection and
 * icon colour in through setSelection, which asks for a repaint only when something changed. Each
 * paint passes those facts, the hover state and the current palette to lookFor, so no resolved
 * colour is stored and a palette change shows at the next paint. Clicks go to the action given at
 * construction.
 */
#include "IconShapeButton.h"

#include "IconImageRoutines.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"

#include <QPainter>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal HoverFillOpacity = 0.1;
constexpr qreal RestingBorderOpacity = 0.1;
constexpr qreal SelectedBorderWidth = 1.5;
constexpr qreal RestingBorderWidth = 0.5;
constexpr qreal FocusBorderWidth = 2;
// The "ultra-thin material" behind an unselected tile.
constexpr qreal MaterialOpacity = 0.35;

} // namespace

IconShapeButton::IconShapeButton(IconShape shape, bool isSelected, std::optional<QColor> color,
                                 std::function<void()> action, QWidget* parent)
    // The tile leaves the room for its growth itself (Outset): the whole widget is pressable.
    : HoverButton(parent, HoveredScale, 0), m_shape(shape), m_isSelected(isSelected), m_color(color)
{
    setAction(std::move(action));
    setObjectName(u"shapeButton-"_s + shape.rawValue());
    setToolTip(shape.displayName());
    setAccessibleName(shape.displayName());
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click, so the focus border shows only for the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconShapeButton::setSelection(bool isSelected, std::optional<QColor> color)
{
    if (m_isSelected == isSelected && m_color == color)
        return;
    m_isSelected = isSelected;
    m_color = color;
    update();
}

IconShapeButton::Look IconShapeButton::lookFor(bool isSelected, bool isHovered, std::optional<QColor> color,
                                               const QPalette& palette)
{
    const QColor accent = SystemColors::resolve(SystemColors::Role::Accent, palette);
    // Without an icon colour the tile falls back to the system accent.
    const QColor tint = color.value_or(accent);
    Look look;
    if (isSelected) {
        // Takes the icon colour itself, not the tint, so a tile filled with the fallback accent
        // gets a white symbol.
        look.symbol = IconImageRoutines::contrastingColor(color);
        look.fill = tint;
        look.border = tint;
        look.borderWidth = SelectedBorderWidth;
        // Returning here means hovering does not alter the colours of a selected tile.
        return look;
    }
    look.symbol = isHovered ? accent : SystemColors::resolve(SystemColors::Role::SecondaryLabel, palette);
    look.fill = isHovered ? SystemColors::withOpacity(tint, HoverFillOpacity)
                          : KitPainting::material(palette, MaterialOpacity);
    look.border = Tokens::Colors::primaryText().withOpacity(RestingBorderOpacity).resolve(palette);
    look.borderWidth = RestingBorderWidth;
    return look;
}

QSize IconShapeButton::sizeHint() const
{
    // The tile of 32 grows to 32 * 1.05 = 33.6 when hovered, which fits the 34 this gives.
    return {Side + 2 * Outset, Side + 2 * Outset};
}

void IconShapeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // The scale is set before anything is drawn, so tile, border and symbol grow together about
    // the centre.
    KitPainting::scaleAbout(painter, centre, currentScale());

    const Look look = lookFor(m_isSelected, isHovered(), m_color, palette());
    QRectF tile(0, 0, Side, Side);
    tile.moveCenter(centre);
    const QPainterPath shape = KitPainting::roundedRect(tile, CornerRadius);
    painter.fillPath(shape, look.fill);
    // A keyboard focus shows as an accent border.
    const QColor border =
        hasFocus() ? SystemColors::resolve(SystemColors::Role::Accent, palette()) : look.border;
    const qreal borderWidth = hasFocus() ? FocusBorderWidth : look.borderWidth;
    // A stroke is centred on its path. Moving the path in by half the width, 0.75 for a border of
    // 1.5, keeps the border's outer edge on the tile's edge.
    const qreal inset = borderWidth / 2;
    painter.strokePath(KitPainting::roundedRect(tile.adjusted(inset, inset, -inset, -inset), CornerRadius),
                       QPen(border, borderWidth));

    QRectF symbol(0, 0, SymbolSize, SymbolSize);
    symbol.moveCenter(centre);
    painter.drawPixmap(symbol.topLeft(),
                       Symbols::pixmap(m_shape.symbolName(), SymbolSize, look.symbol, devicePixelRatioF()));
}
