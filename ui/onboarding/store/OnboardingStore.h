#pragma once

#include "ui/model/BrowserInstalledProbe.h"
#include "ui/model/BrowserType.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

/// The state of one onboarding run: the page on screen, the direction of the last move and
/// which browsers are installed, with the moves between pages and the completion. Finishing
/// reports "onboarding_completed", marks setup as done in the user defaults and announces
/// "OnboardingCompleted", on which the window hands over to the home window. No widgets;
/// main thread only.
class OnboardingStore final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(OnboardingStep currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool isNavigatingForward READ isNavigatingForward NOTIFY isNavigatingForwardChanged)

public:
    enum class OnboardingStep
    {
        welcome = 0,
        whatIsTessavine = 1,
        browserSetup = 2,
        tipsAndTricks = 3,
        complete = 4,
    };
    Q_ENUM(OnboardingStep)

    /// The number of pages, the total the frame's counter shows.
    static constexpr int StepCount = 5;

    static const QString AlreadySeenWelcomeKey;           ///< "AlreadySeenWelcome"
    static const QString SetupCompleteKey;                ///< "setupComplete"
    static const QString OnboardingCompletedNotification; ///< "OnboardingCompleted"
    static const QString CompletedFeature;                ///< "onboarding_completed"

    /// The step of a raw value 0 to 4; nothing for any other number.
    static std::optional<OnboardingStep> step(int rawValue);
    static int rawValue(OnboardingStep step) { return static_cast<int>(step); }
    /// The five steps in page order.
    static QList<OnboardingStep> allSteps();

    /// Both flags YES: the next start opens the home window.
    static void writeSetupComplete();

    /// Replaces the test of whether a browser is installed while it lives. For tests.
    using InstalledProbe = BrowserInstalledProbe<OnboardingStore>;

    /// Starts on the welcome page, going forward, and looks for the installed browsers; their
    /// states arrive one main-loop turn later.
    explicit OnboardingStore(QObject* parent = nullptr);

    OnboardingStep currentStep() const { return m_currentStep; }
    bool isNavigatingForward() const { return m_isNavigatingForward; }
    /// Installed or not, per browser kind; empty until the detection has been published.
    const QHash<BrowserType, bool>& browserStatuses() const { return m_browserStatuses; }
    /// Reported with the completion; nothing in the onboarding changes it.
    BrowserType selectedBrowserForSetup() const { return m_selectedBrowserForSetup; }

    /// One page forward; on the last page, finishes the onboarding instead.
    void nextStep();
    /// One page back (none from the welcome page), marking the move as backward.
    void previousStep();
    /// Tests each browser kind and publishes the result on the next main-loop turn.
    void detectBrowsers();
    /// Reports the event, writes both flags and announces the completion.
    void completeOnboarding();

Q_SIGNALS:
    void currentStepChanged();
    void isNavigatingForwardChanged();
    void browserStatusesChanged();

private:
    void setNavigatingForward(bool forward);
    void setCurrentStep(OnboardingStep step);
    qint64 detectedBrowserCount() const;

    OnboardingStep m_currentStep = OnboardingStep::welcome;
    bool m_isNavigatingForward = true;
    QHash<BrowserType, bool> m_browserStatuses;
    BrowserType m_selectedBrowserForSetup = BrowserType::chrome;
};
