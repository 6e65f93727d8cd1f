#include "TestEnvironment.h"

#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"

#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

const QString AppID = QStringLiteral("0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C");

// Golden files show the text for a fixed user; the builder reads the locations of the
// running user, so each test points them at that user while it builds.
class FixedUser final
{
public:
    FixedUser() : m_dataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", "/home/tester/.local/share");
    }
    ~FixedUser() { qputenv("XDG_DATA_HOME", m_dataHome); }

private:
    QByteArray m_dataHome;
};

struct Variant
{
    const char* golden;
    const char* appName;
    const char* appURL;
    const char* browser;
    bool needTab;
    bool incognito;
    bool extension;
    QStringList tabs;
};

VKTabList tabList(const QStringList& addresses)
{
    VKTabList tabs;
    for (const QString& address : addresses)
        tabs << VKTabModel::initWithUrlString(address);
    return tabs;
}

QString build(const Variant& v)
{
    FixedUser user;
    return VKAppScriptHelper::createExecutableScriptWithAppName(
        QString::fromUtf8(v.appName), QString::fromUtf8(v.appURL), QString::fromUtf8(v.browser), v.needTab,
        true, v.incognito, tabList(v.tabs), AppID, QStringLiteral("unique"), v.extension);
}

// bash's verdict on the syntax of a script text; empty when it parses.
QString bashSyntaxErrors(const QString& script)
{
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("cannot write a temporary file");
    file.write(script.toUtf8());
    file.flush();
    QProcess bash;
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-n"), file.fileName()});
    bash.waitForFinished();
    if (bash.exitStatus() == QProcess::NormalExit && bash.exitCode() == 0)
        return {};
    return QString::fromUtf8(bash.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(bash.exitCode());
}

class VKAppScriptHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

class LauncherGoldenTest : public ::testing::TestWithParam<Variant>
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

const QStringList ThreeTabs{QStringLiteral("https://news.example.com/"),
                            QStringLiteral("https://mail.example.com/inbox"),
                            QStringLiteral("https://calendar.example.com/week?view=1")};

INSTANTIATE_TEST_SUITE_P(
    Variants, LauncherGoldenTest,
    ::testing::Values(
        Variant{"chrome-app",
                "Mail Box",
                "https://mail.example.com/inbox?x=1",
                "chrome",
                false,
                false,
                false,
                {}},
        Variant{"chrome-app-extension",
                "Mail Box",
                "https://mail.example.com/",
                "chrome",
                false,
                false,
                true,
                {}},
        Variant{"chrome-tabs", "Work Tabs", "https://news.example.com/", "chrome", true, false, false,
                ThreeTabs},
        Variant{"chrome-tabs-incognito-extension",
                "Private",
                "https://news.example.com/",
                "chrome",
                true,
                true,
                true,
                {QStringLiteral("https://a.example.com/"), QStringLiteral("https://b.example.com/")}},
        Variant{"brave-tabs", "Brave Work", "https://news.example.com/", "brave", true, false, false,
                ThreeTabs},
        Variant{"edge-app", "Edge Mail", "https://outlook.example.com/", "edge", false, false, false, {}},
        Variant{"opera-tabs",
                "Opera Chat",
                "https://chat.example.com/",
                "opera",
                true,
                false,
                true,
                {QStringLiteral("https://chat.example.com/")}},
        Variant{"canary-app", "Canary Docs", "https://docs.example.com/", "canary", false, false, false, {}},
        Variant{"chromium-app-extension",
                "Chromium Notes",
                "https://notes.example.com/",
                "chromium",
                false,
                false,
                true,
                {}}),
    [](const ::testing::TestParamInfo<Variant>& info) {
        return QString::fromUtf8(info.param.golden).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

TEST_P(LauncherGoldenTest, MatchesGoldenFileAndParses)
{
    const Variant& v = GetParam();
    const QString script = build(v);
    const QString goldenPath =
        TestEnvironment::dataPath(QStringLiteral("launcher/%1.sh").arg(QString::fromUtf8(v.golden)));
    if (qEnvironmentVariableIsSet("TESSAVINE_UPDATE_GOLDEN"))
        TestEnvironment::writeFile(goldenPath, script.toUtf8());
    EXPECT_EQ(script.toUtf8().toStdString(), TestEnvironment::readFile(goldenPath).toStdString());
    EXPECT_EQ(bashSyntaxErrors(script), QString());
}

TEST_F(VKAppScriptHelperTest, AddressesAreEncodedAndNamesEscaped)
{
    struct Case
    {
        QString input;
        QString address;
        QString name;
    };
    const QList<Case> cases{
        {QStringLiteral("https://x.com/a?b=c&d=e"), QStringLiteral("https://x.com/a?b=c&d=e"),
         QStringLiteral("https://x.com/a?b=c&d=e")},
        {QStringLiteral("a\"b$c`d\\e"), QStringLiteral("a%22b%24c%60d%5Ce"),
         QStringLiteral("a\\\"b\\$c\\`d\\\\e")},
        {QStringLiteral("a b\tc\nd\x7f"), QStringLiteral("a%20b%09c%0Ad%7F"),
         QStringLiteral("a b\tc\nd\x7f")},
        {QStringLiteral("--renderer-cmd-prefix=x"), QStringLiteral("%2D-renderer-cmd-prefix=x"),
         QStringLiteral("--renderer-cmd-prefix=x")},
        {QStringLiteral("https://x.com/-a"), QStringLiteral("https://x.com/-a"),
         QStringLiteral("https://x.com/-a")},
        {QStringLiteral("é;|&"), QStringLiteral("é;|&"), QStringLiteral("é;|&")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VKAppScriptHelper::encodedAddress(c.input), c.address) << c.input.toStdString();
        EXPECT_EQ(VKAppScriptHelper::escapedShellValue(c.input), c.name) << c.input.toStdString();
    }
}

TEST_F(VKAppScriptHelperTest, EngineNamingTable)
{
    struct Row
    {
        const char* token;
        const char* display;
        const char* escaped;
    };
    const Row rows[] = {
        {"brave", "Brave Browser", "Brave\\ Browser"},
        {"canary", "Google Chrome Canary", "Google\\ Chrome\\ Canary"},
        {"edge", "Microsoft Edge", "Microsoft\\ Edge"},
        {"opera", "Opera", "Opera"},
        {"chromium", "Chromium", "Chromium"},
        {"chrome", "Google Chrome", "Google\\ Chrome"},
        {"Brave", "Google Chrome", "Google\\ Chrome"},
        {"", "Google Chrome", "Google\\ Chrome"},
    };
    for (const Row& row : rows) {
        const QString token = QString::fromUtf8(row.token);
        EXPECT_EQ(VKAppScriptHelper::browserName(token), QString::fromUtf8(row.display)) << row.token;
        EXPECT_EQ(VKAppScriptHelper::escapedBrowserName(token), QString::fromUtf8(row.escaped)) << row.token;
    }
    // The short name and framework folder stand in the engine-builder line.
    const QString canary = VKAppScriptHelper::createExecutableScriptWithAppName(
        QStringLiteral("C"), QStringLiteral("https://c.example/"), QStringLiteral("canary"), false, false,
        false, {}, AppID, {}, false);
    EXPECT_TRUE(canary.contains(
        QStringLiteral("\"Google Chrome Canary\" \"Chrome\" \"Google Chrome Framework.framework\"\n")));
}

TEST_F(VKAppScriptHelperTest, BrowserPathComesFromTheSettingElseTheBundleShapedFolder)
{
    const QString defaultChrome =
        qEnvironmentVariable("XDG_DATA_HOME") +
        QStringLiteral("/Tessavine/Browsers/Google Chrome.app/Contents/MacOS/Google Chrome");
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(QStringLiteral("chrome")), defaultChrome);
    EXPECT_EQ(VKAppScriptHelper::engineAppPath(QStringLiteral("chrome")),
              qEnvironmentVariable("XDG_DATA_HOME") +
                  QStringLiteral("/Tessavine/Browsers/Google Chrome.app"));

    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(QStringLiteral("edgePath"),
                       QStringLiteral("/srv/Edge.app/Contents/MacOS/Microsoft Edge"));
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(QStringLiteral("edge")),
              QStringLiteral("/srv/Edge.app/Contents/MacOS/Microsoft Edge"));
    // Not text, empty, or the Mac location: the bundle-shaped folder.
    defaults.setInteger(QStringLiteral("chromePath"), 7);
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(QStringLiteral("chrome")), defaultChrome);
    defaults.setString(QStringLiteral("chromePath"), QString());
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(QStringLiteral("chrome")), defaultChrome);
    defaults.setString(QStringLiteral("chromePath"),
                       QStringLiteral("/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"));
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(QStringLiteral("chrome")), defaultChrome);

    EXPECT_EQ(VKAppScriptHelper::appPathOfExecutable(QStringLiteral("/A.app/Contents/MacOS/A")),
              QStringLiteral("/A.app"));
    EXPECT_EQ(VKAppScriptHelper::appPathOfExecutable(QStringLiteral("/Contents/MacOS/A")),
              QStringLiteral("/"));
    EXPECT_EQ(VKAppScriptHelper::appPathOfExecutable(QStringLiteral("A")), QString());
}

