// The classic edit-app page's launcher conversion: golden conversions of launchers from the
// builder and of older layouts, the launchers it must leave alone, and converted apps started
// for real with the launcher program, its stand-ins, a stub helper and a stub engine.

#include "BashSyntax.h"
#include "FakeEngineRecord.h"
#include "StartedAppsTest.h"
#include "TestEnvironment.h"

#include "engine/ClassicLauncherConversion.h"

#include "engine/BrowserKind.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppScriptHelper.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Values = ClassicLauncherConversion::Values;

const QString AppID = u"0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C"_s;
const QString NewAddress = u"https://new.example.com/start?x=1"_s;

struct GoldenCase
{
    const char* golden; // tests/data/conversion/converted-<golden>.sh
    const char* input;  // below tests/data
    const char* browser;
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.golden;
}

class ConversionGoldenTest : public ::testing::TestWithParam<GoldenCase>
{
};

INSTANTIATE_TEST_SUITE_P(
    Launchers, ConversionGoldenTest,
    ::testing::Values(
        // Launchers the builder writes today.
        GoldenCase{"chrome-app", "launcher/chrome-app.sh", "Google Chrome"},
        GoldenCase{"chrome-app-extension", "launcher/chrome-app-extension.sh", "Google Chrome"},
        GoldenCase{"chrome-tabs", "launcher/chrome-tabs.sh", "Google Chrome"},
        GoldenCase{"chrome-tabs-incognito-extension", "launcher/chrome-tabs-incognito-extension.sh",
                   "Google Chrome"},
        GoldenCase{"brave-tabs", "launcher/brave-tabs.sh", "Brave Browser"},
        // The layout before "NEEDTAB=", and a text without its "#main part" line.
        GoldenCase{"old-layout-app", "conversion/old-layout-app.sh", "Google Chrome"},
        GoldenCase{"old-layout-tabs", "conversion/old-layout-tabs.sh", "Microsoft Edge"},
        GoldenCase{"no-main-part", "conversion/no-main-part.sh", "Google Chrome"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        return QString::fromUtf8(info.param.golden).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

TEST_P(ConversionGoldenTest, MatchesGoldenFileAndParses)
{
    const GoldenCase& c = GetParam();
    const QString input =
        QString::fromUtf8(TestEnvironment::readFile(TestEnvironment::dataPath(QString::fromUtf8(c.input))));
    ASSERT_FALSE(input.isEmpty());
    const auto result = ClassicLauncherConversion::convertLauncher(
        input, Values{u"Renamed App"_s, QString::fromUtf8(c.browser), NewAddress});
    ASSERT_TRUE(result.text.has_value()) << result.refusal.toStdString();

    const QString goldenPath =
        TestEnvironment::dataPath(u"conversion/converted-%1.sh"_s.arg(QString::fromUtf8(c.golden)));
    if (qEnvironmentVariableIsSet("TESSAVINE_UPDATE_GOLDEN"))
        TestEnvironment::writeFile(goldenPath, result.text->toUtf8());
    EXPECT_EQ(result.text->toUtf8().toStdString(), TestEnvironment::readFile(goldenPath).toStdString());
    EXPECT_EQ(bashSyntaxErrors(*result.text), QString());

    // A second save of the same values changes no byte.
    const auto again = ClassicLauncherConversion::convertLauncher(
        *result.text, Values{u"Renamed App"_s, QString::fromUtf8(c.browser), NewAddress});
    ASSERT_TRUE(again.text.has_value()) << again.refusal.toStdString();
    EXPECT_EQ(again.text->toStdString(), result.text->toStdString());
}

TEST(LauncherConversionTest, BrowserThatNamesNoEngineMeansGoogleChrome)
{
    const QList<std::pair<QString, QString>> cases{
        {u"Brave Browser"_s, u"Brave Browser"_s},
        {u"Google Chrome Canary"_s, u"Google Chrome Canary"_s},
        {u"Microsoft Edge"_s, u"Microsoft Edge"_s},
        {u"Opera"_s, u"Opera"_s},
        {u"Chromium"_s, u"Chromium"_s},
        {QString(), u"Google Chrome"_s},
        {u"Evil\"; touch x; \""_s, u"Google Chrome"_s},
        {u"brave"_s, u"Google Chrome"_s},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(ClassicLauncherConversion::engineDisplayName(given), expected) << given.toStdString();
}

// Lines the conversion puts in are never examined again: a name or an address that looks
// like a marker changes nothing of the layout.
TEST(LauncherConversionTest, InsertedLinesAreNotExaminedAgain)
{
    const QString input =
        QString::fromUtf8(TestEnvironment::readFile(TestEnvironment::dataPath(u"launcher/chrome-tabs.sh"_s)));
    const QString plain =
        *ClassicLauncherConversion::convertLauncher(input, {u"Plain"_s, u"Google Chrome"_s, NewAddress}).text;
    const QString marker = u"#main part --no-sandbox HOMEPAGE= launchArrayHelper[ pgrepResult=$(pgrep -f "_s;
    const QString odd =
        *ClassicLauncherConversion::convertLauncher(input, {marker, u"Google Chrome"_s, NewAddress}).text;
    EXPECT_EQ(odd.count(u"LINK+=\"$1\""_s), plain.count(u"LINK+=\"$1\""_s));
    EXPECT_EQ(odd.count(u"exec \"${launchArray[0]}\" $NEWLAUNCHSTR \n"_s), 1);
    EXPECT_EQ(odd.count(u"\nFILE="_s), 1);
    EXPECT_EQ(bashSyntaxErrors(odd), QString());
}

// Words that mark the launcher's layout, put into old and new names, addresses and tabs: the
// converted launcher still parses, keeps its type, starts its helper, holds the new values,
// and a second save of the same values changes no byte.
TEST(LauncherConversionTest, MarkerWordsInValuesChangeNothingOfTheLayout)
{
    const QStringList markers{u"#main part"_s,
                              u"HOMEPAGE="_s,
                              u"--no-sandbox"_s,
                              u"NEEDTAB=0"_s,
                              u"NEEDTAB=1"_s,
                              u"launchArrayHelper[0]="_s,
                              u"pgrepResult=$(pgrep -f "_s,
                              u"FILE="_s,
                              u"sh ./createEngine.sh"_s,
                              u"open -a \"$PWD\"/TessavineHelper.app"_s,
                              u"TABS="_s,
                              u"LINK=\"\""_s,
                              u"--app="_s,
                              u"--user-data-dir="_s,
                              u"--load-extension="_s,
                              u"--incognito"_s,
                              u"RESTORE=1"_s,
                              u"fi"_s,
                              u"setup"_s};
    enum Place
    {
        InName,
        InAddress,
        InTab
    };
    for (const QString& marker : markers) {
        for (const Place place : {InName, InAddress, InTab}) {
            for (const bool tabbed : {false, true}) {
                // A name holds no "/"; a single-site app has no tabs.
                if ((place == InName && marker.contains(QLatin1Char('/'))) || (place == InTab && !tabbed))
                    continue;
                const QString in = place == InName ? u"name"_s : place == InAddress ? u"address"_s : u"tab"_s;
                SCOPED_TRACE(u"%1 in the %2, %3"_s.arg(marker, in, tabbed ? u"tabbed"_s : u"single-site"_s)
                                 .toStdString());
                const QString nameTail = place == InName ? QLatin1Char(' ') + marker : QString();
                const QString addressTail = place == InAddress ? marker : QString();
                VKTabList tabs;
                if (tabbed) {
                    tabs << VKTabModel::initWithUrlString(u"https://t1.example/"_s +
                                                          (place == InTab ? marker : QString()))
                         << VKTabModel::initWithUrlString(u"https://t2.example/"_s);
                }
                const QString old = VKAppScriptHelper::createExecutableScriptWithAppName(
                    u"Old"_s + nameTail, u"https://old.example/"_s + addressTail, u"chrome"_s, tabbed, false,
                    false, tabs, AppID, {}, false);
                const Values values{u"New"_s + nameTail, u"Google Chrome"_s,
                                    u"https://new.example/"_s + addressTail};

                const auto first = ClassicLauncherConversion::convertLauncher(old, values);
                ASSERT_TRUE(first.text.has_value()) << first.refusal.toStdString();
                const QString& text = *first.text;
                EXPECT_EQ(bashSyntaxErrors(text), QString());
                const QString name = VKAppScriptHelper::escapedShellValue(values.appName);
                const QString address = VKAppScriptHelper::encodedAddress(values.address);
                const QStringList lines = text.split(QLatin1Char('\n'));
                EXPECT_EQ(lines.count(tabbed ? u"NEEDTAB=1"_s : u"NEEDTAB=0"_s), 2);
                EXPECT_EQ(lines.count(tabbed ? u"NEEDTAB=0"_s : u"NEEDTAB=1"_s), 0);
                if (tabbed)
                    EXPECT_EQ(text.count(u"\n    exec \"${launchArray[0]}\" $NEWLAUNCHSTR \n"_s), 1);
                else
                    EXPECT_TRUE(lines.contains(u"launchArray[4]=\"--app="_s + address + u"\""_s));
                EXPECT_TRUE(lines.contains(u"HOMEPAGE=\""_s + address + u"\""_s));
                EXPECT_EQ(lines.count(u"launchArrayHelper[2]=\""_s + name + u"\""_s), 1);
                EXPECT_EQ(lines.count(u"launchArray[0]=\"$PWD/"_s + name +
                                      u".app/Contents/MacOS/Google Chrome\""_s),
                          1);
                EXPECT_TRUE(text.contains(u"\nsh ./createEngine.sh \""_s + name + u"\" \"$PWD\" "_s));
                EXPECT_EQ(lines.count(u"LINK+=\"$1\""_s), 1);
                EXPECT_EQ(lines.count(u"#main part"_s), 1);
                EXPECT_EQ(text.count(u"\npgrepResult=$(pgrep -f "_s), 1);
                EXPECT_EQ(text.count(u"\nFILE="_s), 1);

                const auto second = ClassicLauncherConversion::convertLauncher(text, values);
                ASSERT_TRUE(second.text.has_value()) << second.refusal.toStdString();
                EXPECT_EQ(second.text->toStdString(), text.toStdString());

                // Renamed once more to plain values: still whole.
                const auto plain = ClassicLauncherConversion::convertLauncher(
                    text, {u"Plain"_s, u"Google Chrome"_s, u"https://plain.example/"_s});
                ASSERT_TRUE(plain.text.has_value()) << plain.refusal.toStdString();
                EXPECT_EQ(bashSyntaxErrors(*plain.text), QString());
                EXPECT_EQ(plain.text->split(QLatin1Char('\n')).count(u"launchArrayHelper[2]=\"Plain\""_s), 1);
            }
        }
    }
}

// An older single-site app starts its helper after a save, from the new launch block.
TEST(LauncherConversionTest, OlderSingleSiteAppKeepsItsHelperStart)
{
    const QString input = QString::fromUtf8(
        TestEnvironment::readFile(TestEnvironment::dataPath(u"conversion/old-layout-app.sh"_s)));
    const auto result =
        ClassicLauncherConversion::convertLauncher(input, {u"Mail"_s, u"Google Chrome"_s, NewAddress});
    ASSERT_TRUE(result.text.has_value()) << result.refusal.toStdString();
    EXPECT_TRUE(result.text->contains(
        u"NEEDTAB=0\nTABS=\"%1\"\nHOMEPAGE=\"%1\"\n\n"
        "launchArrayHelper[0]=\"$PWD/TessavineHelper.app/Contents/MacOS/TessavineHelper\"\n"
        "launchArrayHelper[1]=\"--args\"\nlaunchArrayHelper[2]=\"Mail\"\nlaunchArrayHelper[3]=\"Google "
        "Chrome\"\n"
        "open -n -a \"${launchArrayHelper[0]}\" \"${launchArrayHelper[1]}\" \"${launchArrayHelper[2]}\" "
        "\"${launchArrayHelper[3]}\" \n\nlaunchArray[0]="_s.arg(NewAddress)))
        << result.text->toStdString();
    EXPECT_FALSE(result.text->contains(u"open -a \"$PWD\"/TessavineHelper.app"_s));
}

class ConversionFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_bundle = TestEnvironment::home() + u"/Applications/Mail.app"_s;
        m_script = m_bundle + u"/Contents/Resources/script"_s;
    }

    QString m_bundle;
    QString m_script;
};

TEST_F(ConversionFileTest, ConvertedLauncherKeepsItsMode)
{
    TestEnvironment::writeFile(
        m_script, TestEnvironment::readFile(TestEnvironment::dataPath(u"launcher/chrome-app.sh"_s)));
    // rwxr-x---: not the mode a new file gets.
    ASSERT_TRUE(QFile::setPermissions(m_script, QFile::Permissions(0x7510)));
    const QFile::Permissions mode = QFile::permissions(m_script);
    Error error;
    EXPECT_TRUE(ClassicLauncherConversion::updateNewAppData(
        m_bundle, {u"Mail"_s, u"Google Chrome"_s, u"https://mail.example/"_s}, &error))
        << error.localizedDescription.toStdString();
    EXPECT_TRUE(
        TestEnvironment::readFile(m_script).contains("launchArray[4]=\"--app=https://mail.example/\""));
    EXPECT_EQ(QFile::permissions(m_script), mode);
}

// What the conversion cannot make whole stays byte for byte as it was, with a log line.
TEST_F(ConversionFileTest, LaunchersItCannotConvertStayUnchanged)
{
    const QByteArray checksWithoutEnd = "#!/bin/sh\n#main part\npgrepResult=$(pgrep -f \"$PWD/Mail\")\n"
                                        "launchArray[2]=\"--no-sandbox\"\nFILE=/x\nfi\n";
    const QByteArray noEngineCommand = "#!/bin/sh\n#main part\nNEEDTAB=0\nHOMEPAGE=\"https://a.example/\"\n"
                                       "FILE=/x\nif test -f \"$FILE\"; then\nplutil -replace x\nfi\n";
    const QList<std::pair<const char*, QByteArray>> cases{
        {"running checks without an end", checksWithoutEnd},
        {"no engine command", noEngineCommand},
        {"not UTF-8", "#!/bin/sh\n#main part\nlaunchArray[2]=\"--no-sandbox\" \xff\xfe\n"},
        {"larger than a launcher can be",
         "#!/bin/sh\nlaunchArray[2]=\"--no-sandbox\"\n" + QByteArray(VKAppEditHelper::MaxScriptBytes, '#')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TestEnvironment::writeFile(m_script, bytes);
        LogCapture log;
        Error error;
        EXPECT_FALSE(ClassicLauncherConversion::updateNewAppData(
            m_bundle, {u"Mail"_s, u"Google Chrome"_s, u"https://mail.example/"_s}, &error));
        EXPECT_EQ(TestEnvironment::readFile(m_script), bytes);
        EXPECT_FALSE(error.localizedDescription.isEmpty());
        ASSERT_EQ(log.systemLines().size(), 1);
        EXPECT_TRUE(log.systemLines().constFirst().contains(u"left unchanged"_s));
    }
}

// Converted apps started as the desktop starts them: the launcher program runs the converted
// script under bash with its stand-ins; the helper is a stub that records its arguments and
// the browser a stub engine that records how it was started and stays until its input closes.
class ConvertedAppRunTest : public StartedAppsTest
{
protected:
    void SetUp() override
    {
        StartedAppsTest::SetUp();
        for (const char* token : {"chrome", "edge"}) {
            const BrowserKindInfo& kind = BrowserKinds::forToken(QString::fromUtf8(token));
            ASSERT_TRUE(BrowserBundles::present(
                BrowserKinds::browsersFolder(),
                {kind.displayName, kind.bundleIdentifier, {QStringLiteral(TESSAVINE_FAKE_ENGINE)}}));
        }
    }

    // A launcher from the builder for "Old Name" on Google Chrome, in its bundle, converted.
    QString makeConvertedApp(const QString& bundleName, bool tabbed, const Values& values)
    {
        VKTabList tabs;
        for (const QString& tab : m_tabs)
            tabs << VKTabModel::initWithUrlString(tab);
        const QString old = VKAppScriptHelper::createExecutableScriptWithAppName(
            u"Old Name"_s, u"https://old.example/"_s, u"chrome"_s, tabbed, false, false, tabs, AppID, {},
            false);
        const QString bundle = layOutApp(bundleName, old.toUtf8());
        Error error;
        EXPECT_TRUE(ClassicLauncherConversion::updateNewAppData(bundle, values, &error))
            << error.localizedDescription.toStdString();
        return bundle;
    }

    QProcess* start(const QString& bundle)
    {
        const QString executable = QDir(bundle + u"/Contents/MacOS"_s).entryList(QDir::Files).value(0);
        return startProgram(bundle + u"/Contents/MacOS/"_s + executable);
    }

    QStringList waitForEngine()
    {
        std::optional<FakeEngineRecord> record;
        EXPECT_TRUE(TestEnvironment::processEventsUntil(
            [&] { return (record = FakeEngineRecord::read(m_engineLog)).has_value(); }, 30000))
            << "the engine never started";
        QFile::remove(m_engineLog);
        // The launcher program names the app's own window class last, where the script names
        // an app id; that switch is the launcher program's, not the converted text's.
        QStringList arguments = record.value_or(FakeEngineRecord()).arguments;
        if (!arguments.isEmpty() && arguments.constLast().startsWith(u"--class=tessavine-"_s))
            arguments.removeLast();
        return arguments;
    }

    static QString engineOf(const QString& bundle, const QString& name, const QString& browser)
    {
        return bundle + u"/Contents/Resources/"_s + name + u".app/Contents/MacOS/"_s + browser;
    }

    QStringList m_tabs{u"https://t1.example/"_s, u"https://t2.example/b?c=1"_s};
};

TEST_F(ConvertedAppRunTest, SingleSiteAppStartsWithTheNewNameAndAddressOnce)
{
    const QString bundle =
        makeConvertedApp(u"New Mail"_s, false, {u"New Mail"_s, u"Google Chrome"_s, NewAddress});
    start(bundle);
    EXPECT_EQ(
        waitForEngine(),
        QStringList({engineOf(bundle, u"New Mail"_s, u"Google Chrome"_s), u"--args"_s}) +
            FakeEngineRecord::sandboxSwitch() +
            QStringList({u"--test-type"_s, u"--app="_s + NewAddress, u"--user-data-dir=./../Profile"_s}));
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return helperRuns().size() == 1; }, 30000));
    EXPECT_EQ(helperRuns().constFirst(), QStringList({u"New Mail"_s, u"Google Chrome"_s}));

    // The converted running checks find the engine: a second start only brings it forward.
    QProcess* second = start(bundle);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_engineLog)) << "a second engine started";
    EXPECT_EQ(helperRuns().size(), 1);
}

