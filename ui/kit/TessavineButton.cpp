/*
 * Draws a text button whose colours depend on its style and whose layering depends on the platform
 * look. The classic look paints shadow, fill, border and text as one scaled group; the modern look
 * scales only fill and text, then lays a translucent material and the border over them at full
 * size. The hover progress inherited from HoverButton drives scale and opacities in both.
 */
#include "TessavineButton.h"

#include "DesignTokens.h"
#include "KitPainting.h"

#include "platform/gui/Appearance.h"

#include <QPainter>

TessavineButton::Colors TessavineButton::colors(Style style, const QPalette& palette)
{
    const QColor clear = SystemColors::clear();
    switch (style) {
    case Style::primary:
        return {Tokens::Colors::onFillText().resolve(palette), Tokens::Colors::brightBlue().resolve(palette),
                clear};
    case Style::secondary:
        return {Tokens::Colors::primaryText().resolve(palette),
                Tokens::Colors::cardBackground().resolve(palette), clear};
    case Style::bordered:
        return {Tokens::Colors::brightBlue().resolve(palette), clear,
                Tokens::Colors::brightBlue().resolve(palette)};
    case Style::destructive:
        return {Tokens::Colors::onFillText().resolve(palette), Tokens::Colors::errorRed().resolve(palette),
                clear};
    }
    // Reached only for a value outside the enum; the colours returned are then invalid.
    return {};
}

TessavineButton::TessavineButton(const QString& title, Style style, std::function<void()> action,
                                 QWidget* parent)
    : HoverButton(parent), m_style(style)
{
    setText(title);
    setAction(std::move(action));
    setFont(Tokens::Fonts::bodyMediumFont().font());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TessavineButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize body(metrics.horizontalAdvance(text()) + 2 * HorizontalPadding,
                     metrics.height() + 2 * VerticalPadding);
    // The widget is larger than the visible button by these margins; paintEvent draws inside
    // bodyRect, not the whole rect. Text 17 high gives a body of 17 + 2 * 12 = 41 before they are
    // added.
    return body.grownBy(outsetMargins());
}

void TessavineButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors c = colors(m_style, palette());
    const bool modern = Appearance::usesModernControlLook();
    const QRectF body = bodyRect();
    const QPainterPath outline = KitPainting::roundedRect(body, CornerRadius);

    // A disabled button is dimmed as the platform dims its controls.
    painter.setOpacity(isEnabled() ? 1.0 : DisabledOpacity);
    // Saved after the dimming is set, so restoring removes the hover scale and opacity but leaves
    // a disabled button dimmed for the modern layers.
    painter.save();
    if (!modern)
        painter.setOpacity(painter.opacity() * hoverValue(1.0, ClassicHoveredOpacity));
    applyHoverScale(painter);
    // A bordered button has a clear fill, through which the shadow would show, so it gets none.
    // For the others the fill drawn next covers the shadow's inside.
    if (!modern && c.fill.alpha() > 0)
        KitPainting::drawShadow(painter, outline, Tokens::Shadows::mediumShadow(), palette());
    painter.fillPath(outline, c.fill);
    if (!modern) {
        // The classic look clips after stroking: only the inner half of the line shows.
        painter.save();
        // The one-wide line is centred on the edge, so 0.5 of it remains. The clip is dropped
        // again before the text is drawn.
        painter.setClipPath(outline);
        painter.strokePath(outline, QPen(c.border, 1));
        painter.restore();
    }
    painter.setPen(c.text);
    painter.setFont(font());
    painter.drawText(body, Qt::AlignCenter, text());
    painter.restore();

    if (modern) {
        // Material and outline keep the unscaled size.
        painter.fillPath(outline, KitPainting::material(palette(), hoverValue(ModernMaterialOpacity,
                                                                              ModernHoveredMaterialOpacity)));
        // Here the path is inset by half the line width instead, which keeps the whole line
        // visible inside the body. Styles with a clear border draw nothing visible.
        painter.strokePath(KitPainting::roundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius),
                           QPen(c.border, 1));
    }
}
