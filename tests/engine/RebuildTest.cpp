#include "GeneratedBundle.h"
#include "GeneratorFixture.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/core/Log.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <thread>

#include <gtest/gtest.h>

namespace {

struct RebuildCase
{
    const char* label;
    int kind = ApplicationTypeChrome;
    bool tabbed = false;
    QStringList tabs = {};
    bool incognito = false;
    bool extension = false;
};

class RebuildTest : public GeneratorFixture
{
protected:
    /// Creates the app with the generator, then makes it look written by an older version.
    QString createOutdated(const RebuildCase& c, const QString& name = QStringLiteral("Mail Box"))
    {
        UserDefaults::standard().setBool(QStringLiteral("AutoIncludeWhitelisting"), c.extension);
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(QStringLiteral("https://mail.example.com/inbox"));
        app->setCreationPath(m_applications);
        app->setTabbedApp(c.tabbed);
        app->setIncognito(c.incognito);
        VKTabListPtr tabs = makeTabList();
        for (const QString& tab : c.tabs)
            tabs->append(VKTabModel::initWithUrlString(tab));
        app->setTabsList(tabs);
        AlertRecorder alerts;
        ApplicationManager manager;
        manager.setApplicationType(c.kind);
        manager.bulkApps() = {app};
        EXPECT_TRUE(manager.create(false, [] {}));
        const QString bundle = this->bundle(name);
        setVersion(bundle, QStringLiteral("1.0"));
        return bundle;
    }

    static void setVersion(const QString& bundle, const QString& version)
    {
        const QString path = bundle + QStringLiteral("/Contents/Info.plist");
        QVariantMap info = Plist::readDictionary(path);
        info.insert(QStringLiteral("CFBundleShortVersionString"), version);
        ASSERT_TRUE(Plist::writeXml(path, info));
    }

    static QString version(const QString& bundle)
    {
        return Plist::readDictionary(bundle + QStringLiteral("/Contents/Info.plist"))
            .value(QStringLiteral("CFBundleShortVersionString"))
            .toString();
    }

    /// Every file below the bundle with its content, for "nothing changed".
    static QMap<QString, QByteArray> snapshot(const QString& bundle)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(bundle, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, TestEnvironment::readFile(path));
        }
        return files;
    }
};

