// A generated app on a desktop session, for real: every desktop session runs a session bus,
// and under one Debian's Chromium rewrites its command line into one text that begins with
// the installed program, so the engine slot's path is gone from it. The app must still be
// found as it runs: its helper stays while the engine runs, a second start brings the app
// forward with no second window, and the engine's quit rebuilds the slot.

#include "BrowserRun.h"
#include "DesktopDriver.h"
#include "E2e.h"
#include "LocalSites.h"
#include "ProcessHandles.h"
#include "ProcessTable.h"
#include "TestEnvironment.h"
#include "WindowManager.h"
#include "XvfbDisplay.h"

#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"
#include "engine/VKTabModel.h"
#include "platform/core/DesktopEntries.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <iostream>
#include <optional>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;
const QString BusSession = u"/usr/bin/dbus-run-session"_s;
const QString Gio = u"/usr/bin/gio"_s;
const QString Xprop = u"/usr/bin/xprop"_s;
const QString AppName = u"Session Site"_s;
const QString HomeTitle = u"Tessavine X"_s;
// The first start builds the engine copy and a fresh profile, which takes minutes on a busy
// machine (ctest gives the browser tests more than this).
constexpr int EngineStartDeadlineMs = 180'000;
// Longer than the helper's search for the engine: a first wait of 0.1 s, then 5 s.
constexpr qint64 HelperSearchMs = 6'000;
// A second start checks, raises and ends within seconds, even on a busy machine.
constexpr int RaiseDeadlineMs = 30'000;

