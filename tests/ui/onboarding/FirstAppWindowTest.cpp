// The dormant first-app path: "ShowFirstAppCreation" trades the onboarding for the creation
// wizard in a window of its own, which the first completed creation closes once, handing
// over to the delegate's first window.

#include "TestEnvironment.h"

#include "shell/MainMenu.h"
#include "shell/ShellEntryPoints.h"
#include "shell/VKAppDelegate.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/onboarding/OnboardingHostingController.h"
#include "ui/onboarding/store/OnboardingStore.h"
#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/views/AppCreationWizardView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"

#include <QApplication>
#include <QNetworkProxy>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The application proxy and the shared entry points belong to the whole process. SetUp changes
// both and TearDown puts them back, so that later tests in the same run do not meet them.
class FirstAppWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        // The wizard looks for the template site's icon; nothing answers, on this machine.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, 9));
        // The whole set is copied, which lets a test replace any entry point without undoing it
        // itself.
        m_savedEntryPoints = ShellEntryPoints::shared();
        // initWindow's home window, counted instead of opened.
        ShellEntryPoints::shared().showHomescreenWindow = [this] {
            // The callback holds the fixture's address, so it must not stay in the shared entry
            // points after the fixture is gone.
            ++homeWindowsShown;
        };
    }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        // No event loop runs here to carry out deleteLater, so the deletions are forced. This
        // happens before the entry points are restored, while a closing window would still meet
        // the counter.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellEntryPoints::shared() = m_savedEntryPoints;
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    // A closed window may exist until its deferred deletion, so the name alone is not enough and
    // only a visible one counts. Null means that none is open.
    static QWidget* firstAppWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == u"FirstAppCreationWindow"_s && window->isVisible())
                return window;
        return nullptr;
    }

    int homeWindowsShown = 0;

private:
    ShellEntryPoints m_savedEntryPoints;
};

struct TemplateCase
{
    const char* name;
    // QVariant lets a row leave a suggestion out, as an invalid value, or store one of the wrong
    // type, such as the number 7.
    QVariant suggestedName;
    QVariant suggestedURL;
    bool hasTemplate;
};

TEST_F(FirstAppWindowTest, TheTemplateNeedsBothSuggestionsAndTakesThem)
{
    const TemplateCase cases[] = {
        {"none", {}, {}, false},
        {"only the name", u"Mail"_s, {}, false},
        {"only the address", {}, u"https://mail.example.org"_s, false},
        {"both", u"Mail"_s, u"https://mail.example.org"_s, true},
        {"a name that is not text", 7, u"https://mail.example.org"_s, false},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row with both suggestions uses them up and the others leave theirs behind, so each
        // row starts from a fresh home.
        TestEnvironment::resetHome();
        UserDefaults& defaults = UserDefaults::standard();
        // An invalid variant means that the key is not written at all, which is different from
        // writing an empty text.
        if (c.suggestedName.isValid())
            defaults.setObject(u"suggestedAppName"_s, c.suggestedName);
        if (c.suggestedURL.isValid())
            defaults.setObject(u"suggestedAppURL"_s, c.suggestedURL);

        const QVariant wizardTemplate = OnboardingHostingController::takeFirstAppTemplate();
        EXPECT_EQ(wizardTemplate.isValid(), c.hasTemplate);
        if (c.hasTemplate) {
            EXPECT_EQ(wizardTemplate.toMap(),
                      (QVariantMap{{u"name"_s, u"Mail"_s}, {u"url"_s, u"https://mail.example.org"_s}}));
        }
        // Taken only together; otherwise both stay as they were.
        EXPECT_EQ(defaults.object(u"suggestedAppName"_s).isValid(),
                  c.suggestedName.isValid() && !c.hasTemplate);
        // With only the address, the key is still valid afterwards; with both, neither is. In the
        // row with the number 7, the address stays although it was usable by itself.
        EXPECT_EQ(defaults.object(u"suggestedAppURL"_s).isValid(),
                  c.suggestedURL.isValid() && !c.hasTemplate);
    }
}

