// Generated apps started for real: the launcher program runs the generated script under bash
// with its stand-ins, a stub helper and a fake browser presented as a bundle-shaped folder.

#include "TestEnvironment.h"

#include "Launcher.h"
#include "StandInTools.h"

#include "engine/BrowserKind.h"
#include "engine/VKAppScriptHelper.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString AppID = QStringLiteral("5A1C2B3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
const QString OtherID = QStringLiteral("11111111-2222-4333-8444-555555555555");

QString launcherBinary()
{
    return TestEnvironment::buildBundlePath() +
           QStringLiteral("/Contents/Resources/Launcher.app/Contents/MacOS/Launcher");
}

using TestEnvironment::writeExecutable;

// Waits for a condition that a detached process brings about; never longer than the deadline.
bool waitFor(const std::function<bool()>& condition)
{
    return TestEnvironment::processEventsUntil(condition, 30000);
}

QStringList splitRecord(const QByteArray& bytes)
{
    QStringList items;
    for (const QByteArray& item : bytes.split('\0'))
        items << QString::fromUtf8(item);
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

struct AppOptions
{
    QString name = QStringLiteral("Work Tabs");
    QString address = QStringLiteral("https://home.example/");
    bool needTab = true;
    QStringList tabs{QStringLiteral("https://u1.example/"), QStringLiteral("https://u2.example/a?b=1")};
};

class LauncherRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_engineLog = TestEnvironment::home() + QStringLiteral("/engine-argv");
        m_helperLog = TestEnvironment::home() + QStringLiteral("/helper-argv");
        m_marker = TestEnvironment::home() + QStringLiteral("/MARKER");

        // The fake browser answers --version, records its argv (NUL-separated) and then waits
        // until its standard input closes, as a running engine would stay.
        const QString binary = TestEnvironment::home() + QStringLiteral("/opt/fake-chrome/chrome");
        writeExecutable(
            binary,
            "#!/bin/bash\n"
            "if [ \"$1\" = --version ]; then echo 'Google Chrome 120.0.6099.109'; exit 0; fi\n"
            "printf '%s\\0' \"$0\" \"$@\" > \"$ENGINE_LOG.tmp\" && mv \"$ENGINE_LOG.tmp\" \"$ENGINE_LOG\"\n"
            "read -r _\n");
        const BrowserKindInfo& chrome = BrowserKinds::forToken(QStringLiteral("chrome"));
        ASSERT_TRUE(BrowserBundles::present(BrowserKinds::browsersFolder(),
                                            {chrome.displayName, chrome.bundleIdentifier, {binary}}));
    }

    void TearDown() override
    {
        for (auto& process : m_running) {
            process->closeWriteChannel();
            if (!process->waitForFinished(10000))
                process->kill();
        }
    }

    // Lays out a generated app the way the generator does, with a stub helper.
    QString makeApp(const AppOptions& options)
    {
        const QString bundle = TestEnvironment::home() + QStringLiteral("/Applications/") + options.name +
                               QStringLiteral(".app");
        const QString resources = bundle + QStringLiteral("/Contents/Resources");
        const QString source = TestEnvironment::buildBundlePath() + QStringLiteral("/Contents/Resources/");
        QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
        QDir().mkpath(resources);
        EXPECT_TRUE(
            QFile::copy(launcherBinary(), bundle + QStringLiteral("/Contents/MacOS/") + options.name));
        EXPECT_TRUE(QFile::copy(source + QStringLiteral("createEngine.sh"),
                                resources + QStringLiteral("/createEngine.sh")));
        EXPECT_TRUE(QFile::copy(source + QStringLiteral("AppSettings.plist"),
                                resources + QStringLiteral("/AppSettings.plist")));
        writeExecutable(resources + QStringLiteral("/TessavineHelper.app/Contents/MacOS/TessavineHelper"),
                        "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$HELPER_LOG.$$.tmp\" && mv "
                        "\"$HELPER_LOG.$$.tmp\" \"$HELPER_LOG.$$\"\n");
        TestEnvironment::writeFile(
            bundle +
                QStringLiteral("/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"),
            "{\n  \"name\": \"com.quenzel.tessavine.helper\",\n  \"path\": \"/old/host\",\n  \"type\": "
            "\"stdio\"\n}\n");
        QDir().mkpath(bundle + QStringLiteral("/Contents/Profile/Default"));

        VKTabList tabs;
        for (const QString& tab : options.tabs)
            tabs << VKTabModel::initWithUrlString(tab);
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            options.name, options.address, QStringLiteral("chrome"), options.needTab, false, false, tabs,
            AppID, {}, false);
        writeExecutable(resources + QStringLiteral("/script"), script.toUtf8());

        const QString support = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tessavine");
        QDir().mkpath(support);
        const QVariantMap old{{QStringLiteral("appID"), AppID},
                              {QStringLiteral("appPath"), QStringLiteral("/old/place.app")},
                              {QStringLiteral("lastActivity"), QStringLiteral("long ago")}};
        const QVariantMap other{{QStringLiteral("appID"), OtherID},
                                {QStringLiteral("appPath"), QStringLiteral("/other.app")},
                                {QStringLiteral("lastActivity"), QStringLiteral("other")}};
        EXPECT_TRUE(Plist::writeXml(support + QStringLiteral("/tracker.plist"),
                                    QVariantMap{{AppID, old}, {OtherID, other}}));
        return bundle;
    }

    // Starts the app's executable as the desktop would; the process stays while the engine runs.
    QProcess* start(const QString& bundle, const QStringList& arguments = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ENGINE_LOG"), m_engineLog);
        environment.insert(QStringLiteral("HELPER_LOG"), m_helperLog);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(TestEnvironment::home());
        const QString name = QFileInfo(bundle).completeBaseName();
        process->start(bundle + QStringLiteral("/Contents/MacOS/") + name, arguments);
        EXPECT_TRUE(process->waitForStarted());
        m_running.push_back(std::move(process));
        return m_running.back().get();
    }

    QStringList waitForEngine()
    {
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(m_engineLog); })) << "the engine never started";
        return splitRecord(TestEnvironment::readFile(m_engineLog));
    }

    // One record per helper start, each written whole by the stub.
    QList<QStringList> helperRuns() const
    {
        QList<QStringList> runs;
        const QFileInfo log(m_helperLog);
        for (const QFileInfo& record :
             QDir(log.absolutePath()).entryInfoList({log.fileName() + QStringLiteral(".*")}, QDir::Files))
            if (record.suffix() != QLatin1String("tmp"))
                runs << splitRecord(TestEnvironment::readFile(record.absoluteFilePath()));
        return runs;
    }

    static QStringList engineTail()
    {
        return {"--args", "--no-sandbox", "--test-type", "--user-data-dir=./../Profile"};
    }

    QString m_engineLog;
    QString m_helperLog;
    QString m_marker;
    std::vector<std::unique_ptr<QProcess>> m_running;
};

