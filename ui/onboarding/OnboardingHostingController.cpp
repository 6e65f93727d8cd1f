/*
 * Carries the program from the onboarding window to the home window or to the first-app wizard.
 * presentOnboarding() makes the active controller, which builds its window and listens for two
 * notifications: completion closes that window and shows the home window, the other request closes
 * it and opens the wizard in a separate window. Delayed steps run in the application's context, so
 * they do not depend on the controller still existing. The event filter sees both the user's and
 * the controller's own closing of the window and tells them apart by m_closingWindow.
 */
#include "ui/onboarding/OnboardingHostingController.h"

#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/store/OnboardingStore.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "shell/VKAppDelegate.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/kit/WindowFrame.h"
#include "ui/wizard/store/WizardStoreSupport.h"
#include "ui/wizard/views/AppCreationWizardView.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Does not own the controller: it turns null by itself when the controller is destroyed, and
// deletion goes through deleteLater().
QPointer<OnboardingHostingController> s_activeController;

QString describeController(const OnboardingHostingController* controller)
{
    return u"<OnboardingHostingController: 0x%1>"_s.arg(quintptr(controller), 0, 16);
}

void logOpenWindows()
{
    Log::print(u"🔍 All open windows:"_s);
    // Hidden windows are listed too. The onboarding window that was just closed still appears,
    // since its deletion waits for the event loop; popups and tooltips are left out by their type.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        Log::print(u"  - "_s + window->windowTitle() + u" "_s +
                   HomescreenIntegration::describe(window->geometry()));
    }
}

// Brings the home window, and with it the application, in front of the others.
void forceActivation()
{
    if (QWidget* home = HomescreenIntegration::homescreenWindow()) {
        home->raise();
        home->activateWindow();
    }
    Log::print(u"🔧 Forced app activation"_s);
}

QWidget* makeWindow(Qt::WindowFlags buttons)
{
    // CustomizeWindowHint switches off the default decorations, so the window gets just the hints
    // named here plus `buttons`. There is no parent, so the caller must see to its deletion.
    return new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | buttons);
}

} // namespace

const QString OnboardingHostingController::FrameAutosaveName = u"OnboardingWindow"_s;
const QString OnboardingHostingController::FirstAppFrameAutosaveName = u"FirstAppCreationWindow"_s;
const QString OnboardingHostingController::ShowFirstAppCreation = u"ShowFirstAppCreation"_s;
const QString OnboardingHostingController::SuggestedAppNameKey = u"suggestedAppName"_s;
const QString OnboardingHostingController::SuggestedAppURLKey = u"suggestedAppURL"_s;

OnboardingHostingController::OnboardingHostingController() = default;

// Defined here because the header only forward-declares QWidget, and the unique_ptr needs the full
// type to delete it.
OnboardingHostingController::~OnboardingHostingController() = default;

void OnboardingHostingController::presentOnboarding()
{
    // The old controller goes by deleteLater(), so this may be called from code that is still
    // running inside it. The pointer moves on at once, and onboardingCompleted() relies on that to
    // recognise a replaced controller.
    if (s_activeController)
        s_activeController->deleteLater();
    s_activeController = new OnboardingHostingController;
    s_activeController->buildOnboardingWindow();
}

bool OnboardingHostingController::shouldShowOnboarding()
{
    const UserDefaults& defaults = UserDefaults::standard();
    return !(defaults.boolForKey(OnboardingStore::AlreadySeenWelcomeKey) &&
             defaults.boolForKey(OnboardingStore::SetupCompleteKey));
}

void OnboardingHostingController::markOnboardingComplete()
{
    OnboardingStore::writeSetupComplete();
}

OnboardingHostingController* OnboardingHostingController::activeController()
{
    return s_activeController;
}

