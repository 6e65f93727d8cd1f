#pragma once

#include <QtGlobal>

#include <functional>

class QObject;
class QVariantAnimation;

/// The kit's hover state: 0 resting, 1 under the pointer, eased in between over 0.15 s. A
/// change of mind midway turns back from where the value stands instead of jumping. Every
/// control that grows or tints under the pointer holds one and draws from its value.
class HoverProgress final
{
public:
    /// Duration of the easing, in milliseconds.
    static constexpr int Duration = 150;

    /// The animation is a child of owner; stepped runs after every step of it (usually the
    /// owner's update()).
    HoverProgress(QObject* owner, std::function<void(qreal progress)> stepped);
    ~HoverProgress();
    Q_DISABLE_COPY_MOVE(HoverProgress)

    bool isHovered() const { return m_hovered; }
    /// Starts easing towards the new state; false when the state was already that.
    bool setHovered(bool hovered);
    /// The eased progress now.
    qreal value() const { return m_value; }
    /// A value between its resting and hovered ends, following the progress (a scale, an
    /// opacity).
    qreal between(qreal resting, qreal hovered) const { return resting + (hovered - resting) * m_value; }
    QVariantAnimation* animation() const { return m_animation; }

private:
    QVariantAnimation* m_animation;
    qreal m_value = 0;
    bool m_hovered = false;
};
