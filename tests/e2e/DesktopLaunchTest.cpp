// A generated app started the way the desktop starts it: through its desktop entry, by the
// desktop's own launcher program, on a virtual display with Debian's Chromium. Its windows
// carry the class its entry names, and an app registered as a browser opens the links the
// desktop gives it.

#include "BrowserRun.h"
#include "E2e.h"
#include "LocalSites.h"
#include "ProcessTable.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"
#include "engine/VKTabModel.h"
#include "platform/core/DesktopEntries.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;
const QString Gio = u"/usr/bin/gio"_s;
const QString Xprop = u"/usr/bin/xprop"_s;
const QString XdgMime = u"/usr/bin/xdg-mime"_s;
const QString XdgOpen = u"/usr/bin/xdg-open"_s;
const QString Xdotool = u"/usr/bin/xdotool"_s;
// What an app registered as a browser opens, as the desktop's queries name them.
const QStringList BrowserMimeTypes{u"x-scheme-handler/http"_s, u"x-scheme-handler/https"_s, u"text/html"_s};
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

    /// A virtual display of the test's own, the environment that shows programs on it, and the
    /// engine standing in as the desktop's Chromium.
    void startDisplay()
    {
        m_display.emplace();
        ASSERT_FALSE(m_display->name().isEmpty()) << "the virtual display did not start";
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(u"DISPLAY"_s, m_display->name());
        ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());
    }

    std::optional<XvfbDisplay> m_display;
    QProcessEnvironment m_environment;
    BrowserRun m_launch;
};

// What the program printed, trimmed; it runs with the environment given (the test's home and
// display) and may take no longer than a wait of these tests.
QString outputOf(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(E2e::DeadlineMs))
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The value of a key of the entry's main group.
QString entryValue(const QString& entryPath, const QString& key)
{
    for (const QString& line : QString::fromUtf8(TestEnvironment::readFile(entryPath)).split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

// Makes the app with the generator; its one appID, or empty when it was not made.
QString createApp(const std::shared_ptr<VKBulkApp>& record)
{
    record->setCreationPath(TestEnvironment::home() + u"/Applications"_s);
    E2e::createChromiumApp(record);
    const QStringList appIDs = VKAppTracker::appIDsForPath(TestEnvironment::home() + u"/Applications/"_s +
                                                           record->appName() + u".app"_s);
    return appIDs.size() == 1 ? appIDs.first() : QString();
}

// The engine's program in the app's slot, as the launcher starts it.
QString slotEngine(const QString& appName)
{
    return TestEnvironment::home() + u"/Applications/"_s + appName + u".app/Contents/Resources/"_s + appName +
           u".app/Contents/MacOS/Chromium"_s;
}

// The app's running browser (its first process, not a helper), once there is one.
std::optional<ProcessInfo> runningEngine(const QString& appName)
{
    for (const ProcessInfo& process : ProcessTable::browserStartedAs(slotEngine(appName), EngineBinary)) {
        if (!process.isBrowserHelper())
            return process;
    }
    return std::nullopt;
}

// The WM_CLASS of a visible window of the process, as xprop shows it: (instance, class).
std::optional<std::pair<QString, QString>> windowClassOf(pid_t pid, const QProcessEnvironment& environment)
{
    const QString windows =
        outputOf(Xdotool, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid)}, environment);
    if (windows.isEmpty())
        return std::nullopt;
    const QString line =
        outputOf(Xprop, {u"-id"_s, windows.section(u'\n', 0, 0), u"WM_CLASS"_s}, environment);
    static const QRegularExpression pattern(uR"re(^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$)re"_s);
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return std::make_pair(match.captured(1), match.captured(2));
}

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

    ASSERT_NO_FATAL_FAILURE(startDisplay());
    const QProcessEnvironment& environment = m_environment;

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

