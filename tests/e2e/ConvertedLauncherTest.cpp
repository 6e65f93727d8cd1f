// Edited apps started for real with Debian's Chromium on a virtual display. An app made by the
// generator, saved by the classic edit page's launcher conversion with a new address (twice,
// with a name full of the launcher's marker words): the engine opens the new site. An app made
// with the default settings (without its own extension), edited in place with a new name and
// address as the classic editor and the wizard do it: the engine opens the new site and shows
// no error about an extension it was told to load (the browser's "Error Loading Extension"
// window would stand before the site at every start).

#include "BrowserRun.h"
#include "DesktopDriver.h"
#include "E2e.h"
#include "LocalSites.h"
#include "ProcessTable.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include "engine/ClassicLauncherConversion.h"

#include "engine/LauncherReader.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"
#include "engine/VKEditorItem.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;
// A first start builds the engine copy and a profile; on a busy machine that takes minutes.
constexpr int SiteDeadlineMs = 180'000;
// The title of the browser's window that tells of an extension it could not load.
const QString ExtensionError = u"Error Loading Extension"_s;

class ConvertedLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        ProcessTable::killEverythingInside(TestEnvironment::home());
        m_launch.stop();
        qunsetenv("DISPLAY");
    }

    /// The virtual display, a plain page on each test site ("/before" on the first, "/after"
    /// on the second), the browser presented as the installed Chromium, and the app made on it
    /// with the first page as its address; fails the test when one of them cannot be made.
    /// Returns the app's bundle.
    QString prepareApp(const QString& name)
    {
        m_display = std::make_unique<XvfbDisplay>();
        [&] {
            ASSERT_FALSE(m_display->name().isEmpty()) << "the virtual display did not start";
            ASSERT_TRUE(m_sites.isListening());
            m_sites.setPage(E2e::FirstSite, u"/before"_s, E2e::PlainPage);
            m_sites.setPage(E2e::SecondSite, u"/after"_s, E2e::PlainPage);
            m_environment.insert(u"DISPLAY"_s, m_display->name());
            ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());
            auto record = std::make_shared<VKBulkApp>();
            record->setAppName(name);
            record->setAppURL(m_sites.address(E2e::FirstSite, u"/before"_s));
            record->setCreationPath(TestEnvironment::home() + u"/Applications"_s);
            E2e::createChromiumApp(record);
        }();
        return TestEnvironment::home() + u"/Applications/"_s + name + u".app"_s;
    }

    std::unique_ptr<XvfbDisplay> m_display;
    LocalSites m_sites;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    BrowserRun m_launch;
};

TEST_F(ConvertedLauncherTest, AConvertedAppOpensItsNewSite)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));

    const QString name = u"Mail HOMEPAGE= #main part NEEDTAB=1"_s;
    const QString bundle = prepareApp(name);
    ASSERT_FALSE(HasFatalFailure());
    LocalSites& sites = m_sites;

    // Saved twice with the same values: the second save changes no byte.
    const ClassicLauncherConversion::Values values{name, u"Chromium"_s,
                                                   sites.address(E2e::SecondSite, u"/after"_s)};
    Error error;
    ASSERT_TRUE(ClassicLauncherConversion::updateNewAppData(bundle, values, &error))
        << error.localizedDescription.toStdString();
    const QByteArray once = TestEnvironment::readFile(LauncherReader::scriptPath(bundle));
    ASSERT_TRUE(ClassicLauncherConversion::updateNewAppData(bundle, values, &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(TestEnvironment::readFile(LauncherReader::scriptPath(bundle)), once);

    ASSERT_TRUE(
        m_launch.start(bundle + u"/Contents/MacOS/"_s + name, {}, m_environment, TestEnvironment::home()));
    const QString wanted = E2e::SecondSite + u"/after"_s;
    EXPECT_TRUE(E2e::waitFor([&] { return sites.requests().contains(wanted); }, SiteDeadlineMs))
        << "the converted app never opened its site; requests: " << sites.requests().join(u' ').toStdString()
        << "\n"
        << m_launch.outputTail().constData();
    EXPECT_FALSE(sites.requests().contains(E2e::FirstSite + u"/before"_s)) << "the old address";
}

TEST_F(ConvertedLauncherTest, AnEditedDefaultAppOpensItsSiteWithoutAnExtensionError)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(DesktopDriver::Xdotool, u"xdotool"_s));

    const QString made = prepareApp(u"Mail"_s);
    ASSERT_FALSE(HasFatalFailure());
    // xdotool looks at the windows of the virtual display.
    qputenv("DISPLAY", m_display->name().toUtf8());
    LocalSites& sites = m_sites;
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

    ASSERT_TRUE(
        m_launch.start(bundle + u"/Contents/MacOS/Post"_s, {}, m_environment, TestEnvironment::home()));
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