TEST_F(RebuildTest, RebuildsOutdatedAppsKeepingTheirDataAndOptions)
{
    const QStringList tabs{QStringLiteral("https://a.example.com/"),
                           QStringLiteral("https://b.example.com/")};
    const RebuildCase cases[] = {
        {"standard"},
        {"tabbed with extension and incognito", ApplicationTypeChrome, true, tabs, true, true},
        {"chromium with extension", ApplicationTypeChromium, false, {}, false, true},
        {"brave tabs", ApplicationTypeBrave, true, tabs},
        {"opera", ApplicationTypeOpera},
        {"edge", ApplicationTypeEdge},
        {"canary", ApplicationTypeCanary},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const QString bundle = createOutdated(c);
        const std::optional<QVariantMap> before = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(before.has_value());
        const QString appID = before->value("appID").toString();
        ASSERT_TRUE(VKAppTracker::isValidAppID(appID));

        // What the user and the older version left behind.
        TestEnvironment::writeFile(bundle + QStringLiteral("/Contents/Profile/Default/Cookies"), "cookies");
        TestEnvironment::writeFile(bundle + QStringLiteral("/Contents/Resources/Nestlet.app/old"), "old");
        TestEnvironment::writeFile(bundle + QStringLiteral("/Contents/Resources/createEngine.sh"), "old");
        QVariantMap config = AppConfigFile::read(appID);
        config.insert(QStringLiteral("appName"), QStringLiteral("kept"));
        config.remove(AppConfigFile::BrowserType);
        ASSERT_TRUE(AppConfigFile::write(appID, config));

        ToolRecorder tools;
        LogCapture log;
        ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));

        EXPECT_EQ(version(bundle), QString::fromLatin1(TestMainBundle::Version));
        EXPECT_EQ(TestEnvironment::readFile(bundle + QStringLiteral("/Contents/Profile/Default/Cookies")),
                  "cookies");
        const std::optional<QVariantMap> after = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(*after, *before) << "same name, addresses, tabs, browser, flags and appID";
        EXPECT_EQ(after->value("browserType").toString(), BrowserKinds::forKind(c.kind).token);

        const QVariantMap newConfig = AppConfigFile::read(appID);
        EXPECT_EQ(newConfig.value("appName").toString(), QStringLiteral("kept"));
        EXPECT_EQ(newConfig.value(AppConfigFile::BrowserType).toString(),
                  BrowserKinds::forKind(c.kind).token);
        EXPECT_EQ(VKAppTracker::getTracker().value(appID).toMap().value("appPath").toString(), bundle);
        EXPECT_EQ(VKAppTracker::getTracker().size(), 1);

        const QString resources = bundle + QStringLiteral("/Contents/Resources");
        const QString script =
            QString::fromUtf8(TestEnvironment::readFile(resources + QStringLiteral("/script")));
        EXPECT_FALSE(script.contains(QLatin1String("CHROME_WEBSTORE_URL"))) << "no first-launch page";
        EXPECT_TRUE(script.endsWith(QLatin1String("\n\n")));
        EXPECT_EQ(QProcess::execute(QStringLiteral("bash"),
                                    {QStringLiteral("-n"), resources + QStringLiteral("/script")}),
                  0);
        EXPECT_FALSE(QFileInfo::exists(resources + QStringLiteral("/Nestlet.app/old")));
        EXPECT_EQ(Plist::readDictionary(resources + QStringLiteral("/Nestlet.app/Contents/Info.plist"))
                      .value("CFBundleIdentifier")
                      .toString(),
                  QStringLiteral("com.Quenzel.TessavineX.Nestlet"));
        EXPECT_EQ(
            TestEnvironment::readFile(resources + QStringLiteral("/createEngine.sh")),
            TestEnvironment::readFile(TestMainBundle::resources() + QStringLiteral("/createEngine.sh")));
        EXPECT_EQ(TestEnvironment::readFile(bundle + QStringLiteral("/Contents/MacOS/Mail Box")),
                  TestEnvironment::readFile(TestMainBundle::resources() +
                                            QStringLiteral("/Launcher.app/Contents/MacOS/Launcher")));
        EXPECT_TRUE(QFileInfo(resources + QStringLiteral("/tessavinemessaginghost")).isExecutable());
        EXPECT_TRUE(QFileInfo::exists(
            bundle +
            QStringLiteral("/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json")));
        EXPECT_EQ(QFileInfo::exists(resources + QStringLiteral("/data.json")), c.extension);
        if (c.extension) {
            const QString data =
                QString::fromUtf8(TestEnvironment::readFile(resources + QStringLiteral("/data.json")));
            EXPECT_TRUE(data.contains(QLatin1String("\"allow_all\":true")));
            EXPECT_TRUE(data.contains(QLatin1String("\"allow_rules\":false")));
        }
        const QVariantMap info = Plist::readDictionary(bundle + QStringLiteral("/Contents/Info.plist"));
        EXPECT_EQ(info.value("CFBundleIdentifier").toString(),
                  QStringLiteral("com.Quenzel.TessavineMail_Box"));
        EXPECT_EQ(info.value("CFBundleName").toString(), QStringLiteral("Mail Box"));
        EXPECT_TRUE(log.contains(QStringLiteral("Executable updated successfully.")));
        EXPECT_FALSE(tools.calls().empty()) << "signed again";
    }
}

TEST_F(RebuildTest, TabbedIncognitoWithExtensionLaunchesWithEveryEntry)
{
    const QString bundle = createOutdated(
        {"tabbed", ApplicationTypeChrome, true, {QStringLiteral("https://a.example.com/")}, true, true});
    ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
    const QString script =
        QString::fromUtf8(TestEnvironment::readFile(bundle + QStringLiteral("/Contents/Resources/script")));
    EXPECT_TRUE(script.contains(
        QLatin1String("launchArray[5]=\"--load-extension=./../Resources/Tessavine_Extension\"")));
    EXPECT_TRUE(script.contains(QLatin1String("launchArray[6]=\"--incognito\"")));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(script.contains(QStringLiteral("    NEWLAUNCHSTR+=\" ${launchArray[%1]}\"").arg(i))) << i;
    EXPECT_FALSE(script.contains(QLatin1String("launchArray[7]")));
    EXPECT_FALSE(script.contains(QLatin1String("for ((i=")));
}

