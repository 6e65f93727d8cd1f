// Generated apps started for real: the launcher program runs the generated script under bash
// with its stand-ins, a stub helper and a fake browser presented as a bundle-shaped folder.

#include "FakeEngineRecord.h"
#include "ProcessHandles.h"
#include "QtPrinters.h"
#include "ScopedVariable.h"
#include "StartedAppsTest.h"
#include "TestEnvironment.h"

#include "Launcher.h"
#include "PgrepTool.h"
#include "StandInTools.h"

#include "engine/AppBundleRemoval.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"
#include "engine/VKEditorItem.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString AppID = u"5A1C2B3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s;
const QString OtherID = u"11111111-2222-4333-8444-555555555555"_s;

using TestEnvironment::writeExecutable;

// Waits for a condition that a detached process brings about; never longer than the deadline.
bool waitFor(const std::function<bool()>& condition)
{
    return TestEnvironment::processEventsUntil(condition, 30000);
}

struct AppOptions
{
    QString name = u"Work Tabs"_s;
    QString address = u"https://home.example/"_s;
    bool needTab = true;
    QStringList tabs{u"https://u1.example/"_s, u"https://u2.example/a?b=1"_s};
};

QList<qint64> processesStartedAs(const QString& program);
bool soleHelperWatches(const QString& helper);

class LauncherRunTest : public StartedAppsTest
{
protected:
    void SetUp() override
    {
        StartedAppsTest::SetUp();
        m_marker = TestEnvironment::home() + u"/MARKER"_s;

        // The fake browser records how it was started and stays until its input closes, as a
        // running engine would stay.
        const QString binary = QStringLiteral(TESSAVINE_FAKE_ENGINE);
        const BrowserKindInfo& chrome = BrowserKinds::forToken(u"chrome"_s);
        ASSERT_TRUE(BrowserBundles::present(BrowserKinds::browsersFolder(),
                                            {chrome.displayName, chrome.bundleIdentifier, {binary}}));
    }

    // Lays out a generated app the way the generator does, with a stub helper.
    QString makeApp(const AppOptions& options)
    {
        VKTabList tabs;
        for (const QString& tab : options.tabs)
            tabs << VKTabModel::initWithUrlString(tab);
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            options.name, options.address, u"chrome"_s, options.needTab, false, false, tabs, AppID, {},
            false);
        const QString bundle = layOutApp(options.name, script.toUtf8());
        TestEnvironment::writeFile(
            bundle + u"/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"_s,
            "{\n  \"name\": \"com.quenzel.tessavine.helper\",\n  \"path\": \"/old/host\",\n  \"type\": "
            "\"stdio\"\n}\n");

        const QString support = qEnvironmentVariable("XDG_DATA_HOME") + u"/Tessavine"_s;
        QDir().mkpath(support);
        const QVariantMap old{
            {u"appID"_s, AppID}, {u"appPath"_s, u"/old/place.app"_s}, {u"lastActivity"_s, u"long ago"_s}};
        const QVariantMap other{
            {u"appID"_s, OtherID}, {u"appPath"_s, u"/other.app"_s}, {u"lastActivity"_s, u"other"_s}};
        EXPECT_TRUE(
            Plist::writeXml(support + u"/tracker.plist"_s, QVariantMap{{AppID, old}, {OtherID, other}}));
        return bundle;
    }

    // Starts the app's executable as the desktop would; the process stays while the engine runs.
    QProcess* start(const QString& bundle, const QStringList& arguments = {})
    {
        const QString name = QFileInfo(bundle).completeBaseName();
        return startProgram(bundle + u"/Contents/MacOS/"_s + name, arguments);
    }

    // Lays out an app of that name and starts it; its engine must start from its own slot.
    QString startNamedApp(const QString& name)
    {
        AppOptions options;
        options.name = name;
        const QString bundle = makeApp(options);
        QFile::remove(m_engineLog);
        start(bundle);
        EXPECT_EQ(waitForEngine().value(0),
                  bundle + u"/Contents/Resources/"_s + name + u".app/Contents/MacOS/Google Chrome"_s);
        return bundle;
    }

    FakeEngineRecord waitForEngineStart()
    {
        std::optional<FakeEngineRecord> record;
        EXPECT_TRUE(waitFor([&] { return (record = FakeEngineRecord::read(m_engineLog)).has_value(); }))
            << "the engine never started";
        return record.value_or(FakeEngineRecord());
    }

    QStringList waitForEngine() { return waitForEngineStart().arguments; }

    QStringList recordedEngine() const
    {
        return FakeEngineRecord::read(m_engineLog).value_or(FakeEngineRecord()).arguments;
    }

    // One record per helper start, each written whole by the stub.
    static QStringList engineTail()
    {
        return QStringList{u"--args"_s} + FakeEngineRecord::sandboxSwitch() +
               QStringList{u"--test-type"_s, u"--user-data-dir=./../Profile"_s, windowClassSwitch()};
    }

    // The launcher program gives every engine the window class of its app's appID.
    static QString windowClassSwitch() { return u"--class=tessavine-"_s + AppID; }

    // An app in app mode with the real helper and the inner app's template, as generated.
    struct HelpedApp
    {
        QString bundle;
        QString helper;
        QString slot;
    };
    HelpedApp makeHelpedApp(const QString& name)
    {
        AppOptions options;
        options.name = name;
        options.needTab = false;
        const QString bundle = makeApp(options);
        return {bundle, installRealHelper(bundle), bundle + u"/Contents/Resources/"_s + name + u".app"_s};
    }

    // Puts the real helper and the inner app's template in the app; the helper's program.
    static QString installRealHelper(const QString& bundle)
    {
        const QString resources = bundle + u"/Contents/Resources"_s;
        const QString source = TestEnvironment::buildBundlePath() + u"/Contents/Resources/"_s;
        const QString helperBundle = resources + u"/TessavineHelper.app"_s;
        EXPECT_TRUE(QDir(helperBundle).removeRecursively());
        EXPECT_TRUE(FileUtils::copyItem(source + u"TessavineHelper.app"_s, helperBundle));
        EXPECT_TRUE(FileUtils::copyItem(source + u"Nestlet.app"_s, resources + u"/Nestlet.app"_s));
        return helperBundle + u"/Contents/MacOS/TessavineHelper"_s;
    }

    // Starts the app and waits until its one helper watches the engine.
    QProcess* startWatched(const QString& bundle, const QString& helper)
    {
        QProcess* process = start(bundle);
        waitForEngineStart();
        EXPECT_TRUE(waitFor([&] { return soleHelperWatches(helper); }))
            << "the helper never found the engine";
        return process;
    }

    // Ends the engine that the process runs as and waits until the helper has done its work.
    static void quitAndWaitForTheHelper(QProcess* process, const QString& helper)
    {
        process->closeWriteChannel();
        EXPECT_TRUE(process->waitForFinished(30000));
        EXPECT_TRUE(waitFor([&] { return processesStartedAs(helper).isEmpty(); }));
    }

    /// A file that nothing may make: what a smuggled command would touch.
    QString m_marker;
};

