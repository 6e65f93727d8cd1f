// An app made by the generator, saved by the classic edit page's launcher conversion with a
// new address (twice, with a name full of the launcher's marker words), then started for
// real with Debian's Chromium on a virtual display: the engine opens the new site.

#include "BrowserRun.h"
#include "E2e.h"
#include "LocalSites.h"
#include "ProcessTable.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include "engine/ClassicLauncherConversion.h"

#include "engine/LauncherReader.h"
#include "engine/VKBulkApp.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;
// A first start builds the engine copy and a profile; on a busy machine that takes minutes.
constexpr int SiteDeadlineMs = 180'000;

class ConvertedLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        ProcessTable::killEverythingInside(TestEnvironment::home());
        m_launch.stop();
    }

    BrowserRun m_launch;
};

TEST_F(ConvertedLauncherTest, AConvertedAppOpensItsNewSite)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));

    const XvfbDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "the virtual display did not start";
    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    sites.setPage(E2e::FirstSite, u"/before"_s, E2e::PlainPage);
    sites.setPage(E2e::SecondSite, u"/after"_s, E2e::PlainPage);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display.name());
    ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());

    const QString name = u"Mail HOMEPAGE= #main part NEEDTAB=1"_s;
    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(name);
    record->setAppURL(sites.address(E2e::FirstSite, u"/before"_s));
    record->setCreationPath(TestEnvironment::home() + u"/Applications"_s);
    ASSERT_NO_FATAL_FAILURE(E2e::createChromiumApp(record));
    const QString bundle = TestEnvironment::home() + u"/Applications/"_s + name + u".app"_s;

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
        m_launch.start(bundle + u"/Contents/MacOS/"_s + name, {}, environment, TestEnvironment::home()));
    const QString wanted = E2e::SecondSite + u"/after"_s;
    EXPECT_TRUE(E2e::waitFor([&] { return sites.requests().contains(wanted); }, SiteDeadlineMs))
        << "the converted app never opened its site; requests: " << sites.requests().join(u' ').toStdString()
        << "\n"
        << m_launch.outputTail().constData();
    EXPECT_FALSE(sites.requests().contains(E2e::FirstSite + u"/before"_s)) << "the old address";
}

} // namespace