TEST_F(VKAppScriptHelperTest, BravePathSettingReachesTheBlockAndTheEngineBuilder)
{
    UserDefaults::standard().setString(
        QStringLiteral("bravePath"),
        QStringLiteral("/Volumes/X/Brave Browser.app/Contents/MacOS/Brave Browser"));
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        QStringLiteral("B"), QStringLiteral("https://b.example/"), QStringLiteral("brave"), false, false,
        false, {}, AppID, {}, false);
    EXPECT_TRUE(script.contains(QStringLiteral(
        "defaults read \"/Volumes/X/Brave Browser.app/Contents/Info.plist\" CFBundleShortVersionString")));
    EXPECT_TRUE(script.contains(
        QStringLiteral("sh ./createEngine.sh \"B\" \"$PWD\" \"/Volumes/X/Brave Browser.app\"")));
    EXPECT_EQ(VKAppScriptHelper::braveEnginePathInScript(script),
              QStringLiteral("/Volumes/X/Brave Browser.app"));
}

TEST_F(VKAppScriptHelperTest, BraveCompatibilityRoundTrips)
{
    const QString plain = VKAppScriptHelper::createExecutableScriptWithAppName(
        QStringLiteral("B"), QStringLiteral("https://b.example/"), QStringLiteral("chrome"), true, false,
        false, tabList({QStringLiteral("https://b.example/")}), AppID, {}, false);
    const QString brave = VKAppScriptHelper::scriptByApplyingBraveCompat(plain, QStringLiteral("brave"));

    EXPECT_NE(brave, plain);
    EXPECT_TRUE(
        brave.startsWith(QStringLiteral("#!/bin/sh\n#main part\n# >>> tessavine-brave-compat >>>\n")));
    const QString outside = VKAppScriptHelper::scriptByRemovingBraveCompatBlock(brave);
    EXPECT_FALSE(outside.contains(QStringLiteral("--test-type")));
    EXPECT_TRUE(outside.contains(QStringLiteral("\"$TESSAVINE_TEST_TYPE\"")));
    EXPECT_EQ(VKAppScriptHelper::scriptForParsing(brave), plain);
    EXPECT_EQ(VKAppScriptHelper::scriptByApplyingBraveCompat(brave, QStringLiteral("Brave")), brave);
    // A no-op switch written by an older block reads back as the test-type switch.
    QString noop = brave;
    noop.replace(QStringLiteral("$TESSAVINE_TEST_TYPE"), QStringLiteral("--tessavine-noop"));
    EXPECT_EQ(VKAppScriptHelper::scriptForParsing(noop), plain);

    // Without a browser value, the text decides.
    EXPECT_EQ(VKAppScriptHelper::scriptByApplyingBraveCompat(plain, QString()), plain);
    for (const QString& hint : {QStringLiteral("Brave Browser"), QStringLiteral("Brave\\ Browser"),
                                QStringLiteral("BraveSoftware")}) {
        const QString hinted = plain + QStringLiteral("\n# ") + hint;
        EXPECT_TRUE(VKAppScriptHelper::scriptByApplyingBraveCompat(hinted, QString())
                        .contains(VKAppScriptHelper::BraveCompatStartMarker))
            << hint.toStdString();
    }
    EXPECT_EQ(VKAppScriptHelper::scriptByApplyingBraveCompat(plain, QStringLiteral("edge")), plain);
    EXPECT_TRUE(VKAppScriptHelper::scriptByApplyingBraveCompat(QString(), QStringLiteral("brave")).isNull());
    EXPECT_TRUE(VKAppScriptHelper::scriptForParsing(QString()).isNull());
}