TEST_F(LauncherRunTest, FirstStartBuildsTheEngineAndASecondStartOnlyBringsItForward)
{
    const AppOptions options;
    const QString bundle = makeApp(options);
    const QString resources = bundle + u"/Contents/Resources"_s;
    const QString slot = resources + u"/Work Tabs.app"_s;
    // Between sessions the helper leaves the inner app in the engine's slot.
    TestEnvironment::writeFile(slot + u"/Contents/MacOS/Nestlet"_s, "inner app");

    start(bundle);
    const QStringList argv = waitForEngine();
    EXPECT_EQ(argv,
              QStringList({slot + u"/Contents/MacOS/Google Chrome"_s, options.tabs[0], options.tabs[1]}) +
                  engineTail());
    EXPECT_FALSE(QFileInfo::exists(slot + u"/Contents/MacOS/Nestlet"_s));
    // The slot's program is the app's launcher program, which starts the browser behind it.
    EXPECT_EQ(QFileInfo(slot + u"/Contents/MacOS/Google Chrome"_s).canonicalFilePath(),
              QFileInfo(bundle + u"/Contents/MacOS/Work Tabs"_s).canonicalFilePath());
    EXPECT_EQ(QFileInfo(slot + u"/Contents/Engine/Google Chrome"_s).symLinkTarget(),
              BrowserKinds::forToken(u"chrome"_s).defaultExecutable());
    EXPECT_TRUE(QFileInfo::exists(slot + u"/Contents/Info.plist"_s));

    ASSERT_TRUE(waitFor([&] { return helperRuns().size() == 1; }));
    EXPECT_EQ(helperRuns().first(), QStringList({"Work Tabs", "Google Chrome"}));

    const QVariantMap registry =
        Plist::readDictionary(qEnvironmentVariable("XDG_DATA_HOME") + u"/Tessavine/tracker.plist"_s);
    const QVariantMap record = registry.value(AppID).toMap();
    EXPECT_EQ(record.value(u"appPath"_s).toString(), bundle);
    EXPECT_NE(record.value(u"lastActivity"_s).toString(), u"long ago"_s);
    EXPECT_FALSE(record.value(u"lastActivity"_s).toString().isEmpty());
    EXPECT_EQ(registry.value(OtherID).toMap().value(u"lastActivity"_s).toString(), u"other"_s);

    // The BSD in-place edit through the sed stand-in points the manifest at this host.
    EXPECT_TRUE(TestEnvironment::readFile(
                    bundle + u"/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"_s)
                    .contains(("\"path\": \"" + resources + "/tessavinemessaginghost\",").toUtf8()));

    // A second start while the engine runs builds nothing, starts no helper and exits.
    TestEnvironment::writeFile(slot + u"/Contents/still-here"_s, "x");
    QProcess* second = start(bundle);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(slot + u"/Contents/still-here"_s));
    EXPECT_EQ(helperRuns().size(), 1);
    EXPECT_EQ(recordedEngine(), argv);
}

