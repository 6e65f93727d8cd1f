#include "OnboardingPageArea.h"

#include "ui/kit/KitPainting.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

using namespace Qt::StringLiterals;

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
        animation->setDuration(OnboardingPageArea::TransitionDuration);
        animation->setEasingCurve(KitPainting::easeInOut());
        group->addAnimation(animation);
    }
}

} // namespace

OnboardingPageArea::OnboardingPageArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"pageArea"_s);
}

void OnboardingPageArea::showPage(QWidget* page, bool forward)
{
    finishTransition();
    page->setParent(this);
    page->setGeometry(rect());
    if (!m_page) {
        m_page = page;
        page->show();
        return;
    }

    m_leaving = m_page;
    m_page = page;
    const int distance = width();
    auto* group = new QParallelAnimationGroup(this);
    addSlide(group, page, QPoint(forward ? distance : -distance, 0), QPoint(0, 0), 0.0, 1.0);
    addSlide(group, m_leaving, QPoint(0, 0), QPoint(forward ? -distance : distance, 0), 1.0, 0.0);
    connect(group, &QAbstractAnimation::finished, this, &OnboardingPageArea::finishTransition);
    m_transition = group;
    page->show();
    group->start();
}

void OnboardingPageArea::finishTransition()
{
    if (m_transition) {
        QParallelAnimationGroup* group = m_transition;
        m_transition = nullptr;
        group->disconnect(this);
        group->stop();
        group->deleteLater();
    }
    if (m_leaving) {
        // Hidden and deleted at once: a page's timers and observers end with it.
        delete m_leaving.data();
    }
    if (m_page) {
        m_page->setGraphicsEffect(nullptr);
        m_page->setGeometry(rect());
    }
}

void OnboardingPageArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    finishTransition();
}
