// An app made with the default settings (without its own extension), edited in place with a
// new name and address as the classic editor and the wizard do it, then started for real
// with Debian's Chromium on a virtual display: the engine opens the new site, and shows no
// error about an extension it was told to load (the browser's "Error Loading Extension"
// window would stand before the site at every start).

#include "BrowserRun.h"
#include "DesktopDriver.h"
#include "E2e.h"
#include "LocalSites.h"
#include "ProcessTable.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include "engine/LauncherReader.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"
#include "engine/VKEditorItem.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;
// The title of the browser's window that tells of an extension it could not load.
const QString ExtensionError = u"Error Loading Extension"_s;
// A first start builds the engine copy and a profile; on a busy machine that takes minutes.
constexpr int SiteDeadlineMs = 180'000;

class EditedAppStartTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        ProcessTable::killEverythingInside(TestEnvironment::home());
        m_launch.stop();
        qunsetenv("DISPLAY");
    }

    BrowserRun m_launch;
};

TEST_F(EditedAppStartTest, AnEditedDefaultAppOpensItsSiteWithoutAnExtensionError)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(DesktopDriver::Xdotool, u"xdotool"_s));

    const XvfbDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "the virtual display did not start";
    // xdotool looks at the windows of the virtual display.
    qputenv("DISPLAY", display.name().toUtf8());
    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    sites.setPage(E2e::FirstSite, u"/before"_s, E2e::PlainPage);
    sites.setPage(E2e::SecondSite, u"/after"_s, E2e::PlainPage);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display.name());
    ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());

    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(u"Mail"_s);
    record->setAppURL(sites.address(E2e::FirstSite, u"/before"_s));
    record->setCreationPath(TestEnvironment::home() + u"/Applications"_s);
    ASSERT_NO_FATAL_FAILURE(E2e::createChromiumApp(record));
    const QString made = TestEnvironment::home() + u"/Applications/Mail.app"_s;
    ASSERT_FALSE(QFileInfo::exists(made + u"/Contents/Resources/Tessavine_Extension"_s))
        << "the default settings make no extension";

    VKEditorItem item;
    auto edited = std::make_shared<VKBulkApp>();
    edited->setAppName(u"Post"_s);
    edited->setAppURL(sites.address(E2e::SecondSite, u"/after"_s));
    item.setAppItem(edited);
    item.setAppId(VKAppTracker::appIDsForPath(made).value(0));
    item.setPath(made);
    item.setBrowser(u"chromium"_s);
    Error error;
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"Post"_s, Image(), &error))
        << error.localizedDescription.toStdString();
    const QString bundle = item.path();
    ASSERT_EQ(bundle, TestEnvironment::home() + u"/Applications/Post.app"_s);

    ASSERT_TRUE(m_launch.start(bundle + u"/Contents/MacOS/Post"_s, {}, environment, TestEnvironment::home()));
    const QString wanted = E2e::SecondSite + u"/after"_s;
    const auto errorShown = [] {
        return !DesktopDriver::windowNamed(ExtensionError).isEmpty();
    };
    // The error window, when there is one, comes before the site; either ends the wait.
    EXPECT_TRUE(
        E2e::waitFor([&] { return sites.requests().contains(wanted) || errorShown(); }, SiteDeadlineMs))
        << "the edited app never opened its site; requests: " << sites.requests().join(u' ').toStdString()
        << "\n"
        << m_launch.outputTail().constData();
    EXPECT_FALSE(errorShown()) << "the browser was told to load an extension the app does not have";
    EXPECT_TRUE(sites.requests().contains(wanted));
    EXPECT_FALSE(TestEnvironment::readFile(LauncherReader::scriptPath(bundle)).contains("--load-extension="));
}

} // namespace