TEST_F(ConvertedAppRunTest, TabbedAppReopensItsLastTabsOnceThenItsStartPages)
{
    const QString bundle =
        makeConvertedApp(u"New Tabs"_s, true, {u"New Tabs"_s, u"Google Chrome"_s, NewAddress});
    const QString resources = bundle + u"/Contents/Resources"_s;
    const QString engine = engineOf(bundle, u"New Tabs"_s, u"Google Chrome"_s);
    const QStringList tail = QStringList{u"--args"_s} + FakeEngineRecord::sandboxSwitch() +
                             QStringList{u"--test-type"_s, u"--user-data-dir=./../Profile"_s};
    TestEnvironment::writeFile(
        resources + u"/tabs-1.json"_s,
        R"({"tabs":{"1":["https:\/\/last1.example\/","https:\/\/last2.example\/x"]}})");

    start(bundle);
    EXPECT_EQ(waitForEngine(),
              QStringList({engine, u"https://last1.example/"_s, u"https://last2.example/x"_s}) + tail);
    EXPECT_FALSE(QFileInfo::exists(resources + u"/tabs-1.json"_s));
    stopAll();

    start(bundle);
    EXPECT_EQ(waitForEngine(), QStringList{engine} + m_tabs + tail);
}

// A tabbed app's start pages follow a new address: the first page, when it was the app's old
// address, becomes the new one; a first page chosen apart from the address stays. The engine
// opens them, and the first TABS line, which the rebuild reads back, lists them too.
TEST_F(ConvertedAppRunTest, TheFirstTabFollowsTheAddressItWas)
{
    struct Case
    {
        const char* name;
        QString firstTab;
        QString opened;
    };
    const QList<Case> cases{
        {"the old address", u"https://old.example/"_s, NewAddress},
        {"a page of its own", u"https://t1.example/"_s, u"https://t1.example/"_s},
    };
    const QString second = u"https://t2.example/b?c=1"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tabs = {c.firstTab, second};
        const QString name = u"Tabs "_s + QString::fromUtf8(c.name);
        const QString bundle = makeConvertedApp(name, true, {name, u"Google Chrome"_s, NewAddress});
        const QString text = QString::fromUtf8(TestEnvironment::readFile(LauncherReader::scriptPath(bundle)));
        EXPECT_EQ(LauncherReader::markerLineValue(text, u"TABS="_s),
                  u"\""_s + c.opened + u" "_s + second + u"\""_s);

        start(bundle);
        const QStringList expected =
            QStringList{engineOf(bundle, name, u"Google Chrome"_s), c.opened, second, u"--args"_s} +
            FakeEngineRecord::sandboxSwitch() +
            QStringList{u"--test-type"_s, u"--user-data-dir=./../Profile"_s};
        EXPECT_EQ(waitForEngine(), expected);
        stopAll();
    }
}