// The measurement behind the entries' StartupWMClass: two apps on the same address, one in a
// single-site window and one tabbed, started through their entries. Left to itself the browser
// gives the first the address's class and the second the same class as every tabbed app.
TEST_F(DesktopLaunchTest, EachAppsWindowsCarryTheClassItsEntryNames)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Gio, u"libglib2.0-bin"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Xprop, u"x11-utils"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Xdotool, u"xdotool"_s));

    ASSERT_NO_FATAL_FAILURE(startDisplay());
    const QProcessEnvironment& environment = m_environment;
    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    sites.setPage(E2e::FirstSite, u"/start"_s, E2e::PlainPage);
    const QString address = sites.address(E2e::FirstSite, u"/start"_s);

    auto single = std::make_shared<VKBulkApp>();
    single->setAppName(u"Single Site"_s);
    single->setAppURL(address);
    auto tabbed = std::make_shared<VKBulkApp>();
    tabbed->setAppName(u"Tabbed Site"_s);
    tabbed->setAppURL(address);
    tabbed->setTabbedApp(true);
    tabbed->setTabsList(makeTabList({VKTabModel::initWithUrlString(address)}));
    std::map<QString, QString> entries;
    for (const auto& record : {single, tabbed}) {
        QString appID;
        ASSERT_NO_FATAL_FAILURE(appID = createApp(record));
        ASSERT_FALSE(appID.isEmpty());
        entries[record->appName()] = DesktopEntries::entryPath(appID);
    }

    BrowserRun launches[2];
    std::map<QString, std::pair<QString, QString>> classes;
    int launch = 0;
    for (const auto& [name, entry] : entries) {
        ASSERT_TRUE(
            launches[launch++].start(Gio, {u"launch"_s, entry}, environment, TestEnvironment::home()));
        std::optional<std::pair<QString, QString>> windowClass;
        ASSERT_TRUE(E2e::waitFor(
            [&] {
                const std::optional<ProcessInfo> engine = runningEngine(name);
                return engine && (windowClass = windowClassOf(engine->pid, environment)).has_value();
            },
            EngineStartDeadlineMs))
            << name.toStdString() << " showed no window";
        classes[name] = *windowClass;
        // The figures behind the entries' StartupWMClass.
        std::cout << name.toStdString() << ": WM_CLASS = \"" << windowClass->first.toStdString() << "\", \""
                  << windowClass->second.toStdString()
                  << "\"; StartupWMClass=" << entryValue(entry, u"StartupWMClass"_s).toStdString()
                  << std::endl;
        EXPECT_EQ(windowClass->second, entryValue(entry, u"StartupWMClass"_s)) << name.toStdString();
    }
    EXPECT_NE(classes[u"Single Site"_s].second, classes[u"Tabbed Site"_s].second);
    for (const auto& [name, entry] : entries)
        EXPECT_EQ(entryValue(entry, u"StartupWMClass"_s), QFileInfo(entry).completeBaseName())
            << name.toStdString();

    ProcessTable::killEverythingInside(TestEnvironment::home());
    for (BrowserRun& run : launches)
        run.stop();
}