// When the process started, from the kernel's count of clock ticks since boot.
QDateTime startOf(pid_t pid)
{
    const QByteArray stat = TestEnvironment::readFile(u"/proc/%1/stat"_s.arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    qint64 boot = 0;
    for (const QByteArray& line : TestEnvironment::readFile(u"/proc/stat"_s).split('\n')) {
        if (line.startsWith("btime "))
            boot = line.mid(6).trimmed().toLongLong();
    }
    const qint64 ticks = fields.value(19).toLongLong();
    return QDateTime::fromMSecsSinceEpoch(boot * 1000 + ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

QString clock(const QDateTime& moment)
{
    return moment.toString(u"HH:mm:ss.zzz"_s);
}

bool runs(pid_t pid)
{
    const QByteArray stat = TestEnvironment::readFile(u"/proc/%1/stat"_s.arg(pid));
    const qsizetype nameEnd = stat.lastIndexOf(')');
    return nameEnd >= 0 && stat.size() > nameEnd + 2 && stat.at(nameEnd + 2) != 'Z';
}

// The session bus of the virtual desktop: dbus-run-session keeps it while its program runs,
// and this keeps that program running while it lives.
class SessionBus final
{
public:
    SessionBus()
    {
        const QString addressFile = TestEnvironment::home() + u"/bus-address"_s;
        const QString keep = u"printf '%s' \"$DBUS_SESSION_BUS_ADDRESS\" > \"$0\" && exec sleep 3600"_s;
        if (m_run.start(BusSession, {u"--"_s, u"/bin/sh"_s, u"-c"_s, keep, addressFile},
                        QProcessEnvironment::systemEnvironment()))
            E2e::waitFor([&] {
                return !(m_address = QString::fromUtf8(TestEnvironment::readFile(addressFile))).isEmpty();
            });
    }
    /// The address, or empty when the bus did not start.
    QString address() const { return m_address; }
    QByteArray outputTail() { return m_run.outputTail(); }

private:
    BrowserRun m_run;
    QString m_address;
};

class DesktopSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    // Whatever the outcome, nothing the app started outlives the test.
    void TearDown() override
    {
        ProcessTable::killEverythingInside(TestEnvironment::home());
        qunsetenv("DISPLAY");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    /// A virtual display of the test's own, where this process's children show, the engine
    /// presented as the desktop's Chromium, and the first site's start page served.
    void startDesktop()
    {
        m_display.emplace();
        ASSERT_FALSE(m_display->name().isEmpty()) << "the virtual display did not start";
        qputenv("DISPLAY", m_display->name().toUtf8());
        ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());
        ASSERT_TRUE(m_sites.isListening());
        m_sites.setPage(E2e::FirstSite, u"/start"_s, E2e::PlainPage);
    }

    std::optional<XvfbDisplay> m_display;
    LocalSites m_sites;
};

// The app's engine: the browser's own first process, in the app's Resources folder.
std::optional<ProcessInfo> engineIn(const QString& resources)
{
    const QString browser = QFileInfo(EngineBinary).canonicalFilePath();
    const QString folder = QFileInfo(resources).canonicalFilePath();
    for (const ProcessInfo& process : ProcessTable::snapshot()) {
        if (process.executable == browser && process.workingDirectory == folder && !process.isBrowserHelper())
            return process;
    }
    return std::nullopt;
}

// The visible windows of the app's window class.
int windowsOfClass(const QString& windowClass)
{
    return int(DesktopDriver::windowsOfClass(windowClass).size());
}

TEST_F(DesktopSessionTest, UnderASessionBusTheRunningAppIsFoundAsTheDesktopRunsIt)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(BusSession, u"dbus-daemon"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(DesktopDriver::Xdotool, u"xdotool"_s));

    ASSERT_NO_FATAL_FAILURE(startDesktop());
    LocalSites& sites = m_sites;
    sites.setPage(E2e::SecondSite, u"/later"_s, E2e::PlainPage);

    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(AppName);
    record->setAppURL(sites.address(E2e::FirstSite, u"/start"_s));
    record->setCreationPath(TestEnvironment::home() + u"/Applications"_s);
    ASSERT_NO_FATAL_FAILURE(E2e::createChromiumApp(record));
    const QString bundle = TestEnvironment::home() + u"/Applications/"_s + AppName + u".app"_s;
    const QString resources = bundle + u"/Contents/Resources"_s;
    const QString slot = resources + QLatin1Char('/') + AppName + u".app"_s;
    const QString helperProgram = resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s;
    const QStringList appIDs = VKAppTracker::appIDsForPath(bundle);
    ASSERT_EQ(appIDs.size(), 1);
    const QString windowClass = u"tessavine-"_s + appIDs.first();

    SessionBus sessionBus;
    const QString bus = sessionBus.address();
    ASSERT_FALSE(bus.isEmpty()) << "the session bus did not start:\n" << sessionBus.outputTail().constData();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display->name());
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus);
    const QString executable = bundle + u"/Contents/MacOS/"_s + AppName;

    BrowserRun first;
    ASSERT_TRUE(first.start(executable, {}, environment, TestEnvironment::home()));
    std::optional<ProcessInfo> engine;
    ASSERT_TRUE(E2e::waitFor(
        [&] {
            engine = engineIn(resources);
            return engine && sites.requests().contains(E2e::FirstSite + u"/start"_s) &&
                   windowsOfClass(windowClass) > 0;
        },
        EngineStartDeadlineMs))
        << "the app never showed its page:\n"
        << first.outputTail().constData();
    // What the test is about: the browser has rewritten its command line into one text.
    ASSERT_TRUE(E2e::waitFor([&] {
        engine = engineIn(resources);
        return engine && engine->arguments.size() == 1 &&
               engine->arguments.first().startsWith(EngineBinary + u" "_s);
    })) << "the engine's command line was not rewritten: "
        << (engine ? engine->arguments.join(u'|').toStdString() : std::string("(no engine)"));
    const pid_t enginePid = engine->pid;
    const QDateTime engineStart = startOf(enginePid);
    std::cout << "engine " << enginePid << " started " << clock(engineStart).toStdString()
              << ", its command line: " << engine->arguments.first().left(160).toStdString() << " …"
              << std::endl;

    // Its helper has found it (it holds a process handle for it) and stays while it runs.
    std::optional<ProcessInfo> helper;
    E2e::waitFor([&] {
        const QList<ProcessInfo> helpers = ProcessTable::withFirstArgument(helperProgram);
        if (!helper && helpers.size() == 1)
            helper = helpers.first();
        return helper && (!runs(helper->pid) || holdsProcessHandle(helper->pid));
    });
    ASSERT_TRUE(helper.has_value()) << "no helper started";
    const QDateTime helperStart = startOf(helper->pid);
    EXPECT_TRUE(holdsProcessHandle(helper->pid)) << "the helper never found the engine";
    // A helper that had not found the engine ends once its search window (5 s after a first
    // wait of 0.1 s) is over; this one stays.
    E2e::waitFor([&] {
        return !runs(helper->pid) || helperStart.msecsTo(QDateTime::currentDateTime()) > HelperSearchMs;
    });
    const QDateTime helperLooked = QDateTime::currentDateTime();
    const bool helperStayed = runs(helper->pid);
    std::cout << "helper " << helper->pid << " started " << clock(helperStart).toStdString() << "; at "
              << clock(helperLooked).toStdString() << " (" << helperStart.msecsTo(helperLooked) / 1000.0
              << " s after its start) it " << (helperStayed ? "still runs" : "has ENDED")
              << " beside the engine" << std::endl;
    EXPECT_TRUE(helperStayed) << "the helper ended while the engine runs";

    // A second start brings the app forward: no second window, no second page.
    const int windowsBefore = windowsOfClass(windowClass);
    BrowserRun second;
    ASSERT_TRUE(second.start(executable, {}, environment, TestEnvironment::home()));
    ASSERT_TRUE(E2e::waitFor([&] { return !second.isRunning(); })) << second.outputTail().constData();
    EXPECT_FALSE(second.hasFailed()) << second.outputTail().constData();
    const int windowsAfterSecondStart = windowsOfClass(windowClass);
    // A link handed to the running app afterwards arrives after anything the second start
    // could have opened: the browser takes what it is handed in turn. The single-site app's
    // browser shows the link in a window of its own.
    BrowserRun linked;
    ASSERT_TRUE(linked.start(executable, {sites.address(E2e::SecondSite, u"/later"_s)}, environment,
                             TestEnvironment::home()));
    ASSERT_TRUE(E2e::waitFor([&] { return sites.requests().contains(E2e::SecondSite + u"/later"_s); }))
        << "the link never reached the app:\n"
        << linked.outputTail().constData();
    E2e::waitFor([&] { return windowsOfClass(windowClass) > windowsBefore; });
    const int windowsAfterLink = windowsOfClass(windowClass);
    E2e::waitFor([&] { return !linked.isRunning(); });
    std::cout << "windows of " << windowClass.toStdString() << ": " << windowsBefore
              << " before the second start, " << windowsAfterSecondStart << " after it, " << windowsAfterLink
              << " once a later link was handled; start page requested "
              << sites.requests().count(E2e::FirstSite + u"/start"_s) << " time(s)" << std::endl;
    EXPECT_EQ(windowsBefore, 1);
    EXPECT_EQ(windowsAfterSecondStart, 1) << "the second start opened a window";
    EXPECT_EQ(windowsAfterLink, 2) << "the link opens one window, the second start none";
    EXPECT_EQ(sites.requests().count(E2e::FirstSite + u"/start"_s), 1)
        << "the server was asked for: " << sites.requests().join(u", "_s).toStdString();
    EXPECT_EQ(engineIn(resources).value_or(ProcessInfo()).pid, enginePid) << "another engine runs";
    const QList<ProcessInfo> helpersNow = ProcessTable::withFirstArgument(helperProgram);
    EXPECT_EQ(helpersNow.size(), 1) << "a second helper runs, or none";
    EXPECT_TRUE(runs(helper->pid)) << "the helper did not stay while the engine runs";

    // The engine quits: its helper rebuilds the slot with the inner app and ends.
    ASSERT_EQ(::kill(enginePid, SIGTERM), 0);
    ASSERT_TRUE(E2e::waitFor([&] { return !runs(enginePid); })) << "the engine did not quit";
    const QDateTime engineEnd = QDateTime::currentDateTime();
    ASSERT_TRUE(E2e::waitFor([&] { return ProcessTable::withFirstArgument(helperProgram).isEmpty(); }))
        << "a helper did not end";
    const QDateTime helpersEnd = QDateTime::currentDateTime();
    const QVariantMap slotInfo = Plist::readDictionary(slot + u"/Contents/Info.plist"_s);
    const QString slotHolds = QFileInfo::exists(slot + u"/Contents/Engine"_s) ? u"the engine copy"_s
                              : slotInfo.isEmpty()                            ? u"nothing"_s
                                                   : slotInfo.value(u"CFBundleIdentifier"_s).toString();
    std::cout << "engine " << enginePid << " ran " << clock(engineStart).toStdString() << " to "
              << clock(engineEnd).toStdString() << "; helpers gone by " << clock(helpersEnd).toStdString()
              << "; the slot then holds " << slotHolds.toStdString() << std::endl;
    EXPECT_EQ(slotHolds, u"com.Quenzel.TessavineX.Nestlet"_s)
        << "the slot was not rebuilt with the inner app";
}

