/*
 * Measures and paints a category chip from one geometry calculation, so the size hint and the
 * drawn content cannot drift apart. The count decides whether a badge takes part in that geometry,
 * while the selection only swaps colours. Both fonts come from the same helpers for measuring and
 * for drawing, and both places must keep using them. A click is forwarded to the action given at
 * construction.
 */
#include "ui/suggestions/CategoryChip.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QFont titleFont()
{
    return SystemFont::font(12, QFont::Medium);
}

QFont badgeFont()
{
    return SystemFont::font(10, QFont::Medium);
}

constexpr qreal BadgeHorizontalPadding = 4;
constexpr qreal BadgeVerticalPadding = 1;
constexpr qreal OutlineWidth = 0.5;

} // namespace

CategoryChip::CategoryChip(AppCategory category, bool isSelected, int count, std::function<void()> action,
                           QWidget* parent)
    : QAbstractButton(parent), m_category(category), m_isSelected(isSelected), m_count(count)
{
    setObjectName(u"CategoryChip_"_s + category.rawValue());
    setText(category.title());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The action moves into the connection, which keeps it for the life of the chip; an empty
    // function makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QString CategoryChip::badgeText() const
{
    // Zero and negative counts give an empty text, which makes geometry() leave the badge
    // rectangle empty and paintEvent() skip it.
    return m_count >= 1 ? QString::number(m_count) : QString();
}

void CategoryChip::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

void CategoryChip::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    // A new count can change the width: going from 0 to 1 adds the badge, and from 9 to 10 a
    // digit. The layout must therefore ask for the size again, which a change of selection does
    // not need.
    updateGeometry();
    update();
}

CategoryChip::Colors CategoryChip::colors(const QPalette& palette) const
{
    const QColor categoryColor = SystemColors::resolve(m_category.color(), palette);
    const QColor white = SystemColors::white();
    // The selected chip has white content on the category colour, and its outline takes the fill
    // colour so that no separate border shows.
    if (m_isSelected)
        return {white,
                white,
                SystemColors::withOpacity(white, 0.8),
                SystemColors::withOpacity(white, 0.2),
                categoryColor,
                categoryColor};
    const QColor separator = Tokens::Colors::separator().resolve(palette);
    return {categoryColor,
            Tokens::Colors::primaryText().resolve(palette),
            Tokens::Colors::secondaryText().resolve(palette),
            SystemColors::withOpacity(separator, 0.5),
            Tokens::Colors::cardBackground().resolve(palette),
            separator};
}

CategoryChip::Geometry CategoryChip::geometry() const
{
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF badgeMetrics(badgeFont());
    const qreal badgeHeight = badgeMetrics.height() + 2 * BadgeVerticalPadding;
    // The badge height counts even when no badge is drawn, so a chip keeps its height when its
    // count drops to 0.
    const qreal contentHeight = std::max({qreal(SymbolSize), titleMetrics.height(), badgeHeight});
    const qreal midY = VerticalPadding + contentHeight / 2;

    Geometry g;
    qreal x = HorizontalPadding;
    g.symbol = QRectF(x, midY - SymbolSize / 2.0, SymbolSize, SymbolSize);
    x += SymbolSize + Spacing;
    const qreal titleWidth = titleMetrics.horizontalAdvance(text());
    g.title = QRectF(x, midY - titleMetrics.height() / 2, titleWidth, titleMetrics.height());
    x += titleWidth;
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        x += Spacing;
        const qreal badgeWidth = badgeMetrics.horizontalAdvance(badge) + 2 * BadgeHorizontalPadding;
        g.badge = QRectF(x, midY - badgeHeight / 2, badgeWidth, badgeHeight);
        x += badgeWidth;
    }
    // Without a badge the width is 12 + 11 + 8 + title + 12, so a title 50 wide gives 93. A badge
    // adds 8 before it, then its text plus 4 on both sides. Rounding up keeps fractional text
    // widths from being cut.
    g.size = QSize(qCeil(x + HorizontalPadding), qCeil(contentHeight + 2 * VerticalPadding));
    return g;
}

QSize CategoryChip::sizeHint() const
{
    return geometry().size;
}

void CategoryChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors c = colors(palette());
    const Geometry g = geometry();

    // A stroke is centred on its path, so the body is inset by half the pen width to keep the
    // whole outline inside the widget.
    const QRectF body =
        QRectF(rect()).adjusted(OutlineWidth / 2, OutlineWidth / 2, -OutlineWidth / 2, -OutlineWidth / 2);
    const QPainterPath outline = KitPainting::roundedRect(body, CornerRadius);
    painter.fillPath(outline, c.fill);
    painter.setPen(QPen(c.outline, OutlineWidth));
    painter.drawPath(outline);

    painter.drawPixmap(g.symbol.topLeft(),
                       Symbols::pixmap(m_category.icon(), SymbolSize, c.symbol, devicePixelRatioF()));
    painter.setFont(titleFont());
    painter.setPen(c.title);
    painter.drawText(g.title, Qt::AlignVCenter | Qt::AlignLeft, text());

    if (!g.badge.isEmpty()) {
        painter.fillPath(KitPainting::roundedRect(g.badge, BadgeCornerRadius), c.badgeFill);
        painter.setFont(badgeFont());
        painter.setPen(c.badgeText);
        painter.drawText(g.badge, Qt::AlignCenter, badgeText());
    }
    if (hasFocus()) {
        QColor ring = Tokens::Colors::systemAccent().resolve(palette());
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(KitPainting::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), CornerRadius));
    }
}
