#pragma once

#include "ui/kit/PlaceholderPane.h"

/// The onboarding window's content until the onboarding pages take its place: a welcome
/// and the button that completes the onboarding, as the last page's button does.
class OnboardingPlaceholderView final : public PlaceholderPane
{
    Q_OBJECT

public:
    explicit OnboardingPlaceholderView(QWidget* parent = nullptr);

    /// Marks the onboarding as seen and set up, then announces "OnboardingCompleted".
    static void completeOnboarding();
};