// The older layouts, started after their conversion; their engine builder names the
// browsers of this test's home.
TEST_F(ConvertedAppRunTest, OlderLayoutsStartTheirEngineAfterConversion)
{
    struct Case
    {
        const char* input;
        const char* browser;
        QStringList arguments; // after the engine's path, before the profile
    };
    const QList<Case> cases{
        {"old-layout-app", "Google Chrome",
         QStringList{u"--args"_s} + FakeEngineRecord::sandboxSwitch() +
             QStringList{u"--test-type"_s, u"--app="_s + NewAddress}},
        // Its first tab is its address, and follows the new one.
        {"old-layout-tabs", "Microsoft Edge",
         QStringList{NewAddress, u"https://b.example.com/"_s, u"--args"_s} +
             FakeEngineRecord::sandboxSwitch() + QStringList{u"--test-type"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        QString old = QString::fromUtf8(
            TestEnvironment::readFile(TestEnvironment::dataPath(u"conversion/%1.sh"_s.arg(c.input))));
        old.replace(u"/home/tester/.local/share"_s, qEnvironmentVariable("XDG_DATA_HOME"));
        const QString name = QString::fromUtf8(c.input);
        const QString bundle = layOutApp(name, old.toUtf8());
        ASSERT_TRUE(ClassicLauncherConversion::updateNewAppData(
            bundle, {name, QString::fromUtf8(c.browser), NewAddress}));
        const QList<QStringList> helpersBefore = helperRuns();
        start(bundle);
        QStringList expected =
            QStringList{engineOf(bundle, name, QString::fromUtf8(c.browser))} + c.arguments;
        expected << u"--user-data-dir=./../Profile"_s;
        if (QByteArray(c.input) == "old-layout-app")
            expected << VKAppScriptHelper::ExtensionSwitch;
        EXPECT_EQ(waitForEngine(), expected);
        // The helper that puts the inner app back after the session starts too.
        EXPECT_TRUE(TestEnvironment::processEventsUntil(
            [&] { return helperRuns().size() == helpersBefore.size() + 1; }, 30000));
        // The records are files named after the helper's process id, listed by name: a new one
        // may come before an earlier one, so the new start is what the earlier list lacks.
        QList<QStringList> started = helperRuns();
        for (const QStringList& earlier : helpersBefore)
            started.removeOne(earlier);
        EXPECT_EQ(started, QList<QStringList>{QStringList({name, QString::fromUtf8(c.browser)})});
        stopAll();
    }
}

// A launcher without a "#main part" line keeps its running checks: a second start finds the
// engine and starts no second one.
TEST_F(ConvertedAppRunTest, LauncherWithoutMainPartStillStartsOnce)
{
    QString old = QString::fromUtf8(
        TestEnvironment::readFile(TestEnvironment::dataPath(u"conversion/no-main-part.sh"_s)));
    old.replace(u"/home/tester/.local/share"_s, qEnvironmentVariable("XDG_DATA_HOME"));
    const QString bundle = layOutApp(u"Old Mail"_s, old.toUtf8());
    ASSERT_TRUE(
        ClassicLauncherConversion::updateNewAppData(bundle, {u"Old Mail"_s, u"Google Chrome"_s, NewAddress}));
    start(bundle);
    EXPECT_FALSE(waitForEngine().isEmpty());
    QProcess* second = start(bundle);
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_engineLog)) << "a second engine started";
}

