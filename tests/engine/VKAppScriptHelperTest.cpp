/*
 * Tests the text of the launcher scripts and the helpers that make it. One group builds launchers
 * for a fixed user, compares them byte for byte with golden files and has bash parse them; the
 * rest look for single lines or check escaping, browser names and paths, the Brave block and
 * signing. Browser paths depend on user settings and on XDG_DATA_HOME, so both fixtures reset the
 * home before a test. The first-launch page is static state, which the golden fixture sets for its
 * tests and then restores.
 */
#include "BashSyntax.h"
#include "TestEnvironment.h"

#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString AppID = u"0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C"_s;

// Golden files show the text for a fixed user; the builder reads the locations of the
// running user, so each test points them at that user while it builds.
class FixedUser final
{
public:
    // The old value is saved before the body replaces it, and the destructor puts it back however
    // the scope is left, including the early return of a failed ASSERT.
    FixedUser() : m_dataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", "/home/tester/.local/share");
    }
    ~FixedUser() { qputenv("XDG_DATA_HOME", m_dataHome); }

private:
    QByteArray m_dataHome;
};

// One row of the golden test. The first field names both the file under "launcher/" and, with its
// hyphens replaced, the test itself.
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
    // The guard has to outlive the call in the return statement, since the script's registry path
    // is taken from the variable while the text is built.
    FixedUser user;
    // The flags are plain bools in a fixed order, so a swapped pair compiles without a word and
    // shows up only in rows where the two differ. The literal true is the same for all rows: the
    // golden files say nothing about false. The ID and "unique" are fixed to keep the text
    // repeatable.
    return VKAppScriptHelper::createExecutableScriptWithAppName(
        QString::fromUtf8(v.appName), QString::fromUtf8(v.appURL), QString::fromUtf8(v.browser), v.needTab,
        true, v.incognito, tabList(v.tabs), AppID, u"unique"_s, v.extension);
}

class VKAppScriptHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

// The golden files show a build that names a first-launch page: its launchers are the same
// text as before the page became a setting, byte for byte.
class LauncherGoldenTest : public ::testing::TestWithParam<Variant>
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        VKAppScriptHelper::setFirstLaunchPageAddress(u"https://go.quenzel.app/tessavine-webstore"_s);
    }
    void TearDown() override { VKAppScriptHelper::setFirstLaunchPageAddress(m_buildsPage); }

private:
    // Read when the fixture is constructed, which is before SetUp() changes the setting, so it
    // still holds the build's own address. TearDown() runs after a failed test too.
    const QString m_buildsPage = VKAppScriptHelper::firstLaunchPageAddress();
};

const QStringList ThreeTabs{u"https://news.example.com/"_s, u"https://mail.example.com/inbox"_s,
                            u"https://calendar.example.com/week?view=1"_s};

// The rows cover both modes, with and without the extension, and use each browser token that has a
// name of its own in EngineNamingTable. Rows in app mode carry no tabs. None of them is incognito,
// a combination that has its own test below.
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
                {u"https://a.example.com/"_s, u"https://b.example.com/"_s}},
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
                {u"https://chat.example.com/"_s}},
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
        // GoogleTest accepts only letters, digits and underscores in a test name, so "chrome-tabs"
        // becomes "chrome_tabs".
        return QString::fromUtf8(info.param.golden).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

TEST_P(LauncherGoldenTest, MatchesGoldenFileAndParses)
{
    const Variant& v = GetParam();
    const QString script = build(v);
    const QString goldenPath =
        TestEnvironment::dataPath(u"launcher/%1.sh"_s.arg(QString::fromUtf8(v.golden)));
    // With the variable set, the file is rewritten before it is read, so the comparison below
    // cannot fail and only the bash check still can. After such a run the changed golden files
    // have to be read by eye.
    if (qEnvironmentVariableIsSet("TESSAVINE_UPDATE_GOLDEN"))
        TestEnvironment::writeFile(goldenPath, script.toUtf8());
    // Both sides are turned into std::string so that GoogleTest prints readable text when they
    // differ.
    EXPECT_EQ(script.toUtf8().toStdString(), TestEnvironment::readFile(goldenPath).toStdString());
    EXPECT_EQ(bashSyntaxErrors(script), QString());
}