// An app registered as a browser is one of the desktop's handlers of web links, never their
// default, and a link the desktop opens with it reaches the app that already runs.
TEST_F(DesktopLaunchTest, ARegisteredBrowserOpensTheLinksTheDesktopGivesIt)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Gio, u"libglib2.0-bin"_s));
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(XdgMime, u"xdg-utils"_s));

    ASSERT_NO_FATAL_FAILURE(startDisplay());
    const QProcessEnvironment& environment = m_environment;
    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    sites.setPage(E2e::FirstSite, u"/start"_s, E2e::PlainPage);
    sites.setPage(E2e::SecondSite, u"/linked"_s, E2e::PlainPage);
    sites.setPage(E2e::SecondSite, u"/later"_s, E2e::PlainPage);

    const auto defaults = [&] {
        QStringList answers;
        for (const QString& type : BrowserMimeTypes)
            answers << type + u": "_s + outputOf(XdgMime, {u"query"_s, u"default"_s, type}, environment);
        return answers;
    };
    const QStringList defaultsBefore = defaults();

    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(u"Link Site"_s);
    record->setAppURL(sites.address(E2e::FirstSite, u"/start"_s));
    record->setRegisterAsBrowser(true);
    QString appID;
    ASSERT_NO_FATAL_FAILURE(appID = createApp(record));
    ASSERT_FALSE(appID.isEmpty());
    const QString entry = DesktopEntries::entryPath(appID);
    const QString entryName = QFileInfo(entry).fileName();

    // The system's defaults stay as they were; the app is among the handlers of each type.
    EXPECT_EQ(defaults(), defaultsBefore);
    for (const QString& type : BrowserMimeTypes) {
        const QString handlers = outputOf(Gio, {u"mime"_s, type}, environment);
        EXPECT_TRUE(handlers.contains(u"Registered applications:"_s)) << handlers.toStdString();
        EXPECT_TRUE(handlers.section(u"Registered applications:"_s, 1).contains(entryName))
            << type.toStdString() << ":\n"
            << handlers.toStdString();
    }

    ASSERT_TRUE(m_launch.start(Gio, {u"launch"_s, entry}, environment, TestEnvironment::home()));
    std::optional<ProcessInfo> engine;
    ASSERT_TRUE(E2e::waitFor(
        [&] {
            return (engine = runningEngine(record->appName())).has_value() &&
                   sites.requests().contains(E2e::FirstSite + u"/start"_s);
        },
        EngineStartDeadlineMs))
        << "the app never showed its page:\n"
        << m_launch.outputTail().constData();

    const QString link = sites.address(E2e::SecondSite, u"/linked"_s);
    BrowserRun linkLaunch;
    ASSERT_TRUE(linkLaunch.start(Gio, {u"launch"_s, entry, link}, environment, TestEnvironment::home()));
    EXPECT_TRUE(E2e::waitFor([&] { return sites.requests().contains(E2e::SecondSite + u"/linked"_s); }))
        << "the link never reached the app:\n"
        << linkLaunch.outputTail().constData();
    // The running app took the link: its browser is still the one that runs, alone.
    EXPECT_TRUE(E2e::waitFor([&] {
        const QList<ProcessInfo> browsers =
            ProcessTable::browserStartedAs(slotEngine(record->appName()), EngineBinary);
        return browsers.size() == 1 && browsers.first().pid == engine->pid;
    })) << "a second browser runs beside the app";
    // The browser opens every address it is handed at once; once a later link has arrived,
    // the first link's have all been asked for, and the start page was not among them.
    const QString later = sites.address(E2e::SecondSite, u"/later"_s);
    BrowserRun laterLaunch;
    ASSERT_TRUE(laterLaunch.start(Gio, {u"launch"_s, entry, later}, environment, TestEnvironment::home()));
    EXPECT_TRUE(E2e::waitFor([&] { return sites.requests().contains(E2e::SecondSite + u"/later"_s); }))
        << "the later link never reached the app:\n"
        << laterLaunch.outputTail().constData();
    EXPECT_EQ(sites.requests().count(E2e::FirstSite + u"/start"_s), 1)
        << "the server was asked for: " << sites.requests().join(u", "_s).toStdString();

    // The desktop hands a web page saved as a file over as its plain path: the running app
    // opens that file, whose picture comes from the local site.
    sites.setPage(E2e::SecondSite, u"/from-file"_s, E2e::PlainPage);
    const QString savedPage = TestEnvironment::home() + u"/Saved Pages/read me #1.html"_s;
    TestEnvironment::writeFile(savedPage, "<!DOCTYPE html><title>Saved</title><img src=\"" +
                                              sites.address(E2e::SecondSite, u"/from-file"_s).toUtf8() +
                                              "\">");
    BrowserRun fileLaunch;
    ASSERT_TRUE(fileLaunch.start(Gio, {u"launch"_s, entry, savedPage}, environment, TestEnvironment::home()));
    EXPECT_TRUE(E2e::waitFor([&] { return sites.requests().contains(E2e::SecondSite + u"/from-file"_s); }))
        << "the saved page never opened in the app:\n"
        << fileLaunch.outputTail().constData();

    // The user makes the app the default for web pages and opens one by its name in a
    // terminal: outside a known desktop, xdg-open hands the name on as it was typed, and the
    // app opens that file of the folder the command ran in.
    sites.setPage(E2e::SecondSite, u"/from-relative"_s, E2e::PlainPage);
    const QString pagesFolder = QFileInfo(savedPage).absolutePath();
    TestEnvironment::writeFile(pagesFolder + u"/typed name.html"_s,
                               "<!DOCTYPE html><title>Typed</title><img src=\"" +
                                   sites.address(E2e::SecondSite, u"/from-relative"_s).toUtf8() + "\">");
    QProcessEnvironment terminal = environment;
    for (const QString& name : {u"XDG_CURRENT_DESKTOP"_s, u"DESKTOP_SESSION"_s, u"GNOME_DESKTOP_SESSION_ID"_s,
                                u"KDE_FULL_SESSION"_s, u"BROWSER"_s})
        terminal.remove(name);
    EXPECT_EQ(QProcess::execute(XdgMime, {u"default"_s, entryName, u"text/html"_s}), 0);
    BrowserRun typedLaunch;
    ASSERT_TRUE(typedLaunch.start(XdgOpen, {u"typed name.html"_s}, terminal, pagesFolder));
    EXPECT_TRUE(E2e::waitFor([&] {
        return sites.requests().contains(E2e::SecondSite + u"/from-relative"_s);
    })) << "the page named relative to the terminal's folder never opened in the app:\n"
        << typedLaunch.outputTail().constData();

    ProcessTable::killEverythingInside(TestEnvironment::home());
    linkLaunch.stop();
    laterLaunch.stop();
    fileLaunch.stop();
    typedLaunch.stop();
}

} // namespace