// Unless the build names a first-launch page (it names none by default), a new app's first
// start is its engine alone: the app's first process becomes the engine, with nothing
// started beside it.
TEST_F(LauncherRunTest, FirstStartWithoutAFirstLaunchPageIsTheEngineAlone)
{
    VKAppScriptHelper::setFirstLaunchPageAddress(QString());
    for (const bool tabbed : {false, true}) {
        SCOPED_TRACE(tabbed ? "tab mode" : "app mode");
        AppOptions options;
        options.name = tabbed ? u"First Tabs"_s : u"First App"_s;
        options.needTab = tabbed;
        const QString bundle = makeApp(options);
        TestEnvironment::writeFile(bundle + u"/Contents/Profile/First Run"_s, {});
        const QString engine =
            bundle + u"/Contents/Resources/"_s + options.name + u".app/Contents/MacOS/Google Chrome"_s;
        const QStringList expected =
            tabbed ? QStringList{engine} + options.tabs + engineTail()
                   : QStringList{engine, u"--args"_s} + FakeEngineRecord::sandboxSwitch() +
                         QStringList{u"--test-type"_s, u"--app="_s + options.address,
                                     u"--user-data-dir=./../Profile"_s, windowClassSwitch()};

        QFile::remove(m_engineLog);
        const QProcess* app = start(bundle);
        const FakeEngineRecord started = waitForEngineStart();
        EXPECT_EQ(started.pid, app->processId()) << "the launcher did not become the engine";
        EXPECT_EQ(started.arguments, expected);
        EXPECT_TRUE(QFileInfo::exists(bundle + u"/Contents/Profile/First Launch Complete"_s));
    }
}

TEST_F(LauncherRunTest, TabFilesAreReopenedAndDeletedUnlessRestoreIsFalse)
{
    const AppOptions options;
    const QString bundle = makeApp(options);
    const QString resources = bundle + u"/Contents/Resources"_s;
    const QByteArray tabFile =
        R"({"tabs":{"7":["https:\/\/last1.example\/","https:\/\/last2.example\/x?y=1"]}})";

    TestEnvironment::writeFile(resources + u"/tabs-7.json"_s, tabFile);
    QProcess* first = start(bundle);
    EXPECT_EQ(waitForEngine(), QStringList({resources + u"/Work Tabs.app/Contents/MacOS/Google Chrome"_s,
                                            "https://last1.example/", "https://last2.example/x?y=1"}) +
                                   engineTail());
    EXPECT_FALSE(QFileInfo::exists(resources + u"/tabs-7.json"_s));
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(30000));
    QFile::remove(m_engineLog);

    TestEnvironment::writeFile(resources + u"/tabs-9.json"_s, tabFile);
    TestEnvironment::writeFile(resources + u"/restore.json"_s, R"({"restore":"false"})");
    start(bundle);
    EXPECT_EQ(waitForEngine(), QStringList({resources + u"/Work Tabs.app/Contents/MacOS/Google Chrome"_s,
                                            options.tabs[0], options.tabs[1]}) +
                                   engineTail());
    EXPECT_FALSE(QFileInfo::exists(resources + u"/tabs-9.json"_s));
}

TEST_F(LauncherRunTest, AppModePassesAnAcceptedLinkAndDropsOthers)
{
    AppOptions options;
    options.name = u"Mail"_s;
    options.address = u"https://mail.example/inbox"_s;
    options.needTab = false;
    options.tabs.clear();
    const QString bundle = makeApp(options);
    const QString engine = bundle + u"/Contents/Resources/Mail.app/Contents/MacOS/Google Chrome"_s;
    const QStringList appTail =
        QStringList{u"--args"_s} + FakeEngineRecord::sandboxSwitch() + QStringList{u"--test-type"_s};

    QProcess* first = start(bundle, {u"https://mail.example/read me"_s});
    EXPECT_EQ(waitForEngine(), QStringList({engine}) + appTail +
                                   QStringList({"--app=https://mail.example/read%20me",
                                                "--user-data-dir=./../Profile", windowClassSwitch()}));
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(30000));
    ASSERT_TRUE(waitFor([&] { return helperRuns().size() == 1; }));
    QFile::remove(m_engineLog);

    start(bundle, {u"--renderer-cmd-prefix=touch "_s + m_marker});
    EXPECT_EQ(waitForEngine(), QStringList({engine}) + appTail +
                                   QStringList({"--app=https://mail.example/inbox",
                                                "--user-data-dir=./../Profile", windowClassSwitch()}));
    EXPECT_FALSE(QFileInfo::exists(m_marker));
    stopAll();
    QFile::remove(m_engineLog);

    // A local file, as the desktop hands it to the app that handles web pages: its path.
    start(bundle, {TestEnvironment::home() + u"/Saved Mail/read me.html"_s});
    EXPECT_EQ(waitForEngine(), QStringList({engine}) + appTail +
                                   QStringList({u"--app=file://"_s + TestEnvironment::home() +
                                                    u"/Saved%20Mail/read%20me.html"_s,
                                                u"--user-data-dir=./../Profile"_s, windowClassSwitch()}));
}