TEST_F(FirstAppWindowTest, ShowFirstAppCreationClosesTheOnboardingAndOpensTheWizardLater)
{
    // The manual clock has to be there before the notification starts the delay; from then on time
    // moves only through advance().
    ManualTimers timers;
    OnboardingStore::InstalledProbe noBrowsers([](const QString&) { return false; });
    UserDefaults::standard().setString(u"suggestedAppName"_s, u"Calendar"_s);
    UserDefaults::standard().setString(u"suggestedAppURL"_s, u"https://calendar.example.org"_s);
    OnboardingHostingController::presentOnboarding();
    // The window may be deleted as it closes. QPointer turns null in that case, and the check
    // below accepts a deleted window as well as a hidden one.
    QPointer<QWidget> onboarding = OnboardingHostingController::activeController()->onboardingWindow();

    NotificationCenter::defaultCenter().post(u"ShowFirstAppCreation"_s);
    EXPECT_FALSE(onboarding && onboarding->isVisible());
    EXPECT_NE(OnboardingHostingController::activeController(), nullptr) << "the controller stays";
    EXPECT_TRUE(OnboardingHostingController::shouldShowOnboarding()) << "the flags stay";
    EXPECT_EQ(firstAppWindow(), nullptr);
    EXPECT_EQ(HomescreenIntegration::homescreenWindow(), nullptr) << "the first-app window is coming";

    timers.advance(OnboardingHostingController::FirstAppWindowDelay);
    QWidget* window = firstAppWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Create Your First App"_s);
    EXPECT_EQ(window->size(), QSize(1000, 700));
    auto* wizard = window->findChild<AppCreationWizardView*>();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->store().appName(), u"Calendar"_s);
    // The suggestion is used up when the wizard opens, so a later first-app window would not be
    // filled with it again.
    EXPECT_FALSE(UserDefaults::standard().object(u"suggestedAppName"_s).isValid());
}

TEST_F(FirstAppWindowTest, TheFirstCreationClosesTheWindowAndOpensTheFirstWindowOnce)
{
    // The delegate has to exist before the notification is posted, since it is the one that opens
    // the first window through the counted entry point.
    VKAppDelegate delegate;
    // An empty template stands for no suggestions, so the wizard starts with an empty name.
    QPointer<QWidget> window = OnboardingHostingController::openFirstAppWizardWindow({});
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<AppCreationWizardView*>()->store().appName(), QString());

    NotificationCenter::defaultCenter().post(u"AppCreationCompleted"_s);
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_EQ(homeWindowsShown, 1);
    EXPECT_TRUE(delegate.windowDidInitialized());

    NotificationCenter::defaultCenter().post(u"AppCreationCompleted"_s);
    EXPECT_EQ(homeWindowsShown, 1) << "a second creation is the home window's business";
    // Closing only schedules the deletion. Once it has been carried out, the QPointer shows that
    // the window is not kept alive by its own subscription.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window, nullptr);
}

TEST_F(FirstAppWindowTest, AWindowClosedByHandHearsNoLaterCreation)
{
    VKAppDelegate delegate;
    QPointer<QWidget> window = OnboardingHostingController::openFirstAppWizardWindow({});
    window->close();
    // The window is fully deleted before the notification goes out, so the zero below shows that
    // its subscription ended with it, while a delegate is there that could have opened a home
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window, nullptr);
    NotificationCenter::defaultCenter().post(u"AppCreationCompleted"_s);
    EXPECT_EQ(homeWindowsShown, 0);
}

TEST_F(FirstAppWindowTest, TheDebugMenuItemOpensTheWindow)
{
    VKAppDelegate delegate;
    // The menu item reaches the window through this entry point, so the test connects the real
    // function; TearDown disconnects it again.
    ShellEntryPoints::shared().showFirstAppWindow = &OnboardingHostingController::showFirstAppWindow;
    QAction* item = delegate.mainMenu().action(u"showFirstAppWindow"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), u"First App Window"_s);
    item->trigger();
    // No clock is advanced here: the menu item opens the window at once, whereas the notification
    // waits for FirstAppWindowDelay.
    ASSERT_NE(firstAppWindow(), nullptr);
}

} // namespace
