/*
 * Shows a welcome pane whose single button, by click or Return, stores the two onboarding flags
 * and then announces the completion.
 */
#include "ui/onboarding/OnboardingPlaceholderView.h"

#include "ui/onboarding/OnboardingHostingController.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "ui/kit/PrimaryButton.h"

using namespace Qt::StringLiterals;

namespace {

// Built while the base class's constructor arguments are evaluated, before the view itself exists,
// so its action is a static function and not one bound to `this`.
QWidget* startButton()
{
    auto* start = new PrimaryButton(OnboardingPlaceholderView::tr("Start Using Tessavine"), u"checkmark"_s,
                                    &OnboardingPlaceholderView::completeOnboarding);
    start->setObjectName(u"startUsingTessavineButton"_s);
    // As the last page's button: Return completes the onboarding too.
    start->setShortcut(Qt::Key_Return);
    return start;
}

} // namespace

OnboardingPlaceholderView::OnboardingPlaceholderView(QWidget* parent)
    : PlaceholderPane(tr("Welcome to Tessavine"), tr("Turn any website into an app."), startButton(), parent)
{
    setObjectName(u"OnboardingView"_s);
}

void OnboardingPlaceholderView::completeOnboarding()
{
    UserDefaults& defaults = UserDefaults::standard();
    // Both flags are stored before the notification goes out, so an observer that reads them finds
    // the onboarding finished.
    defaults.setBool(OnboardingHostingController::AlreadySeenWelcomeKey, true);
    defaults.setBool(OnboardingHostingController::SetupCompleteKey, true);
    NotificationCenter::defaultCenter().post(OnboardingHostingController::OnboardingCompleted);
    Log::print(u"📤 OnboardingCompleted notification posted"_s);
}