// The launcher enters its bundle before its script runs; a file named relative to the folder
// the app was started in (as the desktop's generic opener passes a typed name on) is that
// file, and a name that is no file there is refused by the text it was given as.
TEST_F(LauncherRunTest, ARelativePathIsTheFileInTheFolderTheAppWasStartedFrom)
{
    const QString bundle = layOutApp(u"Pages"_s, "printf '%s' \"$1\" > \"$ENGINE_LOG\"\n");
    const QString pages = TestEnvironment::home() + u"/Saved Pages"_s;
    TestEnvironment::writeFile(pages + u"/read me.html"_s, "<!DOCTYPE html>");
    TestEnvironment::writeFile(pages + u"/sub/inner.html"_s, "<!DOCTYPE html>");
    const QString pagesLink = u"file://"_s + QString::fromUtf8(QUrl::toPercentEncoding(pages, "/"));
    const QString home = TestEnvironment::home();
    struct Case
    {
        QString argument;
        QString startedFrom;
        QString link;
        QString logLine;
    };
    const QList<Case> cases{
        {u"read me.html"_s, pages, pagesLink + u"/read%20me.html"_s, {}},
        {u"./sub/../read me.html"_s, pages, pagesLink + u"/read%20me.html"_s, {}},
        {u"../read me.html"_s, pages + u"/sub"_s, pagesLink + u"/read%20me.html"_s, {}},
        {u"Saved Pages/sub/inner.html"_s, home, pagesLink + u"/sub/inner.html"_s, {}},
        {u"read me.html"_s,
         home,
         {},
         u"Launcher: ignoring a relative path that names nothing in "_s + home + u": read me.html"_s},
        {u"https://example.com/a b"_s, pages, u"https://example.com/a%20b"_s, {}},
        {u"javascript:alert(1)"_s,
         pages,
         {},
         u"Launcher: ignoring a link that is not an http, https or file address: javascript:alert(1)"_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(QString(row.argument + u" from "_s + row.startedFrom).toStdString());
        QFile::remove(m_engineLog);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ENGINE_LOG"_s, m_engineLog);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(row.startedFrom);
        process.start(bundle + u"/Contents/MacOS/Pages"_s, {row.argument});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(TestEnvironment::readFile(m_engineLog).toStdString(), row.link.toStdString());
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        if (row.logLine.isEmpty())
            EXPECT_FALSE(errors.contains(u"ignoring"_s)) << errors.toStdString();
        else
            EXPECT_TRUE(errors.split(u'\n').contains(row.logLine)) << errors.toStdString();
    }
}

// A helper that records its start as the stub does and then stays, as the real one stays
// while the engine runs, until it is ended.
constexpr const char* StayingHelper = "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$HELPER_LOG.$$.tmp\" && mv "
                                      "\"$HELPER_LOG.$$.tmp\" \"$HELPER_LOG.$$\"\nread -r line < "
                                      "\"$HELPER_LOG-hold\"\n";

// Ends every helper recorded under the log; each record is named after its process.
struct StayingHelpers
{
    explicit StayingHelpers(QString log) : log(std::move(log))
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(this->log + u"-hold"_s).constData(), 0600), 0);
    }
    ~StayingHelpers()
    {
        const QFileInfo info(log);
        for (const QFileInfo& record :
             QDir(info.absolutePath()).entryInfoList({info.fileName() + u".*"_s}, QDir::Files)) {
            bool isNumber = false;
            const pid_t pid = record.suffix().toInt(&isNumber);
            if (isNumber && pid > 0)
                ::kill(pid, SIGTERM);
            QFile::remove(record.absoluteFilePath());
        }
        QFile::remove(log + u"-hold"_s);
    }
    /// Lets every helper that waits go on and end, as the real one ends after its clean-up.
    bool release() const
    {
        const int fd =
            ::open(QFile::encodeName(log + u"-hold"_s).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, "\n", 1) == 1;
        ::close(fd);
        return written;
    }
    QString log;
};

