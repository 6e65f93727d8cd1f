/*
 * Runs one animation between 0 and 1, storing each step before the callback runs so that a repaint
 * reads the new value.
 */
#include "HoverProgress.h"

#include "KitPainting.h"
#include "SheetAnimation.h"

#include <QVariantAnimation>

HoverProgress::HoverProgress(QObject* owner, std::function<void(qreal progress)> stepped)
    : m_animation(new QVariantAnimation(owner))
{
    m_animation->setDuration(Duration);
    m_animation->setEasingCurve(KitPainting::easeInOut());
    // The lambda holds this, so the object must stay where it was built.
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, m_animation,
                     [this, stepped = std::move(stepped)](const QVariant& value) {
                         m_value = value.toReal();
                         if (stepped)
                             stepped(m_value);
                     });
}

HoverProgress::~HoverProgress()
{
    // The owner's members go before its children: the animation must not step into them.
    delete m_animation;
}

bool HoverProgress::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return false;
    m_hovered = hovered;
    // Passing the current value as the start makes a pointer leaving at 0.6 ease from 0.6 to 0.
    animateFromTo(m_animation, m_value, hovered ? 1.0 : 0.0);
    return true;
}