TEST_F(VKAppScriptHelperTest, WithoutAFirstLaunchPageTheFirstStartOpensNone)
{
    FixedUser user;
    VKAppScriptHelper::setFirstLaunchPageAddress(QString());
    for (const bool tabbed : {false, true}) {
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            u"Mail"_s, u"https://mail.example/"_s, u"chrome"_s, tabbed, false, false,
            tabList({u"https://mail.example/"_s}), AppID, {}, false);
        // The assignment stays in the script with an empty value, in both modes. The line feeds in
        // the searched text tie the match to the complete line.
        EXPECT_TRUE(script.contains(u"\n    CHROME_WEBSTORE_URL=\"\"\n"_s)) << script.toStdString();
        EXPECT_EQ(bashSyntaxErrors(script), QString());
    }
}

TEST_F(VKAppScriptHelperTest, RegistrySnippetKeepsItsOwnLineFeeds)
{
    FixedUser user;
    // The guard above has to cover this call and both script builders: the snippet contains the
    // registry path, and a different data folder would make the search fail.
    const QString snippet = VKAppTracker::shellUpdateCode(AppID);
    // The creation form follows with the first-launch block's empty line; the rebuild form
    // has one extra empty line after "ARGS" and goes on with the mode values.
    const QList<std::pair<QString, QString>> cases{
        {VKAppScriptHelper::createExecutableScriptWithAppName(
             u"Mail"_s, u"https://mail.example/"_s, u"chrome"_s, false, false, false, {}, AppID, {}, false),
         u"ARGS=\"$1\""_s + snippet + u"\n# Check for first launch"_s},
        {VKAppScriptHelper::updatedScriptWithAppName(u"Mail"_s, u"https://mail.example/"_s, u"chrome"_s,
                                                     false, false, {}, AppID, false),
         u"ARGS=\"$1\"\n"_s + snippet + u"\nNEEDTAB="_s},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_TRUE(script.contains(expected)) << script.toStdString();
}

// The same input takes two forms. An address turns blanks, control characters and those special
// inside double quotes into percent codes: "$" becomes "%24" and a tab "%09". A name keeps its
// characters and puts a backslash before the double quote, "$", the backtick and the backslash.
TEST_F(VKAppScriptHelperTest, AddressesAreEncodedAndNamesEscaped)
{
    struct Case
    {
        QString input;
        QString address;
        QString name;
    };
    const QList<Case> cases{
        {u"https://x.com/a?b=c&d=e"_s, u"https://x.com/a?b=c&d=e"_s, u"https://x.com/a?b=c&d=e"_s},
        {u"a\"b$c`d\\e"_s, u"a%22b%24c%60d%5Ce"_s, u"a\\\"b\\$c\\`d\\\\e"_s},
        {u"a b\tc\nd\x7f"_s, u"a%20b%09c%0Ad%7F"_s, u"a b\tc\nd\x7f"_s},
        {u"--renderer-cmd-prefix=x"_s, u"%2D-renderer-cmd-prefix=x"_s, u"--renderer-cmd-prefix=x"_s},
        {u"https://x.com/-a"_s, u"https://x.com/-a"_s, u"https://x.com/-a"_s},
        {u"é;|&"_s, u"é;|&"_s, u"é;|&"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VKAppScriptHelper::encodedAddress(c.input), c.address) << c.input.toStdString();
        EXPECT_EQ(VKAppScriptHelper::escapedShellValue(c.input), c.name) << c.input.toStdString();
    }
}

TEST_F(VKAppScriptHelperTest, PatternValuesMatchOnlyThemselves)
{
    // The name passes through two readers, the shell and then the pattern. "(" needs one backslash
    // for the pattern, doubled for the shell, so two are written. "$" is special to both and gets
    // three, and a backslash in the name turns into four. Double quotes and backticks matter to
    // the shell alone and get one.
    const QList<std::pair<QString, QString>> cases{
        {u"Mail Box"_s, u"Mail Box"_s},
        {u"Mail (Work)"_s, u"Mail \\\\(Work\\\\)"_s},
        {u"a.b*c+d?e"_s, u"a\\\\.b\\\\*c\\\\+d\\\\?e"_s},
        {u"[x]{2}|^"_s, u"\\\\[x\\\\]\\\\{2\\\\}\\\\|\\\\^"_s},
        // The shell takes one level of backslashes away inside double quotes.
        {u"cost$"_s, u"cost\\\\\\$"_s},
        {u"back\\slash"_s, u"back\\\\\\\\slash"_s},
        {u"say \"hi\" `now`"_s, u"say \\\"hi\\\" \\`now\\`"_s},
    };
    for (const auto& [name, written] : cases)
        EXPECT_EQ(VKAppScriptHelper::escapedPatternValue(name), written) << name.toStdString();
}

TEST_F(VKAppScriptHelperTest, EngineNamingTable)
{
    struct Row
    {
        const char* token;
        const char* display;
        const char* escaped;
    };
    // Tokens are matched by case: "Brave" is unknown here and, like the empty token, falls back to
    // Google Chrome.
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
        u"C"_s, u"https://c.example/"_s, u"canary"_s, false, false, false, {}, AppID, {}, false);
    // The short name is "Chrome" and not the display name, a difference that the table above does
    // not show.
    EXPECT_TRUE(
        canary.contains(u"\"Google Chrome Canary\" \"Chrome\" \"Google Chrome Framework.framework\"\n"_s));
}