// A window as the figures name it: its id, class and title.
std::string described(const QString& window)
{
    if (window.isEmpty())
        return "(none)";
    const QString text = window + u" (class "_s + DesktopDriver::windowClass(window) + u", title \""_s +
                         DesktopDriver::windowTitle(window) + u"\")"_s;
    return text.toStdString();
}

// With another window in front, a second start of a running app, by each of the desktop's
// ways, makes the app's window the active one and opens nothing.
class SecondStartTest : public DesktopSessionTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SecondStartTest, BringsTheRunningAppForwardEveryWayTheDesktopStartsIt)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(BusSession, u"dbus-daemon"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(DesktopDriver::Xdotool, u"xdotool"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(WindowManager::program(), u"openbox"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Gio, u"libglib2.0-bin"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Xprop, u"x11-utils"_s));
    const bool tabbed = GetParam();

    ASSERT_NO_FATAL_FAILURE(startDesktop());
    LocalSites& sites = m_sites;
    const QString address = sites.address(E2e::FirstSite, u"/start"_s);

    const QString name = tabbed ? u"Raised Tabs"_s : u"Raised Site"_s;
    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(name);
    record->setAppURL(address);
    record->setCreationPath(TestEnvironment::home() + u"/Applications"_s);
    if (tabbed) {
        record->setTabbedApp(true);
        record->setTabsList(makeTabList({VKTabModel::initWithUrlString(address)}));
    }
    ASSERT_NO_FATAL_FAILURE(E2e::createChromiumApp(record));
    const QString bundle = TestEnvironment::home() + u"/Applications/"_s + name + u".app"_s;
    const QString resources = bundle + u"/Contents/Resources"_s;
    const QStringList appIDs = VKAppTracker::appIDsForPath(bundle);
    ASSERT_EQ(appIDs.size(), 1);
    const QString windowClass = u"tessavine-"_s + appIDs.first();
    const QString entry = DesktopEntries::entryPath(appIDs.first());
    ASSERT_TRUE(QFileInfo::exists(entry));

    SessionBus sessionBus;
    const QString bus = sessionBus.address();
    ASSERT_FALSE(bus.isEmpty()) << "the session bus did not start:\n" << sessionBus.outputTail().constData();
    // What this process starts itself (the home list's Launch) runs on the same desktop.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    WindowManager windowManager(environment);
    ASSERT_TRUE(windowManager.isRunning()) << "the window manager did not start:\n"
                                           << windowManager.outputTail().constData();
    const QString executable = bundle + u"/Contents/MacOS/"_s + name;

    BrowserRun first;
    ASSERT_TRUE(first.start(executable, {}, environment, TestEnvironment::home()));
    ASSERT_TRUE(E2e::waitFor(
        [&] {
            return engineIn(resources) && sites.requests().contains(E2e::FirstSite + u"/start"_s) &&
                   windowsOfClass(windowClass) > 0;
        },
        EngineStartDeadlineMs))
        << "the app never showed its page:\n"
        << first.outputTail().constData();
    const pid_t enginePid = engineIn(resources).value_or(ProcessInfo()).pid;
    // Whose process the browser names as its window's owner decides how the raise finds it.
    const QString appWindow = DesktopDriver::windowsOfClass(windowClass).value(0);
    // Among the process's windows, mapped or not, the browser keeps one that no window
    // manager manages.
    QProcess clientList;
    clientList.setProcessEnvironment(environment);
    clientList.start(Xprop, {u"-root"_s, u"_NET_CLIENT_LIST"_s});
    clientList.waitForFinished(TestEnvironment::PatienceMs);
    QStringList processWindows;
    const auto stateOf = [](const QString& window) {
        const QString state = DesktopDriver::windowState(window);
        return state.isEmpty() ? u"no WM_STATE"_s : state;
    };
    for (const QString& window :
         DesktopDriver::xdotool(
             {u"search"_s, u"--all"_s, u"--pid"_s, QString::number(enginePid), u"--name"_s, {}})
             .split(u'\n', Qt::SkipEmptyParts))
        processWindows << u"0x"_s + QString::number(window.toULongLong(), 16) + u" ("_s + stateOf(window) +
                              u")"_s;
    std::cout << "engine " << enginePid << "; its window " << appWindow.toStdString() << " names process "
              << DesktopDriver::xdotool({u"getwindowpid"_s, appWindow}).toStdString()
              << "; the process's windows: " << processWindows.join(u", "_s).toStdString() << "; "
              << clientList.readAllStandardOutput().trimmed().toStdString() << std::endl;

    // The other window in front is the maker's own.
    QProcessEnvironment makerEnvironment = environment;
    makerEnvironment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    BrowserRun maker;
    ASSERT_TRUE(maker.start(TestEnvironment::buildBundlePath() + u"/Contents/MacOS/Tessavine X"_s, {},
                            makerEnvironment, TestEnvironment::home()));
    ASSERT_TRUE(DesktopDriver::waitForWindow(u"Welcome to Tessavine"_s)) << maker.outputTail().constData();
    const QString makerWindow = DesktopDriver::windowNamed(u"Welcome to Tessavine"_s);

    const std::pair<const char*, std::function<bool(BrowserRun&)>> ways[] = {
        {"the app's executable",
         [&](BrowserRun& run) {
             return run.start(executable, {}, environment, TestEnvironment::home());
         }},
        {"gio launch of its desktop entry",
         [&](BrowserRun& run) {
             return run.start(Gio, {u"launch"_s, entry}, environment, TestEnvironment::home());
         }},
        {"the home list's Launch (Workspace::openApplication of the bundle)",
         [&](BrowserRun&) {
             return Workspace::openApplication(bundle);
         }},
    };
    // How the app's window waits behind the maker's: only covered, minimised (the window
    // manager unmaps it), or on another workspace than the one shown (unmapped as well).
    enum class Placing
    {
        Covered,
        Minimised,
        OnAnotherWorkspace,
    };
    const std::pair<const char*, Placing> placings[] = {
        {"covered by another window", Placing::Covered},
        {"minimised", Placing::Minimised},
        {"on workspace 2 while workspace 1 shows", Placing::OnAnotherWorkspace},
    };
    const int appDesktop = DesktopDriver::desktopOf(appWindow);
    std::deque<BrowserRun> runs;
    for (const auto& [placed, placing] : placings) {
        for (const auto& [way, startAgain] : ways) {
            SCOPED_TRACE(std::string(placed) + ", " + way);
            // Back where the app started, then placed as this row says, the maker's window in front.
            ASSERT_TRUE(DesktopDriver::activate(appWindow)) << "the app's window could not be restored";
            ASSERT_TRUE(DesktopDriver::moveToDesktop(appWindow, appDesktop));
            ASSERT_TRUE(DesktopDriver::switchToDesktop(appDesktop));
            if (placing == Placing::Minimised)
                ASSERT_TRUE(DesktopDriver::minimise(appWindow)) << "the app's window could not be minimised";
            if (placing == Placing::OnAnotherWorkspace)
                ASSERT_TRUE(DesktopDriver::moveToDesktop(appWindow, appDesktop + 1));
            ASSERT_TRUE(DesktopDriver::activate(makerWindow))
                << "the maker's window could not be put in front";
            const QString before = DesktopDriver::activeWindow();
            const QString stateBefore = DesktopDriver::windowState(appWindow);
            const int desktopBefore = DesktopDriver::currentDesktop();
            BrowserRun& run = runs.emplace_back();
            ASSERT_TRUE(startAgain(run));
            const bool raised = E2e::waitFor(
                [&] {
                    return DesktopDriver::activeWindow() == appWindow &&
                           DesktopDriver::windowState(appWindow) == u"Normal"_s;
                },
                RaiseDeadlineMs);
            const QString after = DesktopDriver::activeWindow();
            const QString stateAfter = DesktopDriver::windowState(appWindow);
            const int desktopAfter = DesktopDriver::currentDesktop();
            std::cout << (tabbed ? "tabbed app " : "single-site app ") << placed << ", second start by "
                      << way << ": its window " << appWindow.toStdString() << " " << stateBefore.toStdString()
                      << " before, " << stateAfter.toStdString() << " after; active window before "
                      << described(before) << ", after " << described(after) << "; workspace shown before "
                      << desktopBefore + 1 << ", after " << desktopAfter + 1
                      << " (the app's: " << DesktopDriver::desktopOf(appWindow) + 1 << ")" << std::endl;
            EXPECT_TRUE(raised) << "the app's window did not become the active one, restored";
            EXPECT_EQ(stateAfter, u"Normal"_s);
            EXPECT_EQ(desktopAfter, DesktopDriver::desktopOf(appWindow))
                << "the app's workspace does not show";
            EXPECT_EQ(windowsOfClass(windowClass), 1) << "the second start opened a window";
            // Each start has ended before the next row starts the app again.
            EXPECT_TRUE(E2e::waitFor([&] { return !run.isRunning(); })) << run.outputTail().constData();
        }
    }
    EXPECT_EQ(sites.requests().count(E2e::FirstSite + u"/start"_s), 1)
        << "the server was asked for: " << sites.requests().join(u", "_s).toStdString();
    EXPECT_EQ(engineIn(resources).value_or(ProcessInfo()).pid, enginePid) << "another engine runs";
}

