#include "ui/onboarding/OnboardingHostingController.h"

#include "ui/onboarding/OnboardingPlaceholderView.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/kit/WindowFrame.h"

using namespace Qt::StringLiterals;

namespace {

QPointer<OnboardingHostingController> s_activeController;

} // namespace

const QString OnboardingHostingController::FrameAutosaveName = u"OnboardingWindow"_s;
const QString OnboardingHostingController::AlreadySeenWelcomeKey = u"AlreadySeenWelcome"_s;
const QString OnboardingHostingController::SetupCompleteKey = u"setupComplete"_s;
const QString OnboardingHostingController::OnboardingCompleted = u"OnboardingCompleted"_s;

OnboardingHostingController::OnboardingHostingController() = default;

OnboardingHostingController::~OnboardingHostingController() = default;

void OnboardingHostingController::presentOnboarding()
{
    if (s_activeController)
        s_activeController->deleteLater();
    s_activeController = new OnboardingHostingController;
    s_activeController->buildOnboardingWindow();
}

bool OnboardingHostingController::shouldShowOnboarding()
{
    const UserDefaults& defaults = UserDefaults::standard();
    return !(defaults.boolForKey(AlreadySeenWelcomeKey) && defaults.boolForKey(SetupCompleteKey));
}

OnboardingHostingController* OnboardingHostingController::activeController()
{
    return s_activeController;
}

void OnboardingHostingController::buildOnboardingWindow()
{
    m_onboardingWindow = std::make_unique<OnboardingPlaceholderView>();
    m_onboardingWindow->setWindowTitle(tr("Welcome to Tessavine"));
    m_onboardingWindow->setFixedSize(WindowSize);
    WindowFrame::center(m_onboardingWindow.get());
    WindowFrame::setFrameAutosaveName(m_onboardingWindow.get(), FrameAutosaveName);
    registerOnboardingObservers();
    WindowFrame::bringForward(m_onboardingWindow.get());
}

void OnboardingHostingController::registerOnboardingObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(
        OnboardingCompleted, this,
        [this](const Notification&) {
            Log::print(u"📥 Received OnboardingCompleted notification"_s);
            onboardingCompleted();
        },
        NotificationCenter::Delivery::Main);
}

void OnboardingHostingController::onboardingCompleted()
{
    Log::print(u"🎉 Onboarding completed! Showing homescreen..."_s);
    Log::print(u"🔄 Closing onboarding window..."_s);
    if (m_onboardingWindow)
        m_onboardingWindow->close();
    // The window may be the sender of what led here; it goes after this turn.
    if (m_onboardingWindow)
        m_onboardingWindow.release()->deleteLater();
    if (s_activeController == this) {
        s_activeController = nullptr;
        deleteLater();
    }
    Log::print(u"✅ Onboarding window closed"_s);
    HomescreenIntegration::showHomescreenWindow();
    Log::print(u"✅ HomescreenIntegration.showHomescreenWindow() called"_s);
}
