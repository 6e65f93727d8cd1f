#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVariant>

#include <chrono>
#include <memory>

class OnboardingView;
class QWidget;

/// The onboarding window's controller: builds the "Welcome to Tessavine" window around the
/// onboarding pages and, when the onboarding is completed ("OnboardingCompleted"), closes it
/// and shows the home window. On "ShowFirstAppCreation" it trades the onboarding for the
/// creation wizard in a "Create Your First App" window instead.
class OnboardingHostingController final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize WindowSize{800, 600};
    static constexpr QSize FirstAppWindowSize{1000, 700};
    /// From showing the home window to bringing the application forward once more.
    static constexpr std::chrono::milliseconds ActivationDelay{100};
    /// From closing the onboarding to opening the first-app window.
    static constexpr std::chrono::milliseconds FirstAppWindowDelay{300};
    static const QString FrameAutosaveName;         ///< "OnboardingWindow"
    static const QString FirstAppFrameAutosaveName; ///< "FirstAppCreationWindow"
    static const QString ShowFirstAppCreation;      ///< "ShowFirstAppCreation"
    static const QString SuggestedAppNameKey;       ///< "suggestedAppName"
    static const QString SuggestedAppURLKey;        ///< "suggestedAppURL"

    OnboardingHostingController();
    ~OnboardingHostingController() override;
    Q_DISABLE_COPY_MOVE(OnboardingHostingController)

    /// Makes a new controller with its window, replacing the earlier one (whose window closes).
    static void presentOnboarding();
    /// True unless both "AlreadySeenWelcome" and "setupComplete" are YES.
    static bool shouldShowOnboarding();
    /// Marks setup as done, without an event or an announcement.
    static void markOnboardingComplete();
    /// The controller of the latest presentOnboarding(); null after the onboarding completed.
    static OnboardingHostingController* activeController();

    /// The template the first-app window starts from: the suggested name and address, both
    /// taken out of the user defaults, when both are there; otherwise none, and both stay.
    static QVariant takeFirstAppTemplate();
    /// Opens the creation wizard for a new app, from the template, in a "Create Your First
    /// App" window that closes itself on the first completed creation and then opens the
    /// home window through the application delegate.
    static QWidget* openFirstAppWizardWindow(const QVariant& wizardTemplate);
    /// Debug ▸ "Classic Windows" ▸ "First App Window": the first-app window at once.
    static void showFirstAppWindow();

    /// The onboarding window while it is open.
    QWidget* onboardingWindow() const { return m_onboardingWindow.get(); }
    /// The frame inside the onboarding window.
    OnboardingView* onboardingView() const { return m_view; }

    /// Closes the onboarding and opens the first-app window a moment later.
    void showFirstAppCreation();

protected:
    /// Watches the onboarding window for the user closing it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOnboardingWindow();
    void registerOnboardingObservers();
    void onboardingCompleted();
    void closeOnboardingWindow();
    /// The user closed the onboarding window: with no other window left, the home window
    /// shows, so the program is never left without a window and a menu.
    void onboardingWindowClosedByUser();

    std::unique_ptr<QWidget> m_onboardingWindow;
    /// Set while the controller closes the window itself.
    bool m_closingWindow = false;
    OnboardingView* m_view = nullptr;
};
