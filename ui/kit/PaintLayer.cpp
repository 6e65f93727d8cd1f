/*
 * Stores the set colour and the latest animation for each key, and emits changed() when either
 * moves the look. A sublayer becomes a child object, but its own changed() is not passed on by its
 * parent.
 */
#include "PaintLayer.h"

#include <QVariantAnimation>

PaintLayer::PaintLayer(QObject* parent) : QObject(parent) {}

void PaintLayer::addSublayer(PaintLayer* layer)
{
    layer->setParent(this);
    m_sublayers.append(layer);
    Q_EMIT changed();
}

void PaintLayer::setColor(const QString& key, const QColor& color)
{
    m_colors.insert(key, color);
    Q_EMIT changed();
}

QColor PaintLayer::presentationColor(const QString& key) const
{
    // A finished animation stays in the map and reports its end colour.
    if (const QVariantAnimation* running = m_animations.value(key))
        return running->currentValue().value<QColor>();
    return m_colors.value(key);
}

void PaintLayer::animateColor(const QString& key, const QColor& color, int durationMs)
{
    const auto it = m_colors.constFind(key);
    if (it != m_colors.cend() && *it == color)
        return;
    // An unset colour animates from clear, as a layer without a colour shows nothing.
    const QColor from = it != m_colors.cend() ? *it : QColor(Qt::transparent);
    // Taken out of the map before deletion, so no dangling pointer stays under the key.
    delete m_animations.take(key);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(color);
    animation->setDuration(std::max(0, durationMs));
    connect(animation, &QVariantAnimation::valueChanged, this, &PaintLayer::changed);
    m_animations.insert(key, animation);
    // Stored before the animation runs, so color() gives the target at once while
    // presentationColor() is still on its way.
    m_colors.insert(key, color);
    animation->start();
    Q_EMIT changed();
}

void PaintLayer::removeAllAnimations()
{
    qDeleteAll(m_animations);
    m_animations.clear();
    Q_EMIT changed();
}
