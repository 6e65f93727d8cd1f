// The application as a person starts it, on a private virtual display: a fresh home shows
// the onboarding, "Continue" and Return walk its five pages and the last one leads to the
// home window, and the next start opens the home window at once.

#include "DesktopDriver.h"
#include "E2e.h"
#include "ScopedProcess.h"
#include "XvfbDisplay.h"

#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StartUpRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TESSAVINE_E2E_REQUIRE(E2e::missingProgram(XvfbDisplay::program(), u"xvfb"_s));
        TESSAVINE_E2E_REQUIRE(E2e::missingProgram(DesktopDriver::Xdotool, u"xdotool"_s));
        TestEnvironment::resetHome();
        ASSERT_FALSE(display.name().isEmpty());
        // The program draws on the virtual display, not offscreen as the tests do.
        qputenv("DISPLAY", display.name().toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    void TearDown() override { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    // Clicks the onboarding's primary button ("Continue"), at the right end of the bar along
    // the window's bottom edge.
    void clickContinueIn(const QString& window)
    {
        const QRect frame = DesktopDriver::geometry(window);
        DesktopDriver::clickAt(QPoint(frame.right() - 24 - 20, frame.bottom() - 30));
    }

    static QString program() { return TestEnvironment::buildBundlePath() + u"/Contents/MacOS/Tessavine X"_s; }

    XvfbDisplay display;
};

TEST_F(StartUpRoadTest, FreshHomeOnboardsThenOpensHome)
{
    {
        ScopedProcess application(program());
        ASSERT_TRUE(application.started());
        ASSERT_TRUE(DesktopDriver::waitForWindow(u"Welcome to Tessavine"_s));
        EXPECT_TRUE(DesktopDriver::windowNamed(u"Tessavine X"_s).isEmpty());
        DesktopDriver::saveScreenshot(u"startup-onboarding-xvfb"_s);

        // Five pages: two by the button, two by Return, and Return on the last one finishes.
        const QString onboarding = DesktopDriver::windowNamed(u"Welcome to Tessavine"_s);
        clickContinueIn(onboarding);
        clickContinueIn(onboarding);
        DesktopDriver::keys({u"Return"_s, u"Return"_s});
        DesktopDriver::saveScreenshot(u"startup-onboarding-last-page-xvfb"_s);
        EXPECT_TRUE(DesktopDriver::windowNamed(u"Tessavine X"_s).isEmpty()) << "four presses do not finish";
        DesktopDriver::keys({u"Return"_s});
        ASSERT_TRUE(DesktopDriver::waitForWindow(u"Tessavine X"_s));
        EXPECT_TRUE(
            E2e::waitFor([&] { return DesktopDriver::windowNamed(u"Welcome to Tessavine"_s).isEmpty(); }));
        UserDefaults::standard().reload();
        EXPECT_TRUE(UserDefaults::standard().boolForKey(u"AlreadySeenWelcome"_s));
        EXPECT_TRUE(UserDefaults::standard().boolForKey(u"setupComplete"_s));
        EXPECT_TRUE(application.isRunning());
        DesktopDriver::saveScreenshot(u"startup-home-xvfb"_s);
    }
    ASSERT_TRUE(E2e::waitFor([&] { return DesktopDriver::windowNamed(u"Tessavine X"_s).isEmpty(); }));

    ScopedProcess nextStart(program());
    ASSERT_TRUE(DesktopDriver::waitForWindow(u"Tessavine X"_s));
    EXPECT_TRUE(DesktopDriver::windowNamed(u"Welcome to Tessavine"_s).isEmpty());
}

} // namespace