TEST_F(LauncherRunTest, FirstStartBuildsTheEngineAndASecondStartOnlyBringsItForward)
{
    const AppOptions options;
    const QString bundle = makeApp(options);
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    const QString slot = resources + QStringLiteral("/Work Tabs.app");
    // Between sessions the helper leaves the inner app in the engine's slot.
    TestEnvironment::writeFile(slot + QStringLiteral("/Contents/MacOS/Nestlet"), "inner app");

    start(bundle);
    const QStringList argv = waitForEngine();
    EXPECT_EQ(argv, QStringList({slot + QStringLiteral("/Contents/MacOS/Google Chrome"), options.tabs[0],
                                 options.tabs[1]}) +
                        engineTail());
    EXPECT_FALSE(QFileInfo::exists(slot + QStringLiteral("/Contents/MacOS/Nestlet")));
    EXPECT_EQ(QFileInfo(slot + QStringLiteral("/Contents/MacOS/Google Chrome")).symLinkTarget(),
              BrowserKinds::forToken(QStringLiteral("chrome")).defaultExecutable());
    EXPECT_TRUE(QFileInfo::exists(slot + QStringLiteral("/Contents/Info.plist")));

    ASSERT_TRUE(waitFor([&] { return helperRuns().size() == 1; }));
    EXPECT_EQ(helperRuns().first(), QStringList({"Work Tabs", "Google Chrome"}));

    const QVariantMap registry = Plist::readDictionary(qEnvironmentVariable("XDG_DATA_HOME") +
                                                       QStringLiteral("/Tessavine/tracker.plist"));
    const QVariantMap record = registry.value(AppID).toMap();
    EXPECT_EQ(record.value(QStringLiteral("appPath")).toString(), bundle);
    EXPECT_NE(record.value(QStringLiteral("lastActivity")).toString(), QStringLiteral("long ago"));
    EXPECT_FALSE(record.value(QStringLiteral("lastActivity")).toString().isEmpty());
    EXPECT_EQ(registry.value(OtherID).toMap().value(QStringLiteral("lastActivity")).toString(),
              QStringLiteral("other"));

    // The BSD in-place edit through the sed stand-in points the manifest at this host.
    EXPECT_TRUE(TestEnvironment::readFile(
                    bundle + QStringLiteral(
                                 "/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"))
                    .contains(("\"path\": \"" + resources + "/tessavinemessaginghost\",").toUtf8()));

    // A second start while the engine runs builds nothing, starts no helper and exits.
    TestEnvironment::writeFile(slot + QStringLiteral("/Contents/still-here"), "x");
    QProcess* second = start(bundle);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(slot + QStringLiteral("/Contents/still-here")));
    EXPECT_EQ(helperRuns().size(), 1);
    EXPECT_EQ(splitRecord(TestEnvironment::readFile(m_engineLog)), argv);
}