void OnboardingHostingController::buildOnboardingWindow()
{
    // Titled and closable; neither resizable nor minimisable.
    m_onboardingWindow.reset(makeWindow({}));
    m_onboardingWindow->setObjectName(u"OnboardingWindow"_s);
    m_view = new OnboardingView(m_onboardingWindow.get());
    auto* layout = new QVBoxLayout(m_onboardingWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The window fits the fixed frame, and the menu bar the window may get above it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_view);
    // Applies the fixed size now; otherwise the centring below would work with a size that is not
    // final.
    layout->activate();
    m_onboardingWindow->setWindowTitle(tr("Welcome to Tessavine"));
    WindowFrame::center(m_onboardingWindow.get());
    WindowFrame::setFrameAutosaveName(m_onboardingWindow.get(), FrameAutosaveName);
    registerOnboardingObservers();
    // Installed before the window comes forward, so the user cannot close it unnoticed.
    m_onboardingWindow->installEventFilter(this);
    WindowFrame::bringForward(m_onboardingWindow.get());
}

bool OnboardingHostingController::eventFilter(QObject* watched, QEvent* event)
{
    // After closeOnboardingWindow() has released the window, get() is null and no longer matches.
    // The event is only observed: the base class returns false, so the window still closes as
    // usual.
    if (event->type() == QEvent::Close && watched == m_onboardingWindow.get() && !m_closingWindow &&
        event->isAccepted())
        onboardingWindowClosedByUser();
    return QObject::eventFilter(watched, event);
}

void OnboardingHostingController::onboardingWindowClosedByUser()
{
    // Setup stays incomplete, so the onboarding comes back at the next start.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        // The close event arrives while the onboarding window is still visible, so it has to be
        // excluded by hand or it would count as the other open window.
        if (window != m_onboardingWindow.get() && window->isVisible() &&
            (type == Qt::Window || type == Qt::Dialog))
            return;
    }
    Log::print(u"🪟 Onboarding window closed with no other window open: showing the homescreen"_s);
    HomescreenIntegration::showHomescreenWindow();
}

void OnboardingHostingController::registerOnboardingObservers()
{
    // Bound to the controller: a completion reaches the controller of this run, once.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Drops earlier registrations first, so that registering again does not make one notification
    // run its handler twice.
    center.removeObserver(this);
    center.addObserver(
        OnboardingStore::OnboardingCompletedNotification, this,
        [this](const Notification&) {
            Log::print(u"📥 Received OnboardingCompleted notification"_s);
            Log::print(u"🔍 Self reference: "_s + describeController(this));
            Log::print(u"✅ Self is not nil, calling onboardingCompleted()"_s);
            onboardingCompleted();
        },
        NotificationCenter::Delivery::Main);
    center.addObserver(
        ShowFirstAppCreation, this, [this](const Notification&) { showFirstAppCreation(); },
        NotificationCenter::Delivery::Main);
}

void OnboardingHostingController::closeOnboardingWindow()
{
    // The window may already be gone, for example when a completion follows
    // showFirstAppCreation().
    if (!m_onboardingWindow)
        return;
    // close() delivers its event before it returns. Without the flag the event filter would take
    // this for the user closing the window and might show the home window.
    m_closingWindow = true;
    m_onboardingWindow->close();
    m_closingWindow = false;
    // The window may hold the sender of what led here; it goes after this turn.
    m_onboardingWindow.release()->deleteLater();
    // The view is a child of the window and is deleted with it, so the pointer must not outlive
    // this call.
    m_view = nullptr;
}

