#pragma once

#include <QVariant>
#include <QVariantAnimation>

/// Runs the animation from where the animated value stands now to a new end, so that a
/// change of mind midway turns back smoothly instead of jumping.
inline void animateFromTo(QVariantAnimation* animation, const QVariant& from, const QVariant& to)
{
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}
