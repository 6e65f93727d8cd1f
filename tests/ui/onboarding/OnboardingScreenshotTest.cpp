// Pictures of the five onboarding pages and the first-app window, light and dark, for people
// to look at: the browser page with some browsers missing, the walk-through at its first and
// last stage.

#include "tests/ui/kit/KitTestSupport.h"

#include "shell/VKAppDelegate.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/onboarding/HowItWorksStepView.h"
#include "ui/onboarding/OnboardingHostingController.h"
#include "ui/onboarding/OnboardingPageArea.h"
#include "ui/onboarding/OnboardingProgressDots.h"
#include "ui/onboarding/OnboardingView.h"

#include "engine/BrowserKind.h"
#include "platform/core/BrowserBundles.h"
#include "platform/core/OneShotTimer.h"

#include <QApplication>
#include <QNetworkProxy>

using namespace Qt::StringLiterals;

namespace {

// Each test brings a real window to a known state and writes a grab of it to the screenshot
// folder, once for each appearance the suite is instantiated with. The tests of the onboarding
// pages set up a browser probe before presenting the window, then reach their page by clicking the
// primary button. A click leaves animations running, so they are brought to their end before a
// picture is taken. Windows left open by a test are closed in TearDown, before the base fixture
// does its own clean-up.
class OnboardingScreenshotTest : public AppearanceTest
{
protected:
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        // No event loop is running here to carry out deleteLater() calls, so they are forced.
        // Otherwise the closed windows could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppearanceTest::TearDown();
    }

    // The scheme name in the file name keeps the runs from overwriting each other's pictures. A
    // failed ASSERT in here returns from this helper only, so the calling test goes on to its next
    // page.
    void save(QWidget* window, const QString& name)
    {
        // Lets pending layout and paint work finish, so that the grab shows the current state.
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        const QString path =
            TestEnvironment::screenshotFolder() + u"/"_s + name + u"-"_s + schemeName() + u".png"_s;
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        // Taken slightly inside the edge: in an image of 800 by 600 this is the pixel at 797, 597.
        const QColor corner = image.pixelColor(image.width() - 3, image.height() - 3);
        // Catches a picture drawn in the wrong scheme, which would still save without an error.
        EXPECT_TRUE(colorsNear(corner, Appearance::standardPalette(GetParam()).color(QPalette::Window)))
            << name.toStdString() << " has the window background at its corner";
    }
};

TEST_P(OnboardingScreenshotTest, SavesEveryPage)
{
    // The walk-through moves on only when the test advances these timers, so stage 0 cannot slip
    // by before its picture is taken.
    ManualTimers timers;
    // Google Chrome, Brave and Chromium installed; the rest missing.
    OnboardingStore::InstalledProbe someBrowsers([](const QString& path) {
        for (BrowserType::Case browser : {BrowserType::chrome, BrowserType::brave, BrowserType::chromium})
            if (path == BrowserType(browser).standardBundlePath())
                return true;
        return false;
    });
    // Presented as start-up presents them, so the page names the programs installed.
    for (const auto& [kind, binary] : {std::pair{ApplicationTypeChrome, u"/opt/google/chrome/chrome"_s},
                                       std::pair{ApplicationTypeBrave, u"/opt/brave.com/brave/brave"_s},
                                       std::pair{ApplicationTypeChromium, u"/usr/lib/chromium/chromium"_s}}) {
        const BrowserKindInfo& info = BrowserKinds::forKind(kind);
        // The programs are placed below the test's home, as in home + /opt/google/chrome/chrome,
        // so nothing installed on the machine is involved.
        const QString installed = TestEnvironment::home() + binary;
        TestEnvironment::writeExecutable(installed, "#!/bin/sh\necho 'Browser 120.0.1'\n");
        ASSERT_TRUE(BrowserBundles::present(BrowserKinds::browsersFolder(),
                                            {info.displayName, info.bundleIdentifier, {installed}}));
    }
    VKAppDelegate delegate; // its menus show in the window
    OnboardingHostingController::presentOnboarding();
    OnboardingHostingController* controller = OnboardingHostingController::activeController();
    QWidget* window = controller->onboardingWindow();
    OnboardingView* frame = controller->onboardingView();
    // The store publishes its browser detection one event loop turn late, and this gives it that
    // turn.
    QCoreApplication::processEvents();
    // Needed after each click: without it the grab would catch two pages in mid-slide and the dots
    // between two positions.
    const auto settle = [&] {
        frame->pageArea()->finishTransition();
        frame->progressDots()->finishAnimation();
    };

    save(window, u"onboarding-1-welcome"_s);
    frame->primaryButton()->click();
    settle();
    save(window, u"onboarding-2-how-it-works-stage-0"_s);
    // One stage per interval, so three intervals lead from stage 0 to stage 3.
    timers.advance(3 * HowItWorksStepView::DemoInterval);
    auto* howItWorks = qobject_cast<HowItWorksStepView*>(frame->currentPage());
    ASSERT_NE(howItWorks, nullptr);
    // The stage changes are animated too, and the picture should show stage 3 at rest.
    howItWorks->finishAnimations();
    save(window, u"onboarding-2-how-it-works-stage-3"_s);
    frame->primaryButton()->click();
    settle();
    save(window, u"onboarding-3-browsers"_s);
    frame->primaryButton()->click();
    settle();
    save(window, u"onboarding-4-tips"_s);
    frame->primaryButton()->click();
    settle();
    save(window, u"onboarding-5-complete"_s);
}

TEST_P(OnboardingScreenshotTest, SavesTheBrowserPageWithOnlyTheLastKindInstalled)
{
    // Chromium has the last row, so this is the case in which the page has to scroll to show an
    // installed browser.
    OnboardingStore::InstalledProbe onlyChromium(
        [](const QString& path) { return path == BrowserType(BrowserType::chromium).standardBundlePath(); });
    VKAppDelegate delegate;
    OnboardingHostingController::presentOnboarding();
    OnboardingHostingController* controller = OnboardingHostingController::activeController();
    OnboardingView* frame = controller->onboardingView();
    // Two presses lead from the welcome page over the walk-through to the browser page.
    for (int press = 0; press < 2; ++press) {
        frame->primaryButton()->click();
        frame->pageArea()->finishTransition();
    }
    frame->progressDots()->finishAnimation();
    save(controller->onboardingWindow(), u"onboarding-3-browsers-only-last-installed"_s);
}

TEST_P(OnboardingScreenshotTest, SavesTheFirstAppWindow)
{
    // The wizard looks for the template site's icon; nothing answers, on this machine.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, 9));
    QWidget* window = OnboardingHostingController::openFirstAppWizardWindow(
        QVariantMap{{u"name"_s, u"Calendar"_s}, {u"url"_s, u"https://calendar.example.org"_s}});
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    const QString path =
        TestEnvironment::screenshotFolder() + u"/first-app-window-"_s + schemeName() + u".png"_s;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // grab() yields device pixels, so this size holds for a scale factor of 1.
    EXPECT_EQ(image.size(), QSize(1000, 700));
    // The window is closed and pending deletions are run while the proxy is still set, so that
    // nothing it does on its way out reaches the network.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(OnboardingScreenshotTest);

} // namespace
