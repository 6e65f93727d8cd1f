#pragma once

#include "ui/wizard/store/WizardStep.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <QParallelAnimationGroup>
class QScrollArea;

/// The area between the wizard's header and footer that shows the current step. Each step
/// view is made anew when its step becomes current and scrolls when the area is too small
/// for it. Going forward the new step slides in from the trailing edge while the old one
/// leaves to the leading edge, both fading; going back the reverse.
class WizardStepArea final : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<QWidget*(WizardStep)>;

    static constexpr int TransitionDuration = 300;

    explicit WizardStepArea(Factory factory, QWidget* parent = nullptr);

    /// Makes the step's view and brings it in; the first step is shown without a slide.
    void showStep(WizardStep step, bool forward);

    WizardStep currentStep() const { return m_step; }
    /// The view of the current step (inside its scrolling page).
    QWidget* currentStepView() const;
    /// The page that is leaving while a transition runs; null otherwise.
    QWidget* leavingPage() const { return m_leaving; }
    QWidget* currentPage() const;
    /// The running slide, or null.
    QParallelAnimationGroup* transition() const { return m_transition; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* makePage(QWidget* stepView);
    void finishTransition();

    Factory m_factory;
    WizardStep m_step = WizardStep::basics;
    QPointer<QScrollArea> m_page;
    QPointer<QWidget> m_leaving;
    QPointer<QParallelAnimationGroup> m_transition;
};