TEST_F(VKAppScriptHelperTest, BlockInsertionAndRemovalEdges)
{
    const QString block = QStringLiteral("BLOCK\n");
    EXPECT_EQ(VKAppScriptHelper::scriptByInsertingBraveCompatBlock(block, QStringLiteral("#!/bin/sh")),
              QStringLiteral("#!/bin/shBLOCK\n"));
    EXPECT_EQ(VKAppScriptHelper::scriptByInsertingBraveCompatBlock(block, QStringLiteral("#!/bin/sh\necho")),
              QStringLiteral("#!/bin/sh\nBLOCK\necho"));
    EXPECT_EQ(
        VKAppScriptHelper::scriptByInsertingBraveCompatBlock(block, QStringLiteral("echo\n#main part\nx")),
        QStringLiteral("echo\n#main part\nBLOCK\nx"));
    EXPECT_EQ(VKAppScriptHelper::scriptByInsertingBraveCompatBlock(block, QStringLiteral("echo")),
              QStringLiteral("BLOCK\necho"));

    const QString start = VKAppScriptHelper::BraveCompatStartMarker + QLatin1Char('\n');
    const QString end = VKAppScriptHelper::BraveCompatEndMarker + QLatin1Char('\n');
    EXPECT_EQ(VKAppScriptHelper::scriptByRemovingBraveCompatBlock(QStringLiteral("a\n") + start +
                                                                  QStringLiteral("x\n")),
              QStringLiteral("a\n") + start + QStringLiteral("x\n"));
    EXPECT_EQ(VKAppScriptHelper::scriptByRemovingBraveCompatBlock(
                  QStringLiteral("a\n") + start + QStringLiteral("x\n") + end + QStringLiteral("b")),
              QStringLiteral("a\nb"));
}

