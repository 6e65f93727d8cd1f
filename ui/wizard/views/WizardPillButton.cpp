/*
 * Draws a compact pill button with a symbol and a title, and swaps the symbol for a spinner while
 * busy. symbolRect() is the shared geometry: the painted symbol, the spinner's position and the
 * title's left edge all derive from it. setBusy() only toggles the spinner and repaints, and
 * paintEvent() then leaves the symbol out. The symbol's space stays reserved, so the title does
 * not move.
 */
#include "WizardPillButton.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>

namespace {
constexpr int TitleSize = 10;
constexpr qreal DisabledOpacity = 0.5;
} // namespace

// The spinner's size is read from m_look, not from the moved-from parameter; this relies on m_look
// being declared before m_spinner.
WizardPillButton::WizardPillButton(const QString& title, Look look, QWidget* parent)
    : QAbstractButton(parent), m_look(std::move(look)),
      m_spinner(new ActivitySpinner(m_look.symbolSize, this))
{
    setText(title);
    setFont(SystemFont::font(TitleSize, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinner->hide();
}

void WizardPillButton::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    update();
}

QSize WizardPillButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int contentHeight = qMax(metrics.height(), m_look.symbolSize);
    // With 8 of padding on each side, a symbol of 12 and a title 40 wide, this gives 8 + 12 + 4 +
    // 40 + 8 = 72.
    const int width = m_look.padding.left() + m_look.symbolSize + Spacing +
                      metrics.horizontalAdvance(text()) + m_look.padding.right();
    // A positive fixed height replaces the vertical padding as well as the content's height.
    const int height =
        m_look.height > 0 ? m_look.height : m_look.padding.top() + contentHeight + m_look.padding.bottom();
    return {width, height};
}

QRect WizardPillButton::symbolRect() const
{
    return QRect(m_look.padding.left(), (height() - m_look.symbolSize) / 2, m_look.symbolSize,
                 m_look.symbolSize);
}

void WizardPillButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The spinner is a child outside any layout, and its place depends on the button's height, so
    // each resize has to move it.
    m_spinner->move(symbolRect().topLeft());
}

void WizardPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : DisabledOpacity);
    const QPalette& pal = palette();
    const QPainterPath pill = KitPainting::roundedRect(QRectF(rect()), CornerRadius);
    painter.fillPath(pill,
                     m_look.fill ? m_look.fill->resolve(pal) : KitPainting::material(pal, MaterialOpacity));

    const QColor content = m_look.content.resolve(pal);
    m_spinner->setColor(content);
    if (!m_busy)
        painter.drawPixmap(symbolRect().topLeft(),
                           Symbols::pixmap(m_look.symbol, m_look.symbolSize, content, devicePixelRatioF()));
    painter.setPen(content);
    painter.setFont(font());
    // QRect::right() is the last pixel inside the rectangle, hence the 1: a symbol 12 wide at 8
    // has right() 19, and the title starts at 24.
    const int left = symbolRect().right() + 1 + Spacing;
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
