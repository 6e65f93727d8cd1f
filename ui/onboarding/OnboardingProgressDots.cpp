/*
 * Draws a row of dots and animates their sizes when the current page changes. setCurrent() records
 * the sizes shown at that moment, and one spring running from 0 to 1 blends each dot from there to
 * its target. Colours are not blended: they follow the current index at the next repaint.
 */
#include "OnboardingProgressDots.h"

#include "ui/kit/SpringAnimation.h"

#include "platform/gui/SystemColors.h"

#include <QPainter>

using namespace Qt::StringLiterals;
using Role = SystemColors::Role;

namespace {

const Spring DotSpring{0.3, 0.8};

qreal targetScale(int index, int current)
{
    return index == current ? OnboardingProgressDots::CurrentScale : 1.0;
}

} // namespace

OnboardingProgressDots::OnboardingProgressDots(int count, int current, QWidget* parent)
    : QWidget(parent), m_count(count), m_current(current), m_spring(new SpringAnimation(DotSpring, this))
{
    setObjectName(u"progressDots"_s);
    for (int index = 0; index < count; ++index)
        m_scales.append(targetScale(index, current));
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal progress = value.toReal();
        for (int index = 0; index < m_count; ++index) {
            const qreal target = targetScale(index, m_current);
            // A dot growing from 1.0 to 1.3 is at 1.15 when progress is 0.5. m_startScales is
            // filled by setCurrent(), so the spring must not be started elsewhere.
            m_scales[index] = m_startScales[index] + (target - m_startScales[index]) * progress;
        }
        update();
    });
    setFixedSize(sizeHint());
    setAccessibleName(tr("Page %1 of %2").arg(current + 1).arg(count));
}

QSize OnboardingProgressDots::sizeHint() const
{
    // Room for the larger current dot at either end.
    const int grown = qCeil(DotSide * CurrentScale);
    // Five dots give 5 * 6 + 4 * 6 + (8 - 6) = 56 wide and 8 high, as 6 * 1.3 = 7.8 rounds up to
    // 8.
    return {m_count * DotSide + (m_count - 1) * Spacing + (grown - DotSide), grown};
}

void OnboardingProgressDots::setCurrent(int current)
{
    if (current == m_current)
        return;
    m_current = current;
    m_startScales = m_scales;
    // start() does nothing on a running animation, so a quick second change has to stop it first.
    m_spring->stop();
    m_spring->start();
    setAccessibleName(tr("Page %1 of %2").arg(current + 1).arg(m_count));
    update();
}

void OnboardingProgressDots::finishAnimation()
{
    if (m_spring->state() == QAbstractAnimation::Running)
        m_spring->setCurrentTime(m_spring->totalDuration());
}

void OnboardingProgressDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal margin = (height() - DotSide) / 2.0;
    for (int index = 0; index < m_count; ++index) {
        const QColor fill =
            isFilled(index)
                ? SystemColors::resolve(Role::Accent, palette())
                : SystemColors::withOpacity(SystemColors::resolve(Role::SecondaryLabel, palette()), 0.3);
        // With a height of 8 the margin is 1, which puts the centres at 4, 16, 28 and so on.
        const QPointF centre(margin + index * (DotSide + Spacing) + DotSide / 2.0, height() / 2.0);
        const qreal radius = DotSide / 2.0 * m_scales[index];
        painter.setBrush(fill);
        painter.drawEllipse(centre, radius, radius);
    }
}