TEST_F(VKAppScriptHelperTest, EnginePathInScriptReadsEscapedArguments)
{
    const QString line = QStringLiteral(
        "    sh ./createEngine.sh \"A \\\"q\\\" B\" \"$PWD\" \"/x/Q\\\"s.app\" \"N\" \"S\" \"F\"");
    EXPECT_EQ(VKAppScriptHelper::braveEnginePathInScript(line), QStringLiteral("/x/Q\\\"s.app"));
    EXPECT_EQ(VKAppScriptHelper::braveEnginePathInScript(QStringLiteral("#!/bin/sh\n")),
              qEnvironmentVariable("XDG_DATA_HOME") +
                  QStringLiteral("/Tessavine/Browsers/Brave Browser.app"));
}

TEST_F(VKAppScriptHelperTest, AppModeIgnoresIncognitoWithAWarning)
{
    LogCapture capture;
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        QStringLiteral("A"), QStringLiteral("https://a.example/"), QStringLiteral("chrome"), false, false,
        true, {}, AppID, {}, false);
    EXPECT_FALSE(script.contains(QStringLiteral("incognito")));
    EXPECT_TRUE(capture.contains(QStringLiteral("🔍 VKAppScriptHelper - WARNING: Incognito mode is not "
                                                "compatible with app mode in current Chrome versions. "
                                                "App should be created in tab mode instead.")));
    EXPECT_TRUE(capture.contains(QStringLiteral("🔍   - incognito: YES")));
    EXPECT_TRUE(capture.contains(QStringLiteral("🔍 VKAppScriptHelper - Using APP MODE (needTab=NO)")));

    const QString empty = VKAppScriptHelper::createExecutableScriptWithAppName(
        QStringLiteral("A"), QString(), QStringLiteral("chrome"), false, false, false, {}, AppID, {}, false);
    EXPECT_TRUE(empty.contains(QStringLiteral("\nHOMEPAGE=\"\"\n")));
}

TEST_F(VKAppScriptHelperTest, TabModeIncognitoWithoutExtensionIsEntryFive)
{
    LogCapture capture;
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        QStringLiteral("T"), QStringLiteral("https://t.example/"), QStringLiteral("chrome"), true, false,
        true, tabList({QStringLiteral("https://t.example/")}), AppID, {}, false);
    EXPECT_TRUE(script.contains(QStringLiteral("launchArray[5]=\"--incognito\"\n\nNEWLAUNCHSTR=\"\"")));
    EXPECT_TRUE(script.contains(QStringLiteral("for ((i=1; i<=5; i++)); do")));
    EXPECT_TRUE(
        capture.contains(QStringLiteral("🔍 VKAppScriptHelper - Adding --incognito flag to tab mode")));
}

TEST_F(VKAppScriptHelperTest, SignAppRunsTheToolsInOrder)
{
    ToolRecorder recorder;
    for (const char* tool : {"/usr/bin/xattr", "/bin/chmod", "/usr/bin/codesign"})
        recorder.fake(QString::fromUtf8(tool), ToolResult{true, 0, {}, {}});
    const QString bundle = QStringLiteral("/tmp/My App.app");
    VKAppScriptHelper::signApp(bundle);

    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].program, QStringLiteral("/usr/bin/xattr"));
    EXPECT_EQ(calls[0].arguments,
              QStringList({QStringLiteral("-dr"), QStringLiteral("com.apple.FinderInfo"), bundle}));
    EXPECT_EQ(calls[1].arguments,
              QStringList({QStringLiteral("-dr"), QStringLiteral("com.apple.ResourceFork"), bundle}));
    EXPECT_EQ(calls[2].program, QStringLiteral("/bin/chmod"));
    EXPECT_EQ(calls[2].arguments, QStringList({QStringLiteral("-R"), QStringLiteral("755"), bundle}));
    EXPECT_FALSE(calls[2].detached);
    EXPECT_EQ(calls[3].program, QStringLiteral("/usr/bin/codesign"));
    EXPECT_EQ(calls[3].arguments, QStringList({QStringLiteral("--force"), QStringLiteral("--deep"),
                                               QStringLiteral("--sign"), QStringLiteral("-"), bundle}));
    EXPECT_TRUE(calls[3].detached);
}

} // namespace
