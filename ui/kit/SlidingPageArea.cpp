/*
 * Swaps pages by moving and fading the old and the new one in a single parallel animation group.
 * slideIn starts the swap and finishTransition ends it, whether the group ran out, the area was
 * resized or a subclass cut it short. Both share the guarded page pointers, which turn null by
 * themselves if a page is deleted elsewhere.
 */
#include "SlidingPageArea.h"

#include "ui/kit/KitPainting.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace {

void addSlide(QParallelAnimationGroup* group, QWidget* page, QPoint from, QPoint to, qreal fromOpacity,
              qreal toOpacity)
{
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(fromOpacity);
    page->setGraphicsEffect(effect);
    page->move(from);

    auto* move = new QPropertyAnimation(page, "pos", group);
    move->setStartValue(from);
    move->setEndValue(to);
    auto* fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setStartValue(fromOpacity);
    fade->setEndValue(toOpacity);
    for (QPropertyAnimation* animation : {move, fade}) {
        animation->setDuration(SlidingPageArea::TransitionDuration);
        animation->setEasingCurve(KitPainting::easeInOut());
        group->addAnimation(animation);
    }
}

} // namespace

SlidingPageArea::SlidingPageArea(LeftPage leftPage, QWidget* parent) : QWidget(parent), m_leftPage(leftPage)
{}

void SlidingPageArea::slideIn(QWidget* page, bool forward)
{
    // Also taken when the current page was deleted elsewhere: with nothing to slide out, the new
    // page simply appears.
    if (!m_page) {
        m_page = page;
        page->show();
        return;
    }

    // An unfinished slide would lose its leaving page here, and that page would no longer be
    // cleaned up.
    m_leaving = m_page;
    m_page = page;
    const int distance = width();
    suspendEffectsInside(page);
    suspendEffectsInside(m_leaving);
    auto* group = new QParallelAnimationGroup(this);
    // With a width of 400, going forward moves the new page from 400 to 0 and the old one from 0
    // to -400; going back flips both signs.
    addSlide(group, page, QPoint(forward ? distance : -distance, 0), QPoint(0, 0), 0.0, 1.0);
    addSlide(group, m_leaving, QPoint(0, 0), QPoint(forward ? -distance : distance, 0), 1.0, 0.0);
    connect(group, &QAbstractAnimation::finished, this, &SlidingPageArea::finishTransition);
    m_transition = group;
    // Shown only now that it stands outside the area at opacity 0, so it does not flash at its
    // resting place.
    page->show();
    group->start();
}

void SlidingPageArea::finishTransition()
{
    if (m_transition) {
        QParallelAnimationGroup* group = m_transition;
        m_transition = nullptr;
        // Disconnected before the stop so that the group cannot call back into this method. It is
        // deleted later because this may be running inside its own finished signal.
        group->disconnect(this);
        group->stop();
        group->deleteLater();
    }
    if (m_leaving) {
        if (m_leftPage == LeftPage::deletedAtOnce) {
            delete m_leaving.data();
        } else {
            m_leaving->hide();
            m_leaving->deleteLater();
            m_leaving = nullptr;
        }
    }
    if (m_page) {
        // Removing the effect also deletes it, and must come before the inner effects are switched
        // on again.
        m_page->setGraphicsEffect(nullptr);
        m_page->setGeometry(rect());
    }
    resumeSuspendedEffects();
}

// Qt cannot draw a graphics effect inside another one: a fading text inside a sliding page
// left parts of the page unpainted. While the pages slide under their own fade, the effects inside
// them are off; they come back on when the new page rests.
void SlidingPageArea::suspendEffectsInside(QWidget* page)
{
    for (QWidget* child : page->findChildren<QWidget*>()) {
        QGraphicsEffect* effect = child->graphicsEffect();
        // Effects that were already off are not recorded, so they stay off afterwards.
        if (effect && effect->isEnabled()) {
            effect->setEnabled(false);
            m_suspendedEffects.append(effect);
        }
    }
}

void SlidingPageArea::resumeSuspendedEffects()
{
    for (const QPointer<QGraphicsEffect>& effect : std::as_const(m_suspendedEffects)) {
        if (effect)
            effect->setEnabled(true);
    }
    m_suspendedEffects.clear();
}

void SlidingPageArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Needed even without a slide: this is also what fits the resting page to the new size.
    finishTransition();
}
