#pragma once

#include "ui/kit/SlidingPageArea.h"
#include "ui/wizard/store/WizardStep.h"

#include <functional>

class QScrollArea;

/// The area between the wizard's header and footer that shows the current step. Each step
/// view is made anew when its step becomes current and scrolls when the area is too small
/// for it. Going forward the new step slides in from the trailing edge while the old one
/// leaves to the leading edge, both fading; going back the reverse.
class WizardStepArea final : public SlidingPageArea
{
    Q_OBJECT

public:
    using Factory = std::function<QWidget*(WizardStep)>;

    explicit WizardStepArea(Factory factory, QWidget* parent = nullptr);

    /// Makes the step's view and brings it in; the first step is shown without a slide.
    void showStep(WizardStep step, bool forward);

    WizardStep currentStep() const { return m_step; }
    /// The view of the current step (inside its scrolling page).
    QWidget* currentStepView() const;

private:
    QScrollArea* makePage(QWidget* stepView);

    Factory m_factory;
    WizardStep m_step = WizardStep::basics;
};
