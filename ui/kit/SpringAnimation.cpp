/*
 * Evaluates the closed-form motion of a damped spring and uses it in place of an easing curve.
 * SpringAnimation takes its duration from settlingTime, then turns each progress value back into
 * seconds for Spring::progress. Both spring values must be above zero, since the formulas divide
 * by them.
 */
#include "SpringAnimation.h"

#include <QtMath>

#include <cmath>

namespace {

constexpr qreal SettledFraction = 0.001;

} // namespace

qreal Spring::progress(qreal seconds) const
{
    if (seconds <= 0)
        return 0;
    const qreal omega = 2 * M_PI / response;
    const qreal zeta = dampingFraction;
    // Damping above 1 is treated as critical, because the square root below needs a value under 1.
    if (zeta >= 1) {
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    }
    const qreal dampedOmega = omega * std::sqrt(1 - zeta * zeta);
    const qreal decay = std::exp(-zeta * omega * seconds);
    return 1 - decay * (std::cos(dampedOmega * seconds) +
                        zeta * omega / dampedOmega * std::sin(dampedOmega * seconds));
}

std::chrono::milliseconds Spring::settlingTime() const
{
    const qreal omega = 2 * M_PI / response;
    const qreal zeta = std::min<qreal>(dampingFraction, 1);
    // The envelope of the oscillation; a critically damped spring's extra linear term is
    // covered by the added amplitude.
    const qreal amplitude = zeta < 1 ? 1 / std::sqrt(1 - zeta * zeta) : 8;
    // Solves for the time at which the envelope falls to SettledFraction. A response of 0.5 with
    // damping 1 gives ln(8000) / 12.57, about 0.7152 s, rounded up to 716 ms.
    const qreal seconds = std::log(amplitude / SettledFraction) / (zeta * omega);
    return std::chrono::milliseconds(qCeil(seconds * 1000));
}

SpringAnimation::SpringAnimation(Spring spring, QObject* parent) : QVariantAnimation(parent), m_spring(spring)
{
    setDuration(int(spring.settlingTime().count()));
}

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const
{
    // The spring is still up to a thousandth short here, so the end value is returned as it is.
    if (progress >= 1)
        return to;
    // Progress times duration is the elapsed time only while the easing curve stays linear, which
    // is the default.
    return QVariantAnimation::interpolated(from, to, m_spring.progress(progress * duration() / 1000.0));
}
