#pragma once

#include "ui/kit/SlidingPageArea.h"

/// The part of the onboarding window between the dots and the navigation bar, showing one
/// page. A new page slides in from the trailing edge while the old one leaves to the leading
/// edge when going forward, the other way round when going back, both fading; the old page
/// is deleted at the end of its slide.
class OnboardingPageArea final : public SlidingPageArea
{
    Q_OBJECT

public:
    explicit OnboardingPageArea(QWidget* parent = nullptr);

    /// Shows the page (the area takes it over); the first one comes without a slide.
    void showPage(QWidget* page, bool forward);

    using SlidingPageArea::finishTransition;
};
