// A generated app started the way the desktop starts it: through its desktop entry, by the
// desktop's own launcher program, on a virtual display with Debian's Chromium.

#include "BrowserRun.h"
#include "E2e.h"
#include "ProcessTable.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"
#include "platform/core/DesktopEntries.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;
const QString Gio = u"/usr/bin/gio"_s;
// The first start of an app builds its engine copy and a fresh profile; on a machine busy
// with builds and other browser tests that takes minutes rather than seconds. (ctest gives
// the browser tests more than this.)
constexpr int EngineStartDeadlineMs = 180'000;

class DesktopLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    // Whatever the outcome: the app's processes first, while their display still runs (a
    // browser that loses it does not simply end), then gio's group; the display goes last,
    // with the fixture.
    void TearDown() override
    {
        ProcessTable::killEverythingInside(TestEnvironment::home());
        m_launch.stop();
    }

    std::optional<XvfbDisplay> m_display;
    BrowserRun m_launch;
};

// The processes still running in the test's home: the launcher, its script, the engine, the host.
QList<ProcessInfo> processesOfTheTest()
{
    QList<ProcessInfo> found;
    for (const ProcessInfo& process : ProcessTable::snapshot()) {
        if (process.isInside(TestEnvironment::home()))
            found << process;
    }
    return found;
}

TEST_F(DesktopLaunchTest, TheDesktopEntryStartsTheAppsEngine)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Gio, u"libglib2.0-bin"_s));

    m_display.emplace();
    ASSERT_FALSE(m_display->name().isEmpty()) << "the virtual display did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display->name());

    ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());

    // A name with a blank and characters the entry must quote. (Not "%": GLib checks the
    // program of Exec before it undoes the "%%" escape, so it never loads such an entry.)
    const QString name = u"Desk $Top \"1\""_s;
    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(name);
    record->setAppURL(u"http://www.one.test:9/start"_s);
    record->setCreationPath(TestEnvironment::home() + u"/Applications"_s);
    ASSERT_NO_FATAL_FAILURE(E2e::createChromiumApp(record));
    const QString bundle = TestEnvironment::home() + u"/Applications/"_s + name + u".app"_s;
    const QStringList appIDs = VKAppTracker::appIDsForPath(bundle);
    ASSERT_EQ(appIDs.size(), 1);
    const QString entry = DesktopEntries::entryPath(appIDs.first());
    ASSERT_TRUE(QFileInfo::exists(entry));

    ASSERT_TRUE(m_launch.start(Gio, {u"launch"_s, entry}, environment, TestEnvironment::home()));
    const QString slotEngine = bundle + u"/Contents/Resources/"_s + name + u".app/Contents/MacOS/Chromium"_s;
    QList<ProcessInfo> engines;
    // gio ends once it has started the app, and with an error at once when it cannot load
    // the entry: then there is no engine to wait for.
    ASSERT_TRUE(TestEnvironment::processEventsUntil(
        [&] {
            engines = ProcessTable::browserStartedAs(slotEngine, EngineBinary);
            return !engines.isEmpty() || m_launch.hasFailed();
        },
        EngineStartDeadlineMs))
        << "the engine never started:\n"
        << m_launch.outputTail().constData();
    ASSERT_FALSE(engines.isEmpty()) << "gio could not start the app:\n" << m_launch.outputTail().constData();
    EXPECT_EQ(engines.first().executable, QFileInfo(EngineBinary).canonicalFilePath());
    EXPECT_TRUE(engines.first().arguments.contains(u"--user-data-dir=./../Profile"_s));

    // Nothing the launch started outlives the test.
    ProcessTable::killEverythingInside(TestEnvironment::home());
    EXPECT_TRUE(processesOfTheTest().isEmpty());
}

} // namespace
