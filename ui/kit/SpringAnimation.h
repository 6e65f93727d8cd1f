#pragma once

#include <QVariantAnimation>

#include <chrono>

/// A damped spring as the design describes one: the period of its undamped oscillation
/// (response, seconds) and how strongly it is damped (1 is critical: no overshoot).
struct Spring
{
    qreal response;
    qreal dampingFraction;

    /// How far the motion has come `seconds` after its start, 0 to 1; above 1 while an
    /// under-damped spring overshoots.
    qreal progress(qreal seconds) const;
    /// When the motion has settled within a thousandth of its distance.
    std::chrono::milliseconds settlingTime() const;
};

/// A value animation that follows a spring instead of an easing curve; it lasts the
/// spring's settling time and ends exactly on its end value.
class SpringAnimation final : public QVariantAnimation
{
    Q_OBJECT

public:
    explicit SpringAnimation(Spring spring, QObject* parent = nullptr);

    Spring spring() const { return m_spring; }

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    Spring m_spring;
};
