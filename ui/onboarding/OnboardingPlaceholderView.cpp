#include "ui/onboarding/OnboardingPlaceholderView.h"

#include "ui/onboarding/OnboardingHostingController.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/PrimaryButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OnboardingPlaceholderView::OnboardingPlaceholderView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"OnboardingView"_s);
    setAutoFillBackground(true);
    auto* title = new QLabel(tr("Welcome to Tessavine"), this);
    title->setFont(Tokens::Fonts::titleSemiboldFont().font());
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(tr("Turn any website into an app."), this);
    subtitle->setFont(Tokens::Fonts::subheadlineFont().font());
    subtitle->setAlignment(Qt::AlignCenter);

    auto* start = new PrimaryButton(tr("Start Using Tessavine"), u"checkmark"_s, &completeOnboarding);
    start->setObjectName(u"startUsingTessavineButton"_s);

    // The texts fill the upper half and the button sits in the middle of the window.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    texts->addSpacing(24);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addLayout(texts, 1);
    // The button takes its full width, in the middle.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(start, 2);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    layout->addStretch(1);
}

void OnboardingPlaceholderView::completeOnboarding()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(OnboardingHostingController::AlreadySeenWelcomeKey, true);
    defaults.setBool(OnboardingHostingController::SetupCompleteKey, true);
    NotificationCenter::defaultCenter().post(OnboardingHostingController::OnboardingCompleted);
    Log::print(u"📤 OnboardingCompleted notification posted"_s);
}