void OnboardingHostingController::onboardingCompleted()
{
    Log::print(u"🎉 Onboarding completed! Showing homescreen..."_s);
    Log::print(u"🔄 Closing onboarding window..."_s);
    closeOnboardingWindow();
    // If presentOnboarding() has put a newer controller in place, this one is already due for
    // deletion and the newer one must stay active. Deletion is deferred because this runs inside
    // the controller's own notification handler.
    if (s_activeController == this) {
        s_activeController = nullptr;
        deleteLater();
    }
    Log::print(u"✅ Onboarding window closed"_s);
    logOpenWindows();
    Log::print(u"🔍 Using HomescreenIntegration to show homescreen..."_s);
    Log::print(u"✅ macOS 11.0+ detected, using HomescreenIntegration..."_s);
    Log::print(u"🔍 About to call HomescreenIntegration.showHomescreenWindow()..."_s);
    Log::print(u"🔍 Using HomescreenIntegration.showHomescreenWindow()..."_s);
    HomescreenIntegration::showHomescreenWindow();
    Log::print(u"✅ HomescreenIntegration.showHomescreenWindow() called"_s);
    // By the time the timer fires this controller has usually been deleted, hence a free function
    // with qApp as context instead of a member.
    OneShotTimer::singleShot(ActivationDelay, qApp, &forceActivation);
    Log::print(u"✅ Homescreen should now be visible via HomescreenIntegration!"_s);
}

QVariant OnboardingHostingController::takeFirstAppTemplate()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QVariant name = defaults.object(SuggestedAppNameKey);
    const QVariant url = defaults.object(SuggestedAppURLKey);
    // Both values must be strings. With a stored name but no address, the result is an invalid
    // QVariant and the name stays for a later call; on success both are removed, so a template is
    // used once.
    if (name.typeId() != QMetaType::QString || url.typeId() != QMetaType::QString)
        return {};
    defaults.removeObject(SuggestedAppNameKey);
    defaults.removeObject(SuggestedAppURLKey);
    return QVariantMap{{u"name"_s, name}, {u"url"_s, url}};
}

void OnboardingHostingController::showFirstAppCreation()
{
    closeOnboardingWindow();
    // Read now rather than after the delay, and captured by value, so the timer needs neither the
    // controller nor the stored entries. Unlike a completion, this path leaves the controller
    // active.
    const QVariant wizardTemplate = takeFirstAppTemplate();
    OneShotTimer::singleShot(FirstAppWindowDelay, qApp,
                             [wizardTemplate] { openFirstAppWizardWindow(wizardTemplate); });
}

void OnboardingHostingController::showFirstAppWindow()
{
    openFirstAppWizardWindow(takeFirstAppTemplate());
}

QWidget* OnboardingHostingController::openFirstAppWizardWindow(const QVariant& wizardTemplate)
{
    QWidget* window = makeWindow(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    window->setObjectName(u"FirstAppCreationWindow"_s);
    // Closing the window ends its wizard and its observer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The callbacks below can be called after the window has been deleted; the guarded pointer is
    // null then and they skip the close.
    const QPointer<QWidget> closable(window);
    auto* wizard = new AppCreationWizardView(std::nullopt, wizardTemplate, [closable] {
        if (closable)
            closable->close();
    });
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the wizard to the layout makes it a child of the window, which then deletes it.
    layout->addWidget(wizard);
    window->setWindowTitle(tr("Create Your First App"));
    window->resize(FirstAppWindowSize);
    // Comes after resize(), so the centre is worked out for the 1000 by 700 size.
    WindowFrame::center(window);
    WindowFrame::setFrameAutosaveName(window, FirstAppFrameAutosaveName);
    window->show();
    window->raise();

    // The first completed creation ends the window and its observer; later ones are the home
    // window's business.
    auto token = std::make_shared<NotificationCenter::Token>();
    *token = NotificationCenter::defaultCenter().addObserver(
        WizardStoreSupport::AppCreationCompletedNotification, window,
        [closable, token](const Notification&) {
            // The token exists only once addObserver() has returned, after this lambda was made;
            // the shared holder lets the lambda read the value assigned later.
            NotificationCenter::defaultCenter().removeObserver(*token);
            if (closable)
                closable->close();
            if (VKAppDelegate* delegate = VKAppDelegate::sharedDelegate())
                delegate->initWindow();
        },
        NotificationCenter::Delivery::Main);
    return window;
}