// A link for an app that runs goes to its engine alone: the engine opens every address it is
// given, so the app's own address beside the link would open its start page once more.
TEST_F(LauncherRunTest, ALinkForARunningAppReachesItsEngineAlone)
{
    struct Case
    {
        const char* what;
        bool needTab;
        int links;
    };
    const Case cases[] = {
        {"app mode, its first link and the one after", false, 2},
        {"tab mode", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppOptions options;
        options.name = c.needTab ? u"Linked Tabs"_s : u"Linked App"_s;
        options.address = u"https://home.example/start"_s;
        options.needTab = c.needTab;
        const QString bundle = makeApp(options);
        const QString resources = bundle + u"/Contents/Resources"_s;
        writeExecutable(resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s, StayingHelper);
        const StayingHelpers helpers(m_helperLog);
        const QString engine = resources + u"/"_s + options.name + u".app/Contents/MacOS/Google Chrome"_s;

        QFile::remove(m_engineLog);
        start(bundle);
        waitForEngine();
        ASSERT_TRUE(waitFor([&] { return helperRuns().size() == 1; }));
        // Links, and last a local file as the desktop hands it over: its path.
        QList<std::pair<QString, QString>> links;
        for (int i = 1; i <= c.links; ++i)
            links.append(
                {u"https://linked.example/page-%1"_s.arg(i), u"https://linked.example/page-%1"_s.arg(i)});
        links.append({TestEnvironment::home() + u"/Saved Pages/page #1.html"_s,
                      u"file://"_s + TestEnvironment::home() + u"/Saved%20Pages/page%20%231.html"_s});
        for (const auto& [link, passed] : links) {
            SCOPED_TRACE(link.toStdString());
            QFile::remove(m_engineLog);
            start(bundle, {link});
            EXPECT_EQ(waitForEngine(), QStringList({engine, passed}) + engineTail());
            EXPECT_EQ(helperRuns().size(), 1)
                << "a second helper started beside the one that watches the engine";
        }
        stopAll();
    }
}

// Whether the process waits in the running checks for a helper without an engine: its pause
// between two looks ("sleep 0.1") is its child.
bool waitsForTheHelper(qint64 launcher)
{
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        const QByteArray stat = TestEnvironment::readFile(u"/proc/"_s + entry + u"/stat"_s);
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == launcher &&
            TestEnvironment::readFile(u"/proc/"_s + entry + u"/cmdline"_s) == QByteArray("sleep\0"
                                                                                         "0.1\0",
                                                                                         10))
            return true;
    }
    return false;
}

// Right after the engine quits its helper cleans up (it empties the slot, tells the host and
// puts the inner app there, about a second): a start or a link then waits for the helper to
// end, and after at most a few seconds starts anyway.
TEST_F(LauncherRunTest, AStartOrALinkWhileTheHelperCleansUpIsNotLost)
{
    struct Case
    {
        const char* what;
        bool needTab;
        bool link;
        bool helperEnds;
    };
    const Case cases[] = {
        {"a start, tab mode", true, false, true},
        {"a link, tab mode", true, true, true},
        {"a link, app mode", false, true, true},
        {"a start while a helper never ends", true, false, false},
    };
    // For the helper that never ends, the wait's pauses take no time, so its bound comes at once.
    const QString quickBin = TestEnvironment::home() + u"/quick-bin"_s;
    writeExecutable(quickBin + u"/sleep"_s, "#!/bin/sh\nexit 0\n");
    const QString link = u"https://linked.example/late"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppOptions options;
        options.name = u"Closing %1"_s.arg(&c - cases);
        options.needTab = c.needTab;
        const QString bundle = makeApp(options);
        const QString resources = bundle + u"/Contents/Resources"_s;
        writeExecutable(resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s, StayingHelper);
        const StayingHelpers helpers(m_helperLog);

        QFile::remove(m_engineLog);
        QProcess* first = start(bundle);
        waitForEngine();
        ASSERT_TRUE(waitFor([&] { return helperRuns().size() == 1; }));
        // The engine quits; its helper empties the slot and goes on running.
        first->closeWriteChannel();
        ASSERT_TRUE(first->waitForFinished(30000));
        ASSERT_TRUE(QDir(resources + QLatin1Char('/') + options.name + u".app"_s).removeRecursively());

        QFile::remove(m_engineLog);
        std::optional<ScopedVariable> quickPauses;
        if (!c.helperEnds)
            quickPauses.emplace("PATH",
                                (quickBin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());
        QProcess* second = start(bundle, c.link ? QStringList{link} : QStringList());
        quickPauses.reset();
        if (c.helperEnds) {
            ASSERT_TRUE(waitFor([&] {
                return waitsForTheHelper(second->processId()) || second->state() == QProcess::NotRunning;
            }));
            ASSERT_TRUE(second->state() == QProcess::Running) << "the launcher did not wait for the helper: "
                                                              << second->readAllStandardError().toStdString();
            ASSERT_TRUE(helpers.release());
        }
        ASSERT_TRUE(waitFor([&] {
            return FakeEngineRecord::read(m_engineLog).has_value() || second->state() == QProcess::NotRunning;
        }));
        const std::optional<FakeEngineRecord> engine = FakeEngineRecord::read(m_engineLog);
        ASSERT_TRUE(engine.has_value())
            << "the start was lost: " << second->readAllStandardError().toStdString();
        EXPECT_EQ(engine->pid, second->processId()) << "the launcher did not become the engine";
        if (c.link) {
            EXPECT_TRUE(engine->arguments.contains(c.needTab ? link : u"--app="_s + link))
                << engine->arguments.join(u' ').toStdString();
        }
        // The full start built the slot again and started a helper for the new engine.
        EXPECT_EQ(helperRuns().size(), 2);
        stopAll();
    }
}

