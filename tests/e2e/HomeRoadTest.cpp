// The road every user takes, for real, on a private virtual display with Debian's Chromium:
// the application opens its home window, "Create New App" leads through the wizard by keys,
// the created app appears in the library, and its row's "Launch" starts it on the site.

#include "DesktopDriver.h"
#include "E2e.h"
#include "LocalSites.h"
#include "ProcessTable.h"
#include "ScopedProcess.h"
#include "XvfbDisplay.h"

#include "engine/AppConfigFile.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString AppName = u"Road Home"_s;
const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;
const QString HomeTitle = u"Tessavine X"_s;
// The wizard comes as a sheet of the home window's default size, where its first step shows whole.
constexpr QSize WizardSheetSize{750, 500};

// Where the library's first row lies in the home window: the library column is the last
// 320 points; its header ends near 140 points down, and the first row follows.
QPoint firstRowOf(const QRect& window)
{
    return {window.right() - 200, window.top() + 170};
}

class HomeRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
        TESSAVINE_E2E_REQUIRE(E2e::missingProgram(DesktopDriver::Xdotool, u"xdotool"_s));
        TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
        TestEnvironment::resetHome();
        ASSERT_FALSE(m_display.name().isEmpty());
        qputenv("DISPLAY", m_display.name().toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    void TearDown() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ProcessTable::killEverythingInside(TestEnvironment::home());
    }

    XvfbDisplay m_display;
};