TEST_F(LauncherRunTest, TabFilesAreReopenedAndDeletedUnlessRestoreIsFalse)
{
    const AppOptions options;
    const QString bundle = makeApp(options);
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    const QByteArray tabFile =
        R"({"tabs":{"7":["https:\/\/last1.example\/","https:\/\/last2.example\/x?y=1"]}})";

    TestEnvironment::writeFile(resources + QStringLiteral("/tabs-7.json"), tabFile);
    QProcess* first = start(bundle);
    EXPECT_EQ(waitForEngine(),
              QStringList({resources + QStringLiteral("/Work Tabs.app/Contents/MacOS/Google Chrome"),
                           "https://last1.example/", "https://last2.example/x?y=1"}) +
                  engineTail());
    EXPECT_FALSE(QFileInfo::exists(resources + QStringLiteral("/tabs-7.json")));
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(30000));
    QFile::remove(m_engineLog);

    TestEnvironment::writeFile(resources + QStringLiteral("/tabs-9.json"), tabFile);
    TestEnvironment::writeFile(resources + QStringLiteral("/restore.json"), R"({"restore":"false"})");
    start(bundle);
    EXPECT_EQ(waitForEngine(),
              QStringList({resources + QStringLiteral("/Work Tabs.app/Contents/MacOS/Google Chrome"),
                           options.tabs[0], options.tabs[1]}) +
                  engineTail());
    EXPECT_FALSE(QFileInfo::exists(resources + QStringLiteral("/tabs-9.json")));
}

TEST_F(LauncherRunTest, AppModePassesAnAcceptedLinkAndDropsOthers)
{
    AppOptions options;
    options.name = QStringLiteral("Mail");
    options.address = QStringLiteral("https://mail.example/inbox");
    options.needTab = false;
    options.tabs.clear();
    const QString bundle = makeApp(options);
    const QString engine =
        bundle + QStringLiteral("/Contents/Resources/Mail.app/Contents/MacOS/Google Chrome");
    const QStringList appTail{"--args", "--no-sandbox", "--test-type"};

    QProcess* first = start(bundle, {QStringLiteral("https://mail.example/read me")});
    EXPECT_EQ(waitForEngine(),
              QStringList({engine}) + appTail +
                  QStringList({"--app=https://mail.example/read%20me", "--user-data-dir=./../Profile"}));
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(30000));
    ASSERT_TRUE(waitFor([&] { return helperRuns().size() == 1; }));
    QFile::remove(m_engineLog);

    start(bundle, {QStringLiteral("--renderer-cmd-prefix=touch ") + m_marker});
    EXPECT_EQ(waitForEngine(),
              QStringList({engine}) + appTail +
                  QStringList({"--app=https://mail.example/inbox", "--user-data-dir=./../Profile"}));
    EXPECT_FALSE(QFileInfo::exists(m_marker));
}