// The ids of the running processes started as the program, earliest first.
QList<qint64> processesStartedAs(const QString& program)
{
    QList<qint64> pids;
    for (const pid_t pid : PgrepTool::processesStartedAs(QFile::encodeName(program).toStdString()))
        pids << pid;
    return pids;
}

// Whether one helper runs as the program and watches an engine.
bool soleHelperWatches(const QString& helper)
{
    const QList<qint64> helpers = processesStartedAs(helper);
    return helpers.size() == 1 && holdsProcessHandle(helpers.first());
}

// Whether the engine slot holds the inner app, as the helper leaves it after the engine.
bool holdsInnerApp(const QString& slot)
{
    return Plist::readDictionary(slot + u"/Contents/Info.plist"_s).value(u"CFBundleIdentifier"_s) ==
           u"com.Quenzel.TessavineX.Nestlet"_s;
}

// Whether the process's command line is one text: what Chromium-family browsers rewrite
// theirs into once a session bus runs, the slot's path gone from it.
bool showsOneText(qint64 pid)
{
    QByteArray line = TestEnvironment::readFile(u"/proc/%1/cmdline"_s.arg(pid));
    while (line.endsWith('\0'))
        line.chop(1);
    return !line.isEmpty() && !line.contains('\0');
}

TEST_F(LauncherRunTest, ASecondStartFindsAnEngineThatRewroteItsCommandLine)
{
    const ScopedVariable title("ENGINE_TITLE", "one-text");
    const std::pair<bool, QString> modes[] = {{false, u"Titled App"_s}, {true, u"Titled Tabs"_s}};
    for (const auto& [tabbed, name] : modes) {
        SCOPED_TRACE(name.toStdString());
        AppOptions options;
        options.needTab = tabbed;
        options.name = name;
        const qsizetype helpersBefore = helperRuns().size();
        const QString bundle = makeApp(options);
        QFile::remove(m_engineLog);
        start(bundle);
        const FakeEngineRecord engine = waitForEngineStart();
        ASSERT_TRUE(showsOneText(engine.pid));
        ASSERT_TRUE(waitFor([&] { return helperRuns().size() == helpersBefore + 1; }));

        QFile::remove(m_engineLog);
        QProcess* second = start(bundle);
        ASSERT_TRUE(waitFor(
            [&] { return second->state() == QProcess::NotRunning || QFileInfo::exists(m_engineLog); }));
        ASSERT_FALSE(QFileInfo::exists(m_engineLog)) << "a second engine started";
        ASSERT_TRUE(waitFor([&] { return second->state() == QProcess::NotRunning; }));
        EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
        EXPECT_EQ(helperRuns().size(), helpersBefore + 1);
        stopAll();
    }
}

// The real helper, with an engine that hands a link to its running instance through a
// short-lived process of the engine's program, as a browser does. A second helper, started
// for a link, would race the first at the engine's quit (and leave the slot empty), or take
// the hand-off for the engine once ids have wrapped and clean up while the app runs.
TEST_F(LauncherRunTest, ALinkStartsNoSecondHelperAndTheQuitRebuildsTheSlot)
{
    const auto [bundle, helper, slot] = makeHelpedApp(u"Handed App"_s);
    const ScopedVariable handOff("ENGINE_HANDOFF_MS", "400");

    QProcess* app = startWatched(bundle, helper);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const QString link = u"https://linked.example/page-%1"_s.arg(i);
        QFile::remove(m_engineLog);
        QProcess* linked = start(bundle, {link});
        // The hand-off ends by itself once it has passed the link on.
        ASSERT_TRUE(linked->waitForFinished(30000));
        EXPECT_EQ(FakeEngineRecord::read(m_engineLog).value_or(FakeEngineRecord()).arguments.value(1), link);
        EXPECT_EQ(processesStartedAs(helper).size(), 1) << "a second helper started for the link";
        EXPECT_TRUE(QFileInfo(slot + u"/Contents/Engine/Google Chrome"_s).isSymLink())
            << "the engine's slot was cleaned up while the engine runs";
    }

    // The engine quits: its one helper puts the inner app in the slot and ends.
    quitAndWaitForTheHelper(app, helper);
    EXPECT_TRUE(holdsInnerApp(slot));
}

