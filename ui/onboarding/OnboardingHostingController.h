#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

class QWidget;

/// The onboarding window's controller: builds the "Welcome to Tessavine" window and, when
/// the onboarding is completed ("OnboardingCompleted"), closes it and shows the home window.
class OnboardingHostingController final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize WindowSize{800, 600};
    static const QString FrameAutosaveName;     ///< "OnboardingWindow"
    static const QString AlreadySeenWelcomeKey; ///< "AlreadySeenWelcome"
    static const QString SetupCompleteKey;      ///< "setupComplete"
    static const QString OnboardingCompleted;   ///< "OnboardingCompleted"

    OnboardingHostingController();
    ~OnboardingHostingController() override;
    Q_DISABLE_COPY_MOVE(OnboardingHostingController)

    /// Makes a new controller with its window, replacing the earlier one (whose window closes).
    static void presentOnboarding();
    /// True unless both "AlreadySeenWelcome" and "setupComplete" are YES.
    static bool shouldShowOnboarding();
    /// The controller of the latest presentOnboarding(); null after the onboarding completed.
    static OnboardingHostingController* activeController();

    /// The onboarding window while it is open.
    QWidget* onboardingWindow() const { return m_onboardingWindow.get(); }

private:
    void buildOnboardingWindow();
    void registerOnboardingObservers();
    void onboardingCompleted();

    std::unique_ptr<QWidget> m_onboardingWindow;
};
