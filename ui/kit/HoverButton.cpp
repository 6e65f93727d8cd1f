#include "HoverButton.h"

#include "KitPainting.h"

#include <QPainter>

HoverButton::HoverButton(QWidget* parent)
    : QAbstractButton(parent), m_hoverAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    m_hoverAnimation->setDuration(HoverAnimationDuration);
    m_hoverAnimation->setEasingCurve(KitPainting::easeInOut());
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverProgress = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

qreal HoverButton::hoverValue(qreal resting, qreal hovered) const
{
    return resting + (hovered - resting) * m_hoverProgress;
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

bool HoverButton::hitButton(const QPoint& pos) const
{
    return bodyRect().contains(pos);
}

void HoverButton::setHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverAnimation->start();
    Q_EMIT isHoveredChanged(hovered);
}
