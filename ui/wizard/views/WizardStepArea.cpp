#include "WizardStepArea.h"

#include "ui/kit/KitPainting.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>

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
        animation->setDuration(WizardStepArea::TransitionDuration);
        animation->setEasingCurve(KitPainting::easeInOut());
        group->addAnimation(animation);
    }
}

} // namespace

WizardStepArea::WizardStepArea(Factory factory, QWidget* parent)
    : QWidget(parent), m_factory(std::move(factory))
{
    setObjectName(u"stepArea"_s);
}

QWidget* WizardStepArea::currentPage() const
{
    return m_page;
}

QWidget* WizardStepArea::currentStepView() const
{
    return m_page ? m_page->widget() : nullptr;
}

QScrollArea* WizardStepArea::makePage(QWidget* stepView)
{
    auto* page = new QScrollArea(this);
    page->setObjectName(u"stepPage"_s);
    // A container: Tab moves through what it holds, which it scrolls into view.
    page->setFocusPolicy(Qt::NoFocus);
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wizard's background shows through.
    page->setAutoFillBackground(false);
    page->viewport()->setAutoFillBackground(false);
    stepView->setAutoFillBackground(false);
    page->setWidget(stepView);
    page->setGeometry(rect());
    return page;
}

void WizardStepArea::showStep(WizardStep step, bool forward)
{
    finishTransition();
    const bool first = !m_page;
    m_step = step;
    QScrollArea* entering = makePage(m_factory(step));
    if (first) {
        m_page = entering;
        entering->show();
        return;
    }

    m_leaving = m_page;
    m_page = entering;
    const int distance = width();
    auto* group = new QParallelAnimationGroup(this);
    addSlide(group, entering, QPoint(forward ? distance : -distance, 0), QPoint(0, 0), 0.0, 1.0);
    addSlide(group, m_leaving, QPoint(0, 0), QPoint(forward ? -distance : distance, 0), 1.0, 0.0);
    connect(group, &QAbstractAnimation::finished, this, &WizardStepArea::finishTransition);
    m_transition = group;
    entering->show();
    group->start();
}

void WizardStepArea::finishTransition()
{
    if (m_transition) {
        QParallelAnimationGroup* group = m_transition;
        m_transition = nullptr;
        group->disconnect(this);
        group->stop();
        group->deleteLater();
    }
    if (m_leaving) {
        m_leaving->hide();
        m_leaving->deleteLater();
        m_leaving = nullptr;
    }
    if (m_page) {
        m_page->setGraphicsEffect(nullptr);
        m_page->setGeometry(rect());
    }
}

void WizardStepArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    finishTransition();
}
