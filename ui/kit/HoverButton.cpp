/*
 * Feeds pointer enter and leave into a HoverProgress whose steps repaint the button, and gives
 * subclasses the eased scale and the inset body to paint with.
 */
#include "HoverButton.h"

#include "KitPainting.h"

#include <QPainter>

HoverButton::HoverButton(QWidget* parent, qreal hoveredScale, int outset)
    : QAbstractButton(parent), m_hoveredScale(hoveredScale), m_outset(outset),
      m_hover(this, [this](qreal) { update(); })
{
    setAttribute(Qt::WA_Hover);
    // The action is read at click time, so it may be set or replaced after construction; an empty
    // one is skipped.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

qreal HoverButton::hoverValue(qreal resting, qreal hovered) const
{
    return m_hover.between(resting, hovered);
}

void HoverButton::applyHoverScale(QPainter& painter) const
{
    const QPointF centre = bodyRect().center();
    const qreal scale = currentScale();
    KitPainting::scaleAbout(painter, centre, scale);
}

QRectF HoverButton::bodyRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(outsetMargins()));
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void HoverButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

// The outset margin does not take clicks, though entering it already counts as hovering.
bool HoverButton::hitButton(const QPoint& pos) const
{
    return bodyRect().contains(pos);
}

void HoverButton::setHovered(bool hovered)
{
    if (m_hover.setHovered(hovered))
        Q_EMIT isHoveredChanged(hovered);
}
