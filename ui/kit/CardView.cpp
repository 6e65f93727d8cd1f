/*
 * Paints a card behind an inner widget that holds the content. Background and shadow come from
 * paintEvent(), while the rounded cut of the content is a mask on m_clip, renewed whenever that
 * widget is resized.
 */
#include "CardView.h"

#include "DesignTokens.h"
#include "KitPainting.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

CardView::CardView(QWidget* content, QWidget* parent)
    : QWidget(parent), m_clip(new QWidget(this)), m_content(content)
{
    auto* outer = new QVBoxLayout(this);
    // These margins must match cardRect(), or the mask and the painted background drift apart.
    // Content of 100 by 40 gets a card of 132 by 72 in a widget of 140 by 80.
    outer->setContentsMargins(Outset, Outset, Outset, Outset);
    outer->addWidget(m_clip);
    auto* inner = new QVBoxLayout(m_clip);
    inner->setContentsMargins(Padding, Padding, Padding, Padding);
    inner->addWidget(content);
    m_clip->installEventFilter(this);
}

QRectF CardView::cardRect() const
{
    return QRectF(rect()).adjusted(Outset, Outset, -Outset, -Outset);
}

void CardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = KitPainting::roundedRect(cardRect(), CornerRadius);
    KitPainting::drawShadow(painter, outline, Tokens::Shadows::smallShadow(), palette());
    painter.fillPath(outline, Tokens::Colors::cardBackground().resolve(palette()));
}

bool CardView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_clip && event->type() == QEvent::Resize) {
        // Children cannot be clipped by painting; a mask in the card's shape cuts them off.
        const QPainterPath outline = KitPainting::roundedRect(QRectF(m_clip->rect()), CornerRadius);
        m_clip->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    return QWidget::eventFilter(watched, event);
}

CardView* cardStyle(QWidget* content)
{
    // The card has no parent yet, so the caller owns it until a layout or parent takes it.
    return new CardView(content);
}