TEST_F(RebuildTest, AppModeIncognitoAndAMissingRegistrySnippet)
{
    // An app-mode launcher of an earlier version that carried "--incognito" and no registry lines.
    const QByteArray launcher =
        "#!/bin/sh\n"
        "sh ./createEngine.sh \"Old\" \"$PWD\" \"/x/Google Chrome.app\" \"Google Chrome\" \"Chrome\" \"F\"\n"
        "exec \"$PWD/Old.app/Contents/MacOS/Google Chrome\" --args --no-sandbox --incognito "
        "--app=\"https://old.example.com/\" --user-data-dir=./../Profile\n";
    const QString bundle =
        GeneratedBundle::writeWithLauncher(m_applications, QStringLiteral("Old"), launcher);
    ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
    const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->value("isTabs"), QVariant(false));
    EXPECT_EQ(info->value("incognito"), QVariant(true));
    EXPECT_EQ(info->value("appURL").toString(), QStringLiteral("https://old.example.com/"));
    const QString appID = info->value("appID").toString();
    ASSERT_TRUE(VKAppTracker::isValidAppID(appID)) << "registered anew";
    EXPECT_EQ(VKAppTracker::getTracker().value(appID).toMap().value("appPath").toString(), bundle);
    const QString script =
        QString::fromUtf8(TestEnvironment::readFile(bundle + QStringLiteral("/Contents/Resources/script")));
    EXPECT_TRUE(script.contains(QLatin1String("launchArray[6]=\"--incognito\"")));
}

TEST_F(RebuildTest, BundlesThatAreNotOursStayAsTheyWere)
{
    const QString foreign = createOutdated({"foreign"}, QStringLiteral("Foreign"));
    const QString infoPath = foreign + QStringLiteral("/Contents/Info.plist");
    QVariantMap info = Plist::readDictionary(infoPath);
    info.insert(QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.Foreign"));
    ASSERT_TRUE(Plist::writeXml(infoPath, info));

    const QString noLauncher = createOutdated({"no launcher"}, QStringLiteral("Silent"));
    QFile::remove(noLauncher + QStringLiteral("/Contents/Resources/script"));

    for (const QString& bundle : {foreign, noLauncher}) {
        const QMap<QString, QByteArray> before = snapshot(bundle);
        const QVariantMap registry = VKAppTracker::getTracker();
        EXPECT_FALSE(VKUpdaterHelper::updateApp(bundle));
        EXPECT_EQ(snapshot(bundle), before);
        EXPECT_EQ(VKAppTracker::getTracker().keys(), registry.keys());
    }
}

TEST_F(RebuildTest, AFailedRebuildStaysOutdatedAndKeepsItsInnerApp)
{
    const QString bundle = createOutdated({"standard"});
    const QString shipped = TestMainBundle::resources() + QStringLiteral("/Nestlet.app");
    const QString aside = TestEnvironment::home() + QStringLiteral("/Nestlet-aside.app");
    ASSERT_TRUE(QDir().rename(shipped, aside));
    const QByteArray oldScript =
        TestEnvironment::readFile(bundle + QStringLiteral("/Contents/Resources/script"));

    LogCapture log;
    EXPECT_FALSE(VKUpdaterHelper::updateApp(bundle));
    EXPECT_TRUE(log.contains(QStringLiteral("Resource URL Invalid")));
    EXPECT_EQ(version(bundle), QStringLiteral("1.0")) << "still outdated, so it is tried again";
    EXPECT_TRUE(
        QFileInfo::exists(bundle + QStringLiteral("/Contents/Resources/Nestlet.app/Contents/Info.plist")))
        << "the old inner app stays";
    EXPECT_EQ(TestEnvironment::readFile(bundle + QStringLiteral("/Contents/Resources/script")), oldScript);

    ASSERT_TRUE(QDir().rename(aside, shipped));
    EXPECT_TRUE(VKUpdaterHelper::updateApp(bundle));
    EXPECT_EQ(version(bundle), QString::fromLatin1(TestMainBundle::Version));
}

} // namespace

