// Generated apps started for real: the launcher program runs the generated script under bash
// with its stand-ins, a stub helper and a fake browser presented as a bundle-shaped folder.

#include "FakeEngineRecord.h"
#include "QtPrinters.h"
#include "StartedAppsTest.h"
#include "TestEnvironment.h"

#include "Launcher.h"
#include "StandInTools.h"

#include "engine/BrowserKind.h"
#include "engine/VKAppScriptHelper.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include <signal.h>
#include <sys/stat.h>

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
        for (int i = 1; i <= c.links; ++i) {
            SCOPED_TRACE(i);
            const QString link = u"https://linked.example/page-%1"_s.arg(i);
            QFile::remove(m_engineLog);
            start(bundle, {link});
            EXPECT_EQ(waitForEngine(), QStringList({engine, link}) + engineTail());
        }
        stopAll();
    }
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