// A link that comes as the engine quits finds it still running and starts the slot's program
// to hand the link over; the quitting engine takes no link, so that start goes on as the
// app's engine (here: it finds the profile free, the engine before it having taken no lock).
// The helper must watch it rather than rebuild the slot under it and tell the host to quit.
TEST_F(LauncherRunTest, ALinkThatBecomesTheEngineAsTheEngineQuitsIsWatchedInItsTurn)
{
    const auto [bundle, helper, slot] = makeHelpedApp(u"Handed App"_s);
    const QString engineLink = slot + u"/Contents/Engine/Google Chrome"_s;

    QProcess* app = startWatched(bundle, helper);
    const QString link = u"https://linked.example/at-the-quit"_s;
    QFile::remove(m_engineLog);
    std::optional<ScopedVariable> handOff;
    handOff.emplace("ENGINE_HANDOFF_MS", "400");
    QProcess* linked = start(bundle, {link});
    handOff.reset();
    const FakeEngineRecord successor = waitForEngineStart();
    ASSERT_EQ(successor.arguments.value(1), link);
    ASSERT_EQ(successor.pid, linked->processId()) << "the link was not taken up by the launcher";

    app->closeWriteChannel();
    ASSERT_TRUE(app->waitForFinished(30000));
    ASSERT_TRUE(waitFor([&] {
        const QList<qint64> helpers = processesStartedAs(helper);
        return helpers.isEmpty() || holdsProcessHandleFor(helpers.first(), successor.pid);
    }));
    EXPECT_EQ(processesStartedAs(helper).size(), 1) << "the helper cleaned up under the running engine";
    EXPECT_TRUE(QFileInfo(engineLink).isSymLink()) << "the slot was rebuilt under the running engine";

    // A plain start now only brings the running engine forward.
    QFile::remove(m_engineLog);
    QProcess* again = start(bundle);
    ASSERT_TRUE(again->waitForFinished(30000));
    EXPECT_EQ(again->exitCode(), 0) << again->readAllStandardError().toStdString();
    EXPECT_FALSE(FakeEngineRecord::read(m_engineLog).has_value()) << "a second engine started";

    // The engine that took over quits: its helper puts the inner app in the slot and ends.
    quitAndWaitForTheHelper(linked, helper);
    EXPECT_TRUE(holdsInnerApp(slot));
}

// A running app's engine and helper keep its place: it is renamed or deleted once it has
// quit, and then its slot rests under the new name and nothing of a deleted app stays.
TEST_F(LauncherRunTest, ARunningAppIsRenamedOrDeletedAfterItsQuitAndLeavesItsSlotAtRest)
{
    const auto [bundle, helper, slot] = makeHelpedApp(u"Moving App"_s);
    ASSERT_TRUE(Plist::writeXml(bundle + u"/Contents/Info.plist"_s,
                                QVariantMap{{u"CFBundleExecutable"_s, u"Moving App"_s}}));
    ASSERT_TRUE(VKAppTracker::updateAppTracker(AppID, bundle));
    // The edit as the classic editor saves it: the launcher is written again for the new name.
    VKEditorItem item;
    item.setAppItem(std::make_shared<VKBulkApp>());
    item.appItem()->setAppName(u"Moving App"_s);
    item.appItem()->setAppURL(AppOptions().address);
    item.setAppId(AppID);
    item.setPath(bundle);
    item.setBrowser(u"chrome"_s);
    const QString renamed = TestEnvironment::home() + u"/Applications/Moved App.app"_s;
    const QString renamedHelper =
        renamed + u"/Contents/Resources/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s;

    QProcess* running = startWatched(bundle, helper);
    Error error;
    EXPECT_FALSE(VKAppEditHelper::saveApp(item, u"Moved App"_s, Image(), &error));
    EXPECT_EQ(error.localizedDescription, u"\"Moving App\" is open. Quit it, then rename it."_s);
    quitAndWaitForTheHelper(running, helper);
    EXPECT_TRUE(holdsInnerApp(slot));
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"Moved App"_s, Image(), &error))
        << error.localizedDescription.toStdString();
    EXPECT_TRUE(holdsInnerApp(renamed + u"/Contents/Resources/Moved App.app"_s));

    // Started and quit under its new name, its slot comes to rest there again.
    running = startWatched(renamed, renamedHelper);
    EXPECT_FALSE(AppBundleRemoval::removeApp(AppID, u"Moved App"_s, renamed, &error));
    EXPECT_EQ(error.localizedDescription, u"\"Moved App\" is open. Quit it, then delete it."_s);
    EXPECT_TRUE(QFileInfo::exists(renamed + u"/Contents/Resources/script"_s));
    quitAndWaitForTheHelper(running, renamedHelper);
    EXPECT_TRUE(holdsInnerApp(renamed + u"/Contents/Resources/Moved App.app"_s));
    EXPECT_FALSE(QFileInfo::exists(renamed + u"/Contents/Resources/Moving App.app"_s));

    ASSERT_TRUE(AppBundleRemoval::removeApp(AppID, u"Moved App"_s, renamed, &error))
        << error.localizedDescription.toStdString();
    EXPECT_FALSE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(bundle));
}

