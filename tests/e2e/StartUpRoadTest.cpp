// The application as a person starts it, on a private virtual display: a fresh home shows
// the onboarding, its button leads to the home window, and the next start opens the home
// window at once.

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

    // Clicks the middle of a window, where the onboarding's button sits.
    void clickMiddleOf(const QString& window)
    {
        DesktopDriver::clickAt(DesktopDriver::geometry(window).center());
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

        clickMiddleOf(DesktopDriver::windowNamed(u"Welcome to Tessavine"_s));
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
