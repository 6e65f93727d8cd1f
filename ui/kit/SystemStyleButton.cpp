/*
 * Paints a button from its style, control size and hover progress, without using the widget style.
 * The control size sets font, height and padding, which sizeHint combines and paintEvent relies on
 * for centring the label. Enter and leave events drive the hover progress, whose callback repaints
 * the button as it changes. Colours are resolved against the palette at each paint, so none are
 * stored resolved.
 */
#include "ui/kit/SystemStyleButton.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>
#include <QVariantAnimation>

SystemStyleButton::SystemStyleButton(const QString& title, Style style, ControlSize size,
                                     std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_size(size), m_hover(this, [this](qreal) { update(); })
{
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // An empty std::function would throw when called, so without an action nothing is connected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void SystemStyleButton::setSymbol(const QString& symbol)
{
    // The symbol replaces the title in the width calculation, so the layout must ask for the size
    // again. An empty name brings the title back.
    m_symbol = symbol;
    updateGeometry();
    update();
}

void SystemStyleButton::setForeground(const ColorToken& color)
{
    // Colour does not affect the size, so a repaint is enough.
    m_foreground = color;
    update();
}

int SystemStyleButton::fontPixelSize() const
{
    switch (m_size) {
    case ControlSize::regular:
        return 13;
    case ControlSize::small:
        return 11;
    case ControlSize::mini:
        return 9;
    case ControlSize::large:
        return 13;
    }
    return 13;
}

int SystemStyleButton::controlHeight() const
{
    switch (m_size) {
    case ControlSize::regular:
        return 24;
    case ControlSize::small:
        return 20;
    case ControlSize::mini:
        return 16;
    case ControlSize::large:
        return 30;
    }
    return 24;
}

int SystemStyleButton::horizontalPadding() const
{
    // Without a body there is no edge to keep away from, so the control size does not matter here.
    if (m_style == Style::borderless)
        return 2;
    switch (m_size) {
    case ControlSize::large:
        return 16;
    case ControlSize::regular:
        return 12;
    case ControlSize::small:
        return 8;
    case ControlSize::mini:
        return 6;
    }
    return 12;
}

int SystemStyleButton::symbolSize() const
{
    return fontPixelSize() + 3;
}

QSize SystemStyleButton::sizeHint() const
{
    // A small bordered button with a symbol is 14 + 2 * 8 = 30 wide and 20 high, however long its
    // title is.
    const int labelWidth = m_symbol.isEmpty()
                               ? QFontMetrics(SystemFont::font(fontPixelSize())).horizontalAdvance(text())
                               : symbolSize();
    return QSize(labelWidth + 2 * horizontalPadding(), controlHeight());
}

QColor SystemStyleButton::labelColor() const
{
    const QPalette& pal = palette();
    // An explicit foreground wins over the style's colour, even on the accent fill.
    if (m_foreground)
        return m_foreground->resolve(pal);
    if (m_style == Style::borderedProminent)
        return SystemColors::white();
    return Tokens::Colors::primaryText().resolve(pal);
}

void SystemStyleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(DisabledOpacity);
    const QPalette& pal = palette();
    // Inset by half a pixel so that the one-pixel border lies within the widget instead of being
    // cut at its edge.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = KitPainting::roundedRect(body, CornerRadius);
    const QColor label = labelColor();

    if (m_style == Style::borderedProminent) {
        // Pressing takes precedence over hovering. The hover factor grows from 100, which leaves
        // the colour unchanged, to 108 at full hover; halfway it is 104.
        QColor fill = Tokens::Colors::systemAccent().resolve(pal);
        if (isDown())
            fill = fill.darker(115);
        else if (m_hover.value() > 0)
            fill = fill.lighter(100 + int(8 * m_hover.value()));
        painter.fillPath(outline, fill);
    } else if (m_style == Style::bordered) {
        painter.fillPath(outline, SystemColors::resolve(SystemColors::Role::Control, pal));
        QColor overlay = Tokens::Colors::primaryText().resolve(pal);
        // The overlay is fully transparent at rest, reaches 0.06 at full hover and jumps to 0.12
        // while pressed.
        overlay.setAlphaF(isDown() ? 0.12 : 0.06 * m_hover.value());
        painter.fillPath(outline, overlay);
        painter.setPen(QPen(Tokens::Colors::separator().resolve(pal), 1));
        painter.drawPath(outline);
    } else if (isDown()) {
        // With no body to darken, the label itself fades. Multiplying keeps any opacity set
        // earlier, since setOpacity replaces the value.
        painter.setOpacity(painter.opacity() * 0.6);
    }
    if (hasFocus() && m_style != Style::borderless) {
        QColor ring = Tokens::Colors::systemAccent().resolve(pal);
        ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, 2));
        // The line runs 1.5 pixels inside the widget and is 2 wide, so it covers 0.5 to 2.5 and is
        // not clipped. The radius shrinks by the same 1 as the path to keep the corners parallel.
        painter.drawPath(KitPainting::roundedRect(body.adjusted(1, 1, -1, -1), CornerRadius - 1));
    }

    if (!m_symbol.isEmpty()) {
        const int side = symbolSize();
        const QPointF topLeft = QRectF(rect()).center() - QPointF(side / 2.0, side / 2.0);
        // The pixmap is rendered in the label colour and for the screen's pixel ratio, so it stays
        // sharp on dense displays.
        painter.drawPixmap(topLeft, Symbols::pixmap(m_symbol, side, label, devicePixelRatioF()));
        return;
    }
    painter.setFont(SystemFont::font(fontPixelSize()));
    painter.setPen(label);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void SystemStyleButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover.setHovered(true);
}

void SystemStyleButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover.setHovered(false);
}