TEST_F(VKAppScriptHelperTest, BrowserPathComesFromTheSettingElseTheBundleShapedFolder)
{
    const QString defaultChrome = qEnvironmentVariable("XDG_DATA_HOME") +
                                  u"/Tessavine/Browsers/Google Chrome.app/Contents/MacOS/Google Chrome"_s;
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(u"chrome"_s), defaultChrome);
    EXPECT_EQ(VKAppScriptHelper::engineAppPath(u"chrome"_s),
              qEnvironmentVariable("XDG_DATA_HOME") + u"/Tessavine/Browsers/Google Chrome.app"_s);

    UserDefaults& defaults = UserDefaults::standard();
    // The setting's key is the token followed by "Path". Its value is returned as it stands; the
    // test creates no program at that place.
    defaults.setString(u"edgePath"_s, u"/srv/Edge.app/Contents/MacOS/Microsoft Edge"_s);
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(u"edge"_s), u"/srv/Edge.app/Contents/MacOS/Microsoft Edge"_s);
    // Not text, empty, or the Mac location: the bundle-shaped folder.
    defaults.setInteger(u"chromePath"_s, 7);
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(u"chrome"_s), defaultChrome);
    defaults.setString(u"chromePath"_s, QString());
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(u"chrome"_s), defaultChrome);
    defaults.setString(u"chromePath"_s, u"/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"_s);
    EXPECT_EQ(VKAppScriptHelper::getBrowserPath(u"chrome"_s), defaultChrome);

    // The function cuts the last three parts, "Contents", "MacOS" and the program's name. With
    // nothing in front of them the root remains, and a bare name with too few parts gives an empty
    // text.
    EXPECT_EQ(VKAppScriptHelper::appPathOfExecutable(u"/A.app/Contents/MacOS/A"_s), u"/A.app"_s);
    EXPECT_EQ(VKAppScriptHelper::appPathOfExecutable(u"/Contents/MacOS/A"_s), u"/"_s);
    EXPECT_EQ(VKAppScriptHelper::appPathOfExecutable(u"A"_s), QString());
}

TEST_F(VKAppScriptHelperTest, BravePathSettingReachesTheBlockAndTheEngineBuilder)
{
    // The setting names the program, while the script needs its bundle: once to read the version
    // from Info.plist and once as an argument for the engine builder. The last check reads that
    // argument back from the finished text.
    UserDefaults::standard().setString(u"bravePath"_s,
                                       u"/Volumes/X/Brave Browser.app/Contents/MacOS/Brave Browser"_s);
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        u"B"_s, u"https://b.example/"_s, u"brave"_s, false, false, false, {}, AppID, {}, false);
    EXPECT_TRUE(script.contains(
        u"defaults read \"/Volumes/X/Brave Browser.app/Contents/Info.plist\" CFBundleShortVersionString"_s));
    EXPECT_TRUE(script.contains(u"sh ./createEngine.sh \"B\" \"$PWD\" \"/Volumes/X/Brave Browser.app\""_s));
    EXPECT_EQ(VKAppScriptHelper::braveEnginePathInScript(script), u"/Volumes/X/Brave Browser.app"_s);
}

