/*
 * Measures and paints a wide button in the colours and shape that a subclass returns from look(),
 * which is asked again at each paint. Sizes are worked out for the body and then grown by
 * outsetMargins(). Painting has two stages: shadow, fill and content under the hover scale, then
 * the overlay and any fixed outline without it.
 */
#include "WideButton.h"

#include "DesignTokens.h"
#include "KitPainting.h"

#include "platform/gui/Appearance.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>

WideButton::WideButton(const QString& title, const QString& symbol, std::function<void()> action,
                       QWidget* parent)
    : HoverButton(parent), m_symbol(symbol)
{
    setText(title);
    setAction(std::move(action));
    setFont(SystemFont::font(ContentPixelSize, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The limit applies to the body, so the outset on both sides is added to it.
    setMaximumWidth(MaximumBodyWidth + 2 * Outset);
}

QSize WideButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A title 100 wide with a symbol needs 100 + 32 + 13 + 8 = 153; the result is capped at 280
    // below.
    int width = metrics.horizontalAdvance(text()) + 2 * HorizontalPadding;
    if (!m_symbol.isEmpty())
        width += ContentPixelSize + Spacing;
    const int height = std::max(metrics.height(), ContentPixelSize) + 2 * VerticalPadding;
    return QSize(std::min(width, MaximumBodyWidth), height).grownBy(outsetMargins());
}

QSize WideButton::minimumSizeHint() const
{
    // sizeHint() already includes the outset, so it is taken off before grownBy() adds it again.
    // The width covers the padding alone, since paintEvent() can elide the title.
    return QSize(2 * HorizontalPadding, sizeHint().height() - 2 * Outset).grownBy(outsetMargins());
}

void WideButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const WideButtonLook l = look();
    const QRectF body = bodyRect();
    const QPainterPath outline = KitPainting::roundedRect(body, l.cornerRadius);

    // The save and restore pair confines the hover scale to what is drawn between them.
    painter.save();
    applyHoverScale(painter);
    if (l.hasShadow)
        KitPainting::drawShadow(painter, outline, Tokens::Shadows::smallShadow(), palette());
    painter.fillPath(outline, l.fill);
    if (l.borderScales && l.borderWidth > 0)
        painter.strokePath(outline, QPen(l.border, l.borderWidth));

    // Content at the leading edge: symbol, then title, then space.
    const QRectF content =
        body.adjusted(HorizontalPadding, VerticalPadding, -HorizontalPadding, -VerticalPadding);
    qreal x = content.left();
    if (!m_symbol.isEmpty()) {
        const QPixmap symbolPixmap =
            Symbols::pixmap(m_symbol, ContentPixelSize, l.content, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, content.center().y() - ContentPixelSize / 2.0), symbolPixmap);
        x += ContentPixelSize + Spacing;
    }
    painter.setPen(l.content);
    painter.setFont(font());
    // The title gets what the symbol leaves: in a body 280 wide the content is 248, less 13 + 8,
    // so 227.
    const QRectF titleRect(x, content.top(), content.right() - x, content.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(titleRect.width())));
    painter.restore();

    // The modern overlays keep the unscaled size.
    if (l.materialOpacity)
        painter.fillPath(outline, KitPainting::material(palette(), hoverValue(l.materialOpacity->first,
                                                                              l.materialOpacity->second)));
    // The opposite test to the one above, so an outline is stroked once, either scaled or not.
    if (!l.borderScales && l.borderWidth > 0)
        painter.strokePath(outline, QPen(l.border, l.borderWidth));
}
