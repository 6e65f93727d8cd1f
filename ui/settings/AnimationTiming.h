#pragma once

#include "ui/kit/KitPainting.h"

#include <QEasingCurve>

#include <chrono>

/// The curve and length of one explicit animation of the tutorial's drawings, kept as a
/// value so that what a step asked for can be compared.
struct AnimationTiming
{
    enum class Curve
    {
        easeInOut,
        easeOut
    };

    Curve curve = Curve::easeInOut;
    std::chrono::milliseconds duration{0};

    bool operator==(const AnimationTiming&) const = default;

    QEasingCurve easingCurve() const
    {
        return curve == Curve::easeOut ? KitPainting::easeOut() : KitPainting::easeInOut();
    }

    static AnimationTiming easeInOut(std::chrono::milliseconds duration)
    {
        return {Curve::easeInOut, duration};
    }
    static AnimationTiming easeOut(std::chrono::milliseconds duration) { return {Curve::easeOut, duration}; }
};