TEST_F(LauncherRunTest, HostileNamesAndAddressesStayLiteral)
{
    // Whatever folder an injected command would run in, its file lands below the home folder.
    const QString payload = u"touch PWNED"_s;
    AppOptions options;
    options.name = u"Evil \"$(%1)\" `%1` \\ ; %1 & %1 | %1 $HOME\n%1 'q'"_s.arg(payload);
    options.address = u"https://a.example/\"$(%1)\"`%1`;&|\\\n%1"_s.arg(payload);
    options.tabs = {u"https://t.example/$(%1) ; %1 & | `%1`"_s.arg(payload),
                    u"-x\"; %1; \"\n%1"_s.arg(payload), u"--renderer-cmd-prefix=touch"_s};
    const QString bundle = makeApp(options);
    const QString resources = bundle + u"/Contents/Resources"_s;

    start(bundle);
    QStringList expected{resources + QLatin1Char('/') + options.name +
                         u".app/Contents/MacOS/Google Chrome"_s};
    for (const QString& tab : options.tabs)
        expected << VKAppScriptHelper::encodedAddress(tab);
    EXPECT_EQ(waitForEngine(), expected + engineTail());
    ASSERT_TRUE(waitFor([&] { return helperRuns().size() == 1; }));
    EXPECT_EQ(helperRuns().first(), QStringList({options.name, "Google Chrome"}));
    const QVariantMap registry =
        Plist::readDictionary(qEnvironmentVariable("XDG_DATA_HOME") + u"/Tessavine/tracker.plist"_s);
    EXPECT_EQ(registry.value(AppID).toMap().value(u"appPath"_s).toString(), bundle);

    QDirIterator files(TestEnvironment::home(), {u"PWNED"_s}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
}

TEST_F(LauncherRunTest, AppsNamedLikeAToolStartTheirEngine)
{
    for (const QString name : StandInTools::names()) {
        SCOPED_TRACE(name.toStdString());
        startNamedApp(name);
    }
}

TEST_F(LauncherRunTest, NamesWithPatternCharactersStartOnceAndAreFoundWhileRunning)
{
    // Every app stays running while the next starts, so a pattern that matched too much
    // would find another app's engine, and one that matched too little would start twice.
    const QStringList names{u"dot.d"_s,   u"star*d"_s,      u"plus+d"_s, u"ask?d"_s,    u"Mail (Work)"_s,
                            u"[set]d"_s,  u"brace{2}d"_s,   u"pipe|d"_s, u"^caret d"_s, u"dollar$d"_s,
                            u"back\\d"_s, u"two  blanks"_s, u"d"_s};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString bundle = startNamedApp(name);

        QFile::remove(m_engineLog);
        QProcess* second = start(bundle);
        ASSERT_TRUE(second->waitForFinished(30000));
        EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(m_engineLog)) << "a second engine started";
    }
}

TEST_F(LauncherRunTest, ManifestNamesThisAppsHostWhateverTheFolderHolds)
{
    AppOptions options;
    options.name = u"Tom & \"Jerry\" #1 \\ 100%"_s;
    options.address = u"https://a.example/"_s;
    const QString bundle = makeApp(options);

    start(bundle);
    waitForEngine();
    const QJsonDocument manifest = QJsonDocument::fromJson(TestEnvironment::readFile(
        bundle + u"/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"_s));
    EXPECT_EQ(manifest.object().value(u"path"_s).toString(),
              bundle + u"/Contents/Resources/tessavinemessaginghost"_s);
}

TEST_F(LauncherRunTest, BraveVersionRuleChoosesTheTestTypeSwitch)
{
    const QString tools = TestEnvironment::home() + u"/tools/"_s + StandInTools::toolFolderName();
    ASSERT_TRUE(StandInTools::ensureToolFolder(tools, launcherBinary()));
    const QString engineApp = TestEnvironment::home() + u"/Brave Browser.app"_s;
    const QString info = engineApp + u"/Contents/Info.plist"_s;
    const QString script = TestEnvironment::home() + u"/block.sh"_s;
    TestEnvironment::writeFile(script, (VKAppScriptHelper::braveCompatBlockForEnginePath(
                                            VKAppScriptHelper::escapedShellValue(engineApp)) +
                                        u"printf '%s' \"$TESSAVINE_TEST_TYPE\"\n"_s)
                                           .toUtf8());

    const QList<std::pair<QVariant, QString>> cases{
        {u"131.1.92.0"_s, u"--tessavine-noop"_s}, {u"131.1.94.70"_s, u"--tessavine-noop"_s},
        {u"131.1.94.71"_s, u"--test-type"_s},     {u"131.1.91.99"_s, u"--test-type"_s},
        {u"1.93.0"_s, u"--test-type"_s},          {u"131.1.93.x"_s, u"--test-type"_s},
        {QVariant(), u"--test-type"_s},
    };
    for (const auto& [version, expected] : cases) {
        QFile::remove(info);
        if (version.isValid()) {
            TestEnvironment::writeFile(info, {});
            ASSERT_TRUE(Plist::writeXml(info, QVariantMap{{u"CFBundleShortVersionString"_s, version}}));
        }
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, tools + QLatin1Char(':') + environment.value(u"PATH"_s));
        bash.setProcessEnvironment(environment);
        bash.start(u"/bin/bash"_s, {script});
        ASSERT_TRUE(bash.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(bash.readAllStandardOutput()), expected)
            << version.toString().toStdString();
    }
}

} // namespace