// The maker started again while its home window is minimised hands over to the running one,
// which brings that window back: restored and active.
TEST_F(DesktopSessionTest, ASecondStartOfTheMakerRestoresItsMinimisedHomeWindow)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(DesktopDriver::Xdotool, u"xdotool"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(WindowManager::program(), u"openbox"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Xprop, u"x11-utils"_s));

    m_display.emplace();
    ASSERT_FALSE(m_display->name().isEmpty()) << "the virtual display did not start";
    qputenv("DISPLAY", m_display->name().toUtf8());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    WindowManager windowManager(environment);
    ASSERT_TRUE(windowManager.isRunning()) << "the window manager did not start:\n"
                                           << windowManager.outputTail().constData();
    // The onboarding was completed on an earlier start, so the maker opens its home window.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(u"HAS_LAUNCHED_4"_s, true);
    defaults.setBool(u"AlreadySeenWelcome"_s, true);
    defaults.setBool(u"setupComplete"_s, true);

    const QString program = TestEnvironment::buildBundlePath() + u"/Contents/MacOS/Tessavine X"_s;
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    BrowserRun maker;
    ASSERT_TRUE(maker.start(program, {}, environment, TestEnvironment::home()));
    ASSERT_TRUE(DesktopDriver::waitForWindow(HomeTitle)) << maker.outputTail().constData();
    const QString home = DesktopDriver::windowNamed(HomeTitle);
    ASSERT_TRUE(DesktopDriver::activate(home));
    ASSERT_TRUE(DesktopDriver::minimise(home)) << "the home window could not be minimised";
    const QString before = DesktopDriver::activeWindow();
    const QString stateBefore = DesktopDriver::windowState(home);

    BrowserRun again;
    ASSERT_TRUE(again.start(program, {}, environment, TestEnvironment::home()));
    ASSERT_TRUE(E2e::waitFor([&] { return !again.isRunning(); })) << again.outputTail().constData();
    EXPECT_FALSE(again.hasFailed()) << again.outputTail().constData();
    const bool restored = E2e::waitFor([&] {
        return DesktopDriver::activeWindow() == home && DesktopDriver::windowState(home) == u"Normal"_s;
    });
    const QString stateAfter = DesktopDriver::windowState(home);
    const QString after = DesktopDriver::activeWindow();
    std::cout << "the maker's home window " << home.toStdString()
              << ", minimised, second start of the maker: " << stateBefore.toStdString() << " before, "
              << stateAfter.toStdString() << " after; active window before " << described(before)
              << ", after " << described(after) << std::endl;
    EXPECT_TRUE(restored) << "the home window did not come back as the active one";
    EXPECT_EQ(stateAfter, u"Normal"_s);
}

INSTANTIATE_TEST_SUITE_P(Modes, SecondStartTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TabbedApp" : "SingleSiteApp");
                         });

} // namespace