TEST_F(LauncherRunTest, HostileNamesAndAddressesStayLiteral)
{
    // Whatever folder an injected command would run in, its file lands below the home folder.
    const QString payload = QStringLiteral("touch PWNED");
    AppOptions options;
    options.name = QStringLiteral("Evil \"$(%1)\" `%1` \\ ; %1 & %1 | %1 $HOME\n%1 'q'").arg(payload);
    options.address = QStringLiteral("https://a.example/\"$(%1)\"`%1`;&|\\\n%1").arg(payload);
    options.tabs = {QStringLiteral("https://t.example/$(%1) ; %1 & | `%1`").arg(payload),
                    QStringLiteral("-x\"; %1; \"\n%1").arg(payload),
                    QStringLiteral("--renderer-cmd-prefix=touch")};
    const QString bundle = makeApp(options);
    const QString resources = bundle + QStringLiteral("/Contents/Resources");

    start(bundle);
    QStringList expected{resources + QLatin1Char('/') + options.name +
                         QStringLiteral(".app/Contents/MacOS/Google Chrome")};
    for (const QString& tab : options.tabs)
        expected << VKAppScriptHelper::encodedAddress(tab);
    EXPECT_EQ(waitForEngine(), expected + engineTail());
    ASSERT_TRUE(waitFor([&] { return helperRuns().size() == 1; }));
    EXPECT_EQ(helperRuns().first(), QStringList({options.name, "Google Chrome"}));
    const QVariantMap registry = Plist::readDictionary(qEnvironmentVariable("XDG_DATA_HOME") +
                                                       QStringLiteral("/Tessavine/tracker.plist"));
    EXPECT_EQ(registry.value(AppID).toMap().value(QStringLiteral("appPath")).toString(), bundle);

    QDirIterator files(TestEnvironment::home(), {QStringLiteral("PWNED")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
}

TEST_F(LauncherRunTest, ManifestNamesThisAppsHostWhateverTheFolderHolds)
{
    AppOptions options;
    options.name = QStringLiteral("Tom & \"Jerry\" #1 \\ 100%");
    options.address = QStringLiteral("https://a.example/");
    const QString bundle = makeApp(options);

    start(bundle);
    waitForEngine();
    const QJsonDocument manifest = QJsonDocument::fromJson(TestEnvironment::readFile(
        bundle + QStringLiteral("/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json")));
    EXPECT_EQ(manifest.object().value(QStringLiteral("path")).toString(),
              bundle + QStringLiteral("/Contents/Resources/tessavinemessaginghost"));
}

TEST_F(LauncherRunTest, BraveVersionRuleChoosesTheTestTypeSwitch)
{
    const QString tools = TestEnvironment::home() + QStringLiteral("/tools");
    ASSERT_TRUE(StandInTools::ensureToolFolder(tools, launcherBinary()));
    const QString engineApp = TestEnvironment::home() + QStringLiteral("/Brave Browser.app");
    const QString info = engineApp + QStringLiteral("/Contents/Info.plist");
    const QString script = TestEnvironment::home() + QStringLiteral("/block.sh");
    TestEnvironment::writeFile(script, (VKAppScriptHelper::braveCompatBlockForEnginePath(
                                            VKAppScriptHelper::escapedShellValue(engineApp)) +
                                        QStringLiteral("printf '%s' \"$TESSAVINE_TEST_TYPE\"\n"))
                                           .toUtf8());

    const QList<std::pair<QVariant, QString>> cases{
        {QStringLiteral("131.1.92.0"), QStringLiteral("--tessavine-noop")},
        {QStringLiteral("131.1.94.70"), QStringLiteral("--tessavine-noop")},
        {QStringLiteral("131.1.94.71"), QStringLiteral("--test-type")},
        {QStringLiteral("131.1.91.99"), QStringLiteral("--test-type")},
        {QStringLiteral("1.93.0"), QStringLiteral("--test-type")},
        {QStringLiteral("131.1.93.x"), QStringLiteral("--test-type")},
        {QVariant(), QStringLiteral("--test-type")},
    };
    for (const auto& [version, expected] : cases) {
        QFile::remove(info);
        if (version.isValid()) {
            TestEnvironment::writeFile(info, {});
            ASSERT_TRUE(
                Plist::writeXml(info, QVariantMap{{QStringLiteral("CFBundleShortVersionString"), version}}));
        }
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           tools + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        bash.setProcessEnvironment(environment);
        bash.start(QStringLiteral("/bin/bash"), {script});
        ASSERT_TRUE(bash.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(bash.readAllStandardOutput()), expected)
            << version.toString().toStdString();
    }
}

} // namespace