TEST_F(VKAppScriptHelperTest, BraveCompatibilityRoundTrips)
{
    // Starts from a launcher without the block, so that scriptForParsing() can be checked against
    // the exact text that went in.
    const QString plain = VKAppScriptHelper::createExecutableScriptWithAppName(
        u"B"_s, u"https://b.example/"_s, u"chrome"_s, true, false, false, tabList({u"https://b.example/"_s}),
        AppID, {}, false);
    const QString brave = VKAppScriptHelper::scriptByApplyingBraveCompat(plain, u"brave"_s);

    EXPECT_NE(brave, plain);
    EXPECT_TRUE(brave.startsWith(u"#!/bin/sh\n#main part\n# >>> tessavine-brave-compat >>>\n"_s));
    // With the block cut out, what is left shows the second change: the literal "--test-type" in
    // the launcher's own lines has been replaced by a variable. Removing the block is therefore
    // not enough to get the old text back; scriptForParsing() also turns the variable into the
    // switch again.
    const QString outside = VKAppScriptHelper::scriptByRemovingBraveCompatBlock(brave);
    EXPECT_FALSE(outside.contains(u"--test-type"_s));
    EXPECT_TRUE(outside.contains(u"\"$TESSAVINE_TEST_TYPE\""_s));
    EXPECT_EQ(VKAppScriptHelper::scriptForParsing(brave), plain);
    // Applying the change to a script that already has it must add no second block.
    EXPECT_EQ(VKAppScriptHelper::scriptByApplyingBraveCompat(brave, u"Brave"_s), brave);
    // A no-op switch written by an older block reads back as the test-type switch.
    QString noop = brave;
    // The replacement reaches into the block as well, which does no harm here because
    // scriptForParsing() drops the block.
    noop.replace(u"$TESSAVINE_TEST_TYPE"_s, u"--tessavine-noop"_s);
    EXPECT_EQ(VKAppScriptHelper::scriptForParsing(noop), plain);

    // Without a browser value, the text decides.
    EXPECT_EQ(VKAppScriptHelper::scriptByApplyingBraveCompat(plain, QString()), plain);
    // Any one of these texts is enough, with a plain blank, with a blank escaped for the shell, or
    // as a folder name. They are appended as a comment at the very end, so the place in the script
    // does not matter.
    for (const QString& hint : {u"Brave Browser"_s, u"Brave\\ Browser"_s, u"BraveSoftware"_s}) {
        const QString hinted = plain + u"\n# "_s + hint;
        EXPECT_TRUE(VKAppScriptHelper::scriptByApplyingBraveCompat(hinted, QString())
                        .contains(VKAppScriptHelper::BraveCompatStartMarker))
            << hint.toStdString();
    }
    // A browser value that is given and is not Brave leaves the script unchanged.
    EXPECT_EQ(VKAppScriptHelper::scriptByApplyingBraveCompat(plain, u"edge"_s), plain);
    // Null stays null and does not become a script that holds only the block.
    EXPECT_TRUE(VKAppScriptHelper::scriptByApplyingBraveCompat(QString(), u"brave"_s).isNull());
    EXPECT_TRUE(VKAppScriptHelper::scriptForParsing(QString()).isNull());
}

TEST_F(VKAppScriptHelperTest, BlockInsertionAndRemovalEdges)
{
    const QString block = u"BLOCK\n"_s;
    EXPECT_EQ(VKAppScriptHelper::scriptByInsertingBraveCompatBlock(block, u"#!/bin/sh"_s),
              u"#!/bin/shBLOCK\n"_s);
    EXPECT_EQ(VKAppScriptHelper::scriptByInsertingBraveCompatBlock(block, u"#!/bin/sh\necho"_s),
              u"#!/bin/sh\nBLOCK\necho"_s);
    // The block goes after the "#main part" line where there is one, even if other lines stand
    // before it. Without that line it follows the "#!" line, and without either it goes to the
    // very start.
    EXPECT_EQ(VKAppScriptHelper::scriptByInsertingBraveCompatBlock(block, u"echo\n#main part\nx"_s),
              u"echo\n#main part\nBLOCK\nx"_s);
    EXPECT_EQ(VKAppScriptHelper::scriptByInsertingBraveCompatBlock(block, u"echo"_s), u"BLOCK\necho"_s);

    const QString start = VKAppScriptHelper::BraveCompatStartMarker + QLatin1Char('\n');
    const QString end = VKAppScriptHelper::BraveCompatEndMarker + QLatin1Char('\n');
    // With a start marker but no end marker nothing is removed, since cutting to the end of the
    // text would take the launcher's own lines along.
    EXPECT_EQ(VKAppScriptHelper::scriptByRemovingBraveCompatBlock(u"a\n"_s + start + u"x\n"_s),
              u"a\n"_s + start + u"x\n"_s);
    // The line feed after the end marker belongs to the block, so "a" and "b" end up on adjoining
    // lines with no empty line between them.
    EXPECT_EQ(VKAppScriptHelper::scriptByRemovingBraveCompatBlock(u"a\n"_s + start + u"x\n"_s + end + u"b"_s),
              u"a\nb"_s);
}