namespace {

TEST_F(RebuildTest, RebuildsOfOneBundleRunOneAfterAnother)
{
    const QString bundle = createOutdated({"standard"});
    bool results[2] = {false, false};
    std::thread first([&] { results[0] = VKUpdaterHelper::updateApp(bundle); });
    std::thread second([&] { results[1] = VKUpdaterHelper::updateApp(bundle); });
    first.join();
    second.join();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    EXPECT_EQ(
        QDir(resources).entryList({QStringLiteral(".Nestlet-*")}, QDir::AllEntries | QDir::Hidden).size(), 0);
    EXPECT_EQ(Plist::readDictionary(resources + QStringLiteral("/Nestlet.app/Contents/Info.plist"))
                  .value("CFBundleIdentifier")
                  .toString(),
              QStringLiteral("com.Quenzel.TessavineX.Nestlet"));
    EXPECT_EQ(version(bundle), QString::fromLatin1(TestMainBundle::Version));
}

} // namespace

namespace {

class UpdaterOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_resources = TestEnvironment::home() + QStringLiteral("/App.app/Contents/Resources");
        ASSERT_TRUE(QDir().mkpath(m_resources));
    }

    static QString marker(const QString& path)
    {
        return QString::fromUtf8(TestEnvironment::readFile(path + QStringLiteral("/marker")));
    }

    QString m_resources;
};

struct BlockCase
{
    const char* label;
    const char* token;
    QString appName;
    QStringList tabs;
};

// The blocks handed out must be the very lines the launcher builder writes.
TEST_F(UpdaterOperationsTest, BlocksAreTheLaunchersOwnLines)
{
    const BlockCase cases[] = {
        {"chrome",
         "chrome",
         QStringLiteral("Mail Box"),
         {QStringLiteral("https://a.example"), QStringLiteral("https://b.example")}},
        {"brave", "brave", QStringLiteral("Mail Box"), {QStringLiteral("https://a.example")}},
        {"quoted name and address",
         "edge",
         QStringLiteral("Say \"$hi\""),
         {QStringLiteral("https://a.example/?q=\"$x\"")}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString token = QString::fromLatin1(c.token);
        VKTabList tabs;
        for (const QString& tab : c.tabs)
            tabs << VKTabModel::initWithUrlString(tab);
        const QString launcher = VKAppScriptHelper::createExecutableScriptWithAppName(
            c.appName, QStringLiteral("https://mail.example.com"), token, true, false, false, tabs,
            QStringLiteral("id"), QString(), false);
        const QString checks = VKUpdaterHelper::preLaunchValidatorScript(c.appName, token);
        const QString rule = VKUpdaterHelper::tabScript(c.tabs, token);
        EXPECT_TRUE(launcher.contains(QStringLiteral("LINK+=\"$1\"\n") + checks + QLatin1Char('\n')));
        EXPECT_TRUE(launcher.contains(QLatin1Char('\n') + rule + QLatin1Char('\n')));
        EXPECT_TRUE(checks.startsWith(QStringLiteral("\npgrepResult=$(pgrep -f \"$PWD/") +
                                      VKAppScriptHelper::escapedShellValue(c.appName) +
                                      QStringLiteral("\".app/Contents/MacOS/") +
                                      VKAppScriptHelper::escapedBrowserName(token) + QStringLiteral(")\n")));
        QStringList encoded;
        for (const QString& tab : c.tabs)
            encoded << VKAppScriptHelper::encodedAddress(tab);
        EXPECT_TRUE(rule.contains(QStringLiteral("Tabs=\"") + encoded.join(QLatin1Char(' ')) +
                                  QStringLiteral("\"\n")));
        EXPECT_EQ(rule.contains(QStringLiteral("\nif ! grep")), token == QLatin1String("brave"));
        EXPECT_FALSE(rule.contains(QStringLiteral("\"$x")));
    }
}

TEST_F(UpdaterOperationsTest, CheckInScriptHandsOverAfterThirtyDays)
{
    const QStringList lines = VKUpdaterHelper::checkInScript().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines.first().isEmpty());
    EXPECT_EQ(lines.at(1),
              QStringLiteral(R"(A=`plutil -extract last_opened xml1 -o - ~/Library/Application\ )"
                             R"(Support/Tessavine/config | sed -n "s/.*<string>\(.*\)<\/string>.*/\1/p"`;)"));
    EXPECT_EQ(lines.at(2), QStringLiteral("B=`date +%Y-%m-%d`;"));
    EXPECT_EQ(lines.at(3),
              QStringLiteral("DIFF=$(((`date -jf %Y-%m-%d $B +%s` - `date -jf %Y-%m-%d $A +%s`)/86400))"));
    EXPECT_EQ(lines.at(4), QStringLiteral("if [ $DIFF -gt 29 ]; then"));
    EXPECT_EQ(lines.at(5),
              QStringLiteral("    exec \"$PWD/Tessavine checkIn.app/Contents/MacOS/Tessavine checkIn\" "
                             "--args \"$(dirname -- \"$(dirname -- \"$DIR\")\")\""));
    EXPECT_TRUE(lines.at(8).isEmpty());
    EXPECT_TRUE(lines.at(9).isEmpty());
}