TEST_F(HomeRoadTest, CreateAnAppInTheHomeWindowAndLaunchIt)
{
    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    sites.setPage(E2e::FirstSite, u"/home"_s,
                  u"<!DOCTYPE html><title>Road Home</title><p>Welcome home</p>"_s);
    const QString address = sites.address(E2e::FirstSite, u"/home"_s);

    // The onboarding was completed on an earlier start.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(u"HAS_LAUNCHED_4"_s, true);
    defaults.setBool(u"AlreadySeenWelcome"_s, true);
    defaults.setBool(u"setupComplete"_s, true);
    // The road is creation and launch; the automatic-updates offer that follows a first creation is answered.
    defaults.setBool(u"hasSeenAutomaticUpdatesPrompt"_s, true);

    const QString program = TestEnvironment::buildBundlePath() + u"/Contents/MacOS/Tessavine X"_s;
    ScopedProcess application(program);
    ASSERT_TRUE(application.started());
    ASSERT_TRUE(DesktopDriver::waitForWindow(HomeTitle));
    const QString home = DesktopDriver::windowNamed(HomeTitle);

    // At start the application presents Debian's Chromium as its browser folder; the engine
    // of this machine needs a few switches more, so the folder is then pointed at them.
    const BrowserKindInfo& chromium = BrowserKinds::forKind(ApplicationTypeChromium);
    ASSERT_TRUE(E2e::waitFor([&] {
        return QFileInfo(chromium.defaultExecutable()).symLinkTarget() == EngineBinary &&
               QFileInfo::exists(chromium.bundleFolder() + u"/Contents/Info.plist"_s);
    })) << "the application did not present Chromium";
    ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());
    DesktopDriver::saveScreenshot(u"road-home-empty-xvfb"_s);

    // "Create New App" has the keyboard when the window opens.
    DesktopDriver::xdotool({u"windowfocus"_s, u"--sync"_s, home});
    DesktopDriver::keys({u"space"_s});
    ASSERT_TRUE(E2e::waitFor([&] {
        return DesktopDriver::geometry(DesktopDriver::xdotool({u"getwindowfocus"_s})).size() ==
               WizardSheetSize;
    })) << "the creation wizard did not open";
    DesktopDriver::saveScreenshot(u"road-wizard-open-xvfb"_s);
    DesktopDriver::type(address);
    // Past "Get Icon" to the name field.
    DesktopDriver::keys({u"Tab"_s, u"Tab"_s, u"ctrl+a"_s});
    DesktopDriver::type(AppName);
    DesktopDriver::saveScreenshot(u"road-wizard-basics-xvfb"_s);
    // Basics, browser (Chromium, the only one installed), settings (their defaults), review.
    for (int step = 0; step < 3; ++step)
        DesktopDriver::keys({u"Return"_s});
    DesktopDriver::saveScreenshot(u"road-wizard-review-xvfb"_s);
    DesktopDriver::keys({u"Return"_s});

    const QString bundle = TestEnvironment::home() + u"/Applications/"_s + AppName + u".app"_s;
    ASSERT_TRUE(E2e::waitFor([&] { return VKAppTracker::getTracker().size() == 1; }))
        << "the app was not created";
    const QString appID = VKAppTracker::getTracker().firstKey();
    EXPECT_EQ(VKAppTracker::getTracker().first().toMap().value(u"appPath"_s).toString(), bundle);
    ASSERT_TRUE(E2e::waitFor([&] { return QFileInfo::exists(AppConfigFile::configPath(appID)); }));
    const QVariantMap config = AppConfigFile::read(appID);
    EXPECT_EQ(config.value(AppConfigFile::AppName).toString(), AppName);
    EXPECT_EQ(config.value(AppConfigFile::ApplicationType).toInt(), int(ApplicationTypeChromium));
    // The registry and the configuration are written early; the bundle is done later.
    ASSERT_TRUE(E2e::waitFor([&] { return QFileInfo::exists(bundle + u"/Contents/MacOS/"_s + AppName); }));
    DesktopDriver::saveScreenshot(u"road-wizard-created-xvfb"_s);

    // "Done" closes the sheet; the library lists the app.
    ASSERT_TRUE(E2e::waitFor([&] {
        DesktopDriver::keys({u"Return"_s});
        return DesktopDriver::xdotool({u"getwindowfocus"_s}) == home ||
               DesktopDriver::geometry(DesktopDriver::xdotool({u"getwindowfocus"_s})).size() !=
                   WizardSheetSize;
    })) << "the wizard did not close";
    DesktopDriver::saveScreenshot(u"road-home-list-xvfb"_s);

    // The row's gear menu, from the keyboard: its first item is "Launch".
    DesktopDriver::clickAt(firstRowOf(DesktopDriver::geometry(home)));
    DesktopDriver::keys({u"Menu"_s});
    DesktopDriver::saveScreenshot(u"road-home-row-menu-xvfb"_s);
    DesktopDriver::keys({u"Down"_s, u"Return"_s});

    const QString slotEngine =
        bundle + u"/Contents/Resources/"_s + AppName + u".app/Contents/MacOS/"_s + chromium.displayName;
    QList<ProcessInfo> engines;
    ASSERT_TRUE(E2e::waitFor([&] {
        return !(engines = ProcessTable::browserStartedAs(slotEngine, EngineBinary)).isEmpty();
    })) << "the app's engine never started";
    EXPECT_EQ(engines.first().executable, QFileInfo(EngineBinary).canonicalFilePath());
    EXPECT_TRUE(engines.first().arguments.contains(u"--app="_s + address) ||
                engines.first().arguments.join(u' ').contains(address));
    ASSERT_TRUE(E2e::waitFor([&] { return sites.requests().contains(E2e::FirstSite + u"/home"_s); }))
        << "Chromium never asked for the site";
    // The first start is the app alone: one window, on the site, and no launcher script left
    // running to open another.
    QStringList windows;
    EXPECT_TRUE(E2e::waitFor([&] {
        windows = DesktopDriver::xdotool(
                      {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(engines.first().pid)})
                      .split(u'\n', Qt::SkipEmptyParts);
        return windows.size() == 1 &&
               DesktopDriver::xdotool({u"getwindowname"_s, windows.first()}) == AppName;
    })) << "the app's windows: "
        << windows.join(u' ').toStdString();
    for (const ProcessInfo& process : ProcessTable::snapshot())
        EXPECT_FALSE(process.isInside(TestEnvironment::home()) &&
                     process.arguments.join(u' ').contains(u"/Contents/Resources/script"_s))
            << process.arguments.join(u' ').toStdString();
    DesktopDriver::saveScreenshot(u"road-app-running-xvfb"_s);

    // Everything the road started ends with it.
    EXPECT_GT(ProcessTable::killEverythingInside(TestEnvironment::home()), 0);
    application.process().kill();
    EXPECT_TRUE(application.waitForFinished());
    EXPECT_TRUE(E2e::waitFor([] {
        for (const ProcessInfo& process : ProcessTable::snapshot())
            if (process.isInside(TestEnvironment::home()))
                return false;
        return true;
    }));
}

} // namespace