TEST_F(VKAppScriptHelperTest, EnginePathInScriptReadsEscapedArguments)
{
    // The first argument contains escaped double quotes, so the reader must step over them to
    // count arguments correctly and reach the third. The path comes back as written in the script,
    // with its backslash still in place.
    const QString line =
        u"    sh ./createEngine.sh \"A \\\"q\\\" B\" \"$PWD\" \"/x/Q\\\"s.app\" \"N\" \"S\" \"F\""_s;
    EXPECT_EQ(VKAppScriptHelper::braveEnginePathInScript(line), u"/x/Q\\\"s.app"_s);
    // A script without an engine-builder line gives the default folder instead of an empty path.
    EXPECT_EQ(VKAppScriptHelper::braveEnginePathInScript(u"#!/bin/sh\n"_s),
              qEnvironmentVariable("XDG_DATA_HOME") + u"/Tessavine/Browsers/Brave Browser.app"_s);
}

TEST_F(VKAppScriptHelperTest, AppModeIgnoresIncognitoWithAWarning)
{
    LogCapture capture;
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        u"A"_s, u"https://a.example/"_s, u"chrome"_s, false, false, true, {}, AppID, {}, false);
    // The word must not occur anywhere in the script, so the request is dropped entirely and shows
    // only in the log. The capture has to exist before the script is built to see those lines.
    EXPECT_FALSE(script.contains(u"incognito"_s));
    EXPECT_TRUE(capture.contains(u"🔍 VKAppScriptHelper - WARNING: Incognito mode is not "
                                 "compatible with app mode in current Chrome versions. "
                                 "App should be created in tab mode instead."_s));
    EXPECT_TRUE(capture.contains(u"🔍   - incognito: YES"_s));
    EXPECT_TRUE(capture.contains(u"🔍 VKAppScriptHelper - Using APP MODE (needTab=NO)"_s));

    const QString empty = VKAppScriptHelper::createExecutableScriptWithAppName(
        u"A"_s, QString(), u"chrome"_s, false, false, false, {}, AppID, {}, false);
    // An empty address still leaves the HOMEPAGE line in place with an empty value.
    EXPECT_TRUE(empty.contains(u"\nHOMEPAGE=\"\"\n"_s));
}

TEST_F(VKAppScriptHelperTest, TabModeIncognitoWithoutExtensionIsEntryFive)
{
    LogCapture capture;
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        u"T"_s, u"https://t.example/"_s, u"chrome"_s, true, false, true, tabList({u"https://t.example/"_s}),
        AppID, {}, false);
    // The array entry and the loop's upper bound have to move together: with the switch in entry
    // 5, a bound of 4 would never reach it.
    EXPECT_TRUE(script.contains(u"launchArray[5]=\"--incognito\"\n\nNEWLAUNCHSTR=\"\""_s));
    EXPECT_TRUE(script.contains(u"for ((i=1; i<=5; i++)); do"_s));
    EXPECT_TRUE(capture.contains(u"🔍 VKAppScriptHelper - Adding --incognito flag to tab mode"_s));
}

TEST_F(VKAppScriptHelperTest, SignAppRunsTheToolsInOrder)
{
    ToolRecorder recorder;
    // The tools are replaced so that nothing on the machine is run. chmod is faked although no
    // call is expected: if one came, it would be recorded and the count of 3 would fail.
    for (const char* tool : {"/usr/bin/xattr", "/bin/chmod", "/usr/bin/codesign"})
        recorder.fake(QString::fromUtf8(tool), ToolResult{true, 0, {}, {}});
    // The blank in the name shows that the path travels as one argument and is not split.
    const QString bundle = u"/tmp/My App.app"_s;
    VKAppScriptHelper::signApp(bundle);

    // The modes are set in process (BundleModes): no "chmod -R 755" reaches the profile.
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 3u);
    // The attributes have to go before signing, because codesign refuses files that carry Finder
    // information or a resource fork.
    EXPECT_EQ(calls[0].program, u"/usr/bin/xattr"_s);
    EXPECT_EQ(calls[0].arguments, QStringList({u"-dr"_s, u"com.apple.FinderInfo"_s, bundle}));
    EXPECT_EQ(calls[1].arguments, QStringList({u"-dr"_s, u"com.apple.ResourceFork"_s, bundle}));
    EXPECT_EQ(calls[2].program, u"/usr/bin/codesign"_s);
    // "-" as the identity asks for an ad-hoc signature, which needs no certificate.
    EXPECT_EQ(calls[2].arguments, QStringList({u"--force"_s, u"--deep"_s, u"--sign"_s, u"-"_s, bundle}));
    // Signing is started without waiting for it, so the bundle may still be unsigned when
    // signApp() returns.
    EXPECT_TRUE(calls[2].detached);
}

} // namespace