TEST_F(UpdaterOperationsTest, ClearAttrRemovesTheQuarantineAndWaits)
{
    ToolRecorder tools;
    tools.fake(QStringLiteral("/usr/bin/xattr"), ToolResult{});
    VKUpdaterHelper::clearAttr(QStringLiteral("/x/My App.app"));
    const std::vector<ToolRunner::Call> calls = tools.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, QStringLiteral("/usr/bin/xattr"));
    EXPECT_EQ(calls[0].arguments, (QStringList{QStringLiteral("-rd"), QStringLiteral("com.apple.quarantine"),
                                               QStringLiteral("/x/My App.app")}));
    EXPECT_FALSE(calls[0].detached);
}

struct NestletCase
{
    const char* label;
    QString appName;
    bool sourceExists;
    bool targetExists;
    bool moved;
};

TEST_F(UpdaterOperationsTest, UpdateNestletRenamesOnlyIntoAFreeName)
{
    const NestletCase cases[] = {
        {"free name", QStringLiteral("Mail Box"), true, false, true},
        {"name taken", QStringLiteral("Mail Box"), true, true, false},
        {"no app copy", QStringLiteral("Mail Box"), false, false, false},
        {"path in the name", QStringLiteral("../Mail Box"), true, false, false},
    };
    for (const NestletCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(QDir(m_resources).removeRecursively());
        const QString source = m_resources + QLatin1Char('/') + c.appName + QStringLiteral(".app");
        const QString target = m_resources + QStringLiteral("/Google Chrome.app");
        if (c.sourceExists)
            TestEnvironment::writeFile(source + QStringLiteral("/marker"), "source");
        if (c.targetExists)
            TestEnvironment::writeFile(target + QStringLiteral("/marker"), "target");
        ASSERT_TRUE(QDir().mkpath(m_resources));
        VKUpdaterHelper::updateNestlet(m_resources, c.appName, QStringLiteral("chrome"));
        EXPECT_EQ(QFileInfo::exists(source), c.sourceExists && !c.moved);
        if (c.moved || c.targetExists)
            EXPECT_EQ(marker(target), c.moved ? QStringLiteral("source") : QStringLiteral("target"));
        else
            EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(UpdaterOperationsTest, ConfigureCheckInCopiesOnlyWhenShippedAndReplaces)
{
    const QString copy = m_resources + QStringLiteral("/Tessavine checkIn.app");
    VKUpdaterHelper::configureCheckIn(m_resources);
    EXPECT_FALSE(QFileInfo::exists(copy));

    TestEnvironment::writeFile(copy + QStringLiteral("/marker"), "old");
    TestEnvironment::writeFile(copy + QStringLiteral("/stale"), "old");
    TestEnvironment::writeFile(TestMainBundle::resources() + QStringLiteral("/Tessavine checkIn.app/marker"),
                               "new");
    VKUpdaterHelper::configureCheckIn(m_resources);
    EXPECT_EQ(marker(copy), QStringLiteral("new"));
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("/stale")));
}

} // namespace
