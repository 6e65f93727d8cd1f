// The onboarding window: the question whether to show it, the window, its replacement,
// its frame, and the hand-over to the home window when it is completed.

#include "TestEnvironment.h"

#include "shell/VKAppDelegate.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/onboarding/OnboardingHostingController.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Appearance.h"
#include "platform/gui/FrameAutosave.h"
#include "ui/kit/PrimaryButton.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class OnboardingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QWidget* onboardingWindow()
    {
        OnboardingHostingController* controller = OnboardingHostingController::activeController();
        return controller ? controller->onboardingWindow() : nullptr;
    }
};

struct FlagsCase
{
    const char* name;
    QVariant alreadySeenWelcome;
    QVariant setupComplete;
    bool shouldShow;
};

TEST_F(OnboardingWindowTest, ShownUnlessBothFlagsAreSet)
{
    const FlagsCase cases[] = {
        {"fresh", {}, {}, true},         {"only seen", true, {}, true},
        {"only set up", {}, true, true}, {"one of them NO", true, false, true},
        {"both", true, true, false},     {"both as texts", u"YES"_s, u"YES"_s, false},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::resetHome();
        UserDefaults& defaults = UserDefaults::standard();
        if (c.alreadySeenWelcome.isValid())
            defaults.setObject(u"AlreadySeenWelcome"_s, c.alreadySeenWelcome);
        if (c.setupComplete.isValid())
            defaults.setObject(u"setupComplete"_s, c.setupComplete);
        EXPECT_EQ(OnboardingHostingController::shouldShowOnboarding(), c.shouldShow);
    }
}

TEST_F(OnboardingWindowTest, PresentsAWelcomeWindowAndReplacesTheEarlierOne)
{
    OnboardingHostingController::presentOnboarding();
    QPointer<OnboardingHostingController> first = OnboardingHostingController::activeController();
    QPointer<QWidget> firstWindow = onboardingWindow();
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_TRUE(firstWindow->isVisible());
    EXPECT_EQ(firstWindow->windowTitle(), u"Welcome to Tessavine"_s);
    EXPECT_EQ(firstWindow->size(), QSize(800, 600));
    EXPECT_EQ(firstWindow->minimumSize(), firstWindow->maximumSize()) << "not resizable";

    OnboardingHostingController::presentOnboarding();
    EXPECT_NE(OnboardingHostingController::activeController(), first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(firstWindow, nullptr);
    EXPECT_TRUE(onboardingWindow()->isVisible());
}

TEST_F(OnboardingWindowTest, TheButtonCompletesTheOnboardingAndHandsOverToHome)
{
    int completions = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        u"OnboardingCompleted"_s, &context, [&](const Notification&) {
            ++completions;
            // Both flags are written before the announcement.
            EXPECT_FALSE(OnboardingHostingController::shouldShowOnboarding());
        });
    OnboardingHostingController::presentOnboarding();
    QPointer<QWidget> window = onboardingWindow();
    auto* start = window->findChild<PrimaryButton*>(u"startUsingTessavineButton"_s);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->title(), u"Start Using Tessavine"_s);

    LogCapture log;
    start->click();

    EXPECT_EQ(completions, 1);
    UserDefaults::standard().reload();
    EXPECT_TRUE(UserDefaults::standard().boolForKey(u"AlreadySeenWelcome"_s));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(u"setupComplete"_s));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(OnboardingHostingController::activeController(), nullptr);
    ASSERT_NE(HomescreenIntegration::homescreenWindow(), nullptr);
    EXPECT_TRUE(HomescreenIntegration::homescreenWindow()->isVisible());
    EXPECT_TRUE(log.contains(u"📥 Received OnboardingCompleted notification"_s));
    EXPECT_TRUE(log.contains(u"📤 OnboardingCompleted notification posted"_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window, nullptr);
}

TEST_F(OnboardingWindowTest, ReturnCompletesTheOnboarding)
{
    OnboardingHostingController::presentOnboarding();
    QWidget* window = onboardingWindow();
    window->activateWindow();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return QApplication::activeWindow() == window; }));
    QTest::keyClick(window, Qt::Key_Return);
    // A shortcut presses the button visibly, so the click comes a moment later.
    EXPECT_TRUE(TestEnvironment::processEventsUntil(
        [] { return !OnboardingHostingController::shouldShowOnboarding(); }));
    ASSERT_NE(HomescreenIntegration::homescreenWindow(), nullptr);
}

TEST_F(OnboardingWindowTest, TheWindowKeepsItsFrame)
{
    ManualTimers timers;
    OnboardingHostingController::presentOnboarding();
    onboardingWindow()->move(40, 30);
    QCoreApplication::processEvents();
    timers.advance(FrameAutosave::SaveDelay);
    const QRect moved = onboardingWindow()->geometry();
    EXPECT_EQ(UserDefaults::standard().string(FrameAutosave::defaultsKey(u"OnboardingWindow"_s)),
              u"%1 %2 800 600"_s.arg(moved.x()).arg(moved.y()));

    OnboardingHostingController::presentOnboarding();
    EXPECT_EQ(onboardingWindow()->geometry(), moved);
}

class OnboardingScreenshotTest : public OnboardingWindowTest,
                                 public ::testing::WithParamInterface<Appearance::Scheme>
{
};

TEST_P(OnboardingScreenshotTest, SavesAScreenshot)
{
    const Appearance::Scheme scheme = GetParam();
    QApplication::setPalette(Appearance::standardPalette(scheme));
    VKAppDelegate delegate; // its menus show in the window
    OnboardingHostingController::presentOnboarding();
    QCoreApplication::processEvents();

    const QImage image = onboardingWindow()->grab().toImage();
    const QString name = scheme == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s;
    const QString path =
        TestEnvironment::screenshotFolder() + u"/onboarding-placeholder-"_s + name + u".png"_s;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_EQ(image.size(), QSize(800, 600));
    EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() - 4),
              Appearance::standardPalette(scheme).color(QPalette::Window));
}

INSTANTIATE_TEST_SUITE_P(Appearances, OnboardingScreenshotTest,
                         ::testing::Values(Appearance::Scheme::Light, Appearance::Scheme::Dark),
                         [](const auto& info) {
                             return std::string(info.param == Appearance::Scheme::Dark ? "Dark" : "Light");
                         });

} // namespace