// A name and an address that would run commands if they were not made literal: nothing
// runs, the engine copy carries the name and the engine gets the address as text.
TEST_F(ConvertedAppRunTest, HostileNamesAndAddressesStayLiteral)
{
    // Whatever folder an injected command would run in, its file lands below the home folder.
    const QString touch = u"touch MARKER"_s;
    const QStringList names{u"A \"b\" $c"_s, u"Mail (Work)"_s, u"Evil $(%1) `%1` ; %1"_s.arg(touch)};
    const QStringList addresses{
        u"https://a.example/$(%1)"_s.arg(touch),      u"https://a.example/`%1`"_s.arg(touch),
        u"https://a.example/\"; %1; \""_s.arg(touch), u"https://a.example/a b"_s,
        u"https://a.example/;%1"_s.arg(touch),        u"https://a.example/&%1&"_s.arg(touch),
        u"https://a.example/|%1"_s.arg(touch),        u"https://a.example/\n%1"_s.arg(touch),
        u"--renderer-cmd-prefix=%1"_s.arg(touch)};
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QString name = names[i % names.size()];
        const QString address = addresses[i];
        SCOPED_TRACE(address.toStdString());
        const QString bundle =
            makeConvertedApp(u"app%1"_s.arg(i), false, {name, u"Google Chrome"_s, address});
        start(bundle);
        EXPECT_EQ(waitForEngine(),
                  QStringList({engineOf(bundle, name, u"Google Chrome"_s), u"--args"_s}) +
                      FakeEngineRecord::sandboxSwitch() +
                      QStringList({u"--test-type"_s, u"--app="_s + VKAppScriptHelper::encodedAddress(address),
                                   u"--user-data-dir=./../Profile"_s}));
        stopAll();
    }
    QDirIterator files(TestEnvironment::home(), {u"MARKER"_s}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
}

} // namespace
