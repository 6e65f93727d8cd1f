/*
 * Writes launcher bundles and checks that their settings can be read back from the launcher text.
 * Launchers come from the current writer, from stored fixtures of early layouts and from hand-made
 * text, and go through GeneratedBundle into a folder below the test home. The same bundle is then
 * given to several readers, which have to agree on name, addresses, browser and identifier, or
 * differ only where a case says so. Tests that write one bundle after another under the same name
 * mostly reset the home and install the main bundle again in between.
 */
#include "GeneratedBundle.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/BrowserKind.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/base/LauncherScript.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An upper-case identifier in the form the engine accepts. Its lower-case twin is used further
// down as one that the engine refuses.
const QString AppID = u"0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C"_s;

class ReadBackTest : public ::testing::Test
{
protected:
    // The home comes first, as both the main bundle's setup and m_folder belong to the environment
    // it resets.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_folder = TestEnvironment::home() + u"/Applications"_s;
    }

    // Returns a stored launcher as text, so a case can compare it or pass it on to the bundle
    // writer.
    QString fixture(const char* name) const
    {
        return QString::fromUtf8(
            TestEnvironment::readFile(TestEnvironment::dataPath(u"readback/"_s + QLatin1String(name))));
    }

    QString m_folder;
};

// Covers each browser kind with the eight combinations of tabs, incognito and extension. Two
// readers are checked on each bundle: appInfo, which gives typed values, and getAppData, which
// gives the list's wording such as "Yes" and "No".
TEST_F(ReadBackTest, GeneratedLaunchersReadBackAsWritten)
{
    // Names and addresses full of other browsers' words: the engine line decides.
    const QStringList tabs{u"https://edge.example.com/"_s, u"https://opera.example.com/a?b=%22c%22"_s};
    for (const BrowserKindInfo& kind : BrowserKinds::all()) {
        for (const bool needTab : {false, true}) {
            for (const bool incognito : {false, true}) {
                for (const bool extension : {false, true}) {
                    SCOPED_TRACE(u"%1 tabs=%2 incognito=%3 extension=%4"_s.arg(kind.token)
                                     .arg(needTab)
                                     .arg(incognito)
                                     .arg(extension)
                                     .toStdString());
                    // Each round writes an app of the same name to the same folder, so the
                    // previous bundle has to go before the next one is made.
                    TestEnvironment::resetHome();
                    TestMainBundle::install();
                    AppSpec spec;
                    spec.name = u"Brave Canary Chromium Notes"_s;
                    spec.url = u"https://incognito.example.com/edge"_s;
                    spec.browser = kind.token;
                    spec.needTab = needTab;
                    // Tabs are filled in only for the tab mode. Without it the read-back still
                    // gives a list, holding the app's single address.
                    spec.tabs = needTab ? tabs : QStringList();
                    spec.incognito = incognito;
                    spec.extension = extension;
                    spec.appID = AppID;
                    const QString bundle = GeneratedBundle::write(m_folder, spec);

                    const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
                    ASSERT_TRUE(info.has_value());
                    EXPECT_EQ(info->value("appName").toString(), spec.name);
                    EXPECT_EQ(info->value("isTabs"), QVariant(needTab));
                    EXPECT_EQ(info->value("appURL"), QVariant(spec.url));
                    EXPECT_EQ(info->value("tabs").toStringList(), needTab ? tabs : QStringList{spec.url});
                    // Incognito is read back only together with tabs. A spec with incognito set
                    // and needTab false therefore reads back as false, not as written.
                    EXPECT_EQ(info->value("incognito"), QVariant(needTab && incognito));
                    EXPECT_EQ(info->value("shouldIncludeWLExt"), QVariant(extension));
                    EXPECT_EQ(info->value("browserType"), QVariant(kind.token));
                    EXPECT_EQ(info->value("appID"), QVariant(AppID));

                    const QVariantMap data = VKRecentAppsManager::getAppData(bundle);
                    EXPECT_EQ(data.value("appName").toString(), spec.name);
                    EXPECT_EQ(data.value("browserType"), QVariant(kind.token));
                    EXPECT_EQ(data.value("isTabbed").toString(), needTab ? "Yes" : "No");
                    EXPECT_EQ(data.value("appURLs").toStringList(), needTab ? tabs : QStringList{spec.url});
                }
            }
        }
    }
}

// Takes the corners of the read-back: a name that itself ends in .app, an empty address, an
// identifier of the wrong form, a path with a trailing slash and launchers that cannot be read.
TEST_F(ReadBackTest, NamesAndMarkersEdges)
{
    AppSpec spec;
    spec.name = u"linear.app"_s;
    spec.url = QString();
    spec.appID = u"not-a-uuid"_s;
    const QString bundle = GeneratedBundle::write(m_folder, spec);
    // The writer adds its suffix even to a name that has one. Reading must then take off exactly
    // one: linear.app.app gives linear.app, not linear.
    ASSERT_TRUE(bundle.endsWith(QLatin1String("/linear.app.app")));

    // The trailing slash must not end up in the name or leave it empty, as taking the text after
    // the last slash would do.
    const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle + QLatin1Char('/'));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->value("appName").toString(), u"linear.app"_s);
    EXPECT_EQ(info->value("appURL"), QVariant(u""_s)) << "HOMEPAGE=\"\" is an empty address";
    EXPECT_FALSE(info->contains("appID")) << "only identifiers of our own form are taken";
    // The spec names no browser, and such an app reads back as chrome.
    EXPECT_EQ(info->value("browserType").toString(), u"chrome"_s);

    EXPECT_FALSE(VKUpdaterHelper::appInfo(m_folder + u"/Missing.app"_s).has_value());
    // These bytes are not valid UTF-8. The bundle exists, but its launcher cannot be turned into
    // text, so there is no info at all instead of a partly filled map.
    const QString unreadable = GeneratedBundle::writeWithLauncher(m_folder, u"Bad"_s, "\xff\xfe\xff");
    EXPECT_FALSE(VKUpdaterHelper::appInfo(unreadable).has_value());
}

// The appID of a launcher is read by one rule wherever it is read: by the rebuild's read-back,
// by the engine's list repair and bundle removal, and by the launcher program and the helper
// (the window class, the engine search). The engine takes only identifiers of the registry's
// form; the launcher program takes any that can be part of a window class.
TEST_F(ReadBackTest, EveryReaderTakesTheAppIDFromTheRegistryLineAlone)
{
    // engineID is what LauncherReader and appInfo should give, programID what LauncherScript
    // should give. An empty string means that the reader finds none.
    struct Case
    {
        std::string name;
        QString launcher;
        QString engineID;
        QString programID;
    };
    // The part of a registry line that follows the identifier. Keeping it apart lets a case put a
    // quote, a line break or other words in front of it.
    const QString path = u".appPath -string \"$(dirname \"$(dirname \"$PWD\")\")\" /t.plist\n"_s;
    // The lastActivity line comes first and carries the identifier too, but it sets no path, so it
    // is not the line that decides.
    const QString registry = u"FILE=/t.plist\nif test -f \"$FILE\"; then\nplutil -replace "_s + AppID +
                             u".lastActivity -string \"$(date)\" /t.plist\nplutil -replace "_s + AppID +
                             path + u"fi\n"_s;
    const QString lower = AppID.toLower();
    // The last two cases separate the readers. The lower-case identifier and the 36 hyphens have
    // the length of a proper one and suit the launcher program, but the engine's stricter form
    // turns both down. In "a first line of no appID" the words "a b" stand where the identifier
    // belongs, and the valid registry lines after it must not be used instead.
    std::vector<Case> cases{
        {"as the writers write it", u"#!/bin/sh\n"_s + registry, AppID, AppID},
        {"indented", u"    plutil -replace "_s + AppID + path, AppID, AppID},
        {"with carriage returns", QString(registry).replace(u"\n"_s, u"\r\n"_s), AppID, AppID},
        // An app's name stands inside quotes on the lines before the registry lines, never at a
        // line's start.
        {"a name that holds the registry words",
         u"pgrepResult=$(pgrep -f \"$PWD/x plutil -replace 11111111-2222-3333-4444-555555555555"_s + path +
             u"\".app/Contents/MacOS/Chromium)\n"_s + registry,
         AppID, AppID},
        {"no registry lines (an early launcher)", fixture("early-tabs.sh"), {}, {}},
        {"the key on the next line", u"plutil -replace "_s + AppID + u"\n.appPath -string x\n"_s, {}, {}},
        {"quoted", u"plutil -replace \""_s + AppID + u"\""_s + path, {}, {}},
        // The first line that sets a path decides, as a later one may be anything.
        {"a first line of no appID", u"plutil -replace a b"_s + path + registry, {}, {}},
        // Identifiers no registry makes: fine for a window class, never a record's file name.
        {"lower case", u"plutil -replace "_s + lower + path, {}, lower},
        {"hyphens only",
         u"plutil -replace "_s + QString(36, QLatin1Char('-')) + path,
         {},
         QString(36, QLatin1Char('-'))},
    };
    // Every launcher the writers and the conversion make, at every browser and mode.
    for (const char* folder : {"launcher", "conversion"}) {
        const QDir goldens(TestEnvironment::dataPath(QLatin1String(folder)));
        const QStringList files = goldens.entryList({u"*.sh"_s}, QDir::Files);
        // Without this an empty or misplaced data folder would add no cases and the test would
        // still pass.
        ASSERT_FALSE(files.isEmpty()) << goldens.path().toStdString();
        for (const QString& file : files) {
            const QString text = QString::fromUtf8(TestEnvironment::readFile(goldens.filePath(file)));
            // The expectation follows from the text: a stored launcher with a path line must give
            // AppID to both readers, and one without it must give nothing.
            const QString id = text.contains(u".appPath -string"_s) ? AppID : QString();
            cases.push_back({file.toStdString(), text, id, id});
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::resetHome();
        TestMainBundle::install();
        const QString bundle = GeneratedBundle::writeWithLauncher(m_folder, u"Mail"_s, c.launcher.toUtf8());
        // The same text is read directly and then from the bundle, so a difference between the two
        // points to how the launcher is found or decoded, not to the rule.
        EXPECT_EQ(LauncherReader::appIDInText(c.launcher), c.engineID);
        EXPECT_EQ(LauncherReader::appID(bundle), c.engineID);
        const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->value(u"appID"_s).toString(), c.engineID);
        // A launcher without an accepted identifier must leave the key out altogether; a key with
        // an empty value would pass the line above.
        EXPECT_EQ(info->contains(u"appID"_s), !c.engineID.isEmpty());
        // This reader is given the Resources folder, not the bundle, and works on std::string.
        EXPECT_EQ(QString::fromStdString(
                      LauncherScript::appIDOfApp(QString(bundle + u"/Contents/Resources"_s).toStdString())),
                  c.programID);
    }

    // A name with the registry words, as the writer puts it into a whole launcher.
    TestEnvironment::resetHome();
    TestMainBundle::install();
    AppSpec spec;
    // The identifier inside the name has a valid form, so only its place in the launcher tells it
    // from the real one.
    spec.name = u"x plutil -replace 11111111-2222-3333-4444-555555555555.appPath -string y"_s;
    spec.appID = AppID;
    const QString bundle = GeneratedBundle::write(m_folder, spec);
    EXPECT_EQ(LauncherReader::appID(bundle), AppID);
    // value_or turns a failed read into an empty map, so the comparison fails with a message
    // instead of reading an empty optional.
    EXPECT_EQ(VKUpdaterHelper::appInfo(bundle).value_or(QVariantMap()).value(u"appID"_s).toString(), AppID);
    EXPECT_EQ(LauncherScript::appIDOfApp(QString(bundle + u"/Contents/Resources"_s).toStdString()),
              AppID.toStdString());
}

// Launchers of early layouts must still give mode, addresses and browser, though they hold no
// identifier and say nothing of incognito.
TEST_F(ReadBackTest, EarlyLaunchers)
{
    // The expected values of both readers for one stored launcher. browser is appInfo's answer and
    // listedBrowser the one of getAppData, kept apart so that they may differ.
    struct Case
    {
        const char* fixture;
        const char* name;
        bool asExecutable;
        bool isTabs;
        QString appURL;
        QStringList tabs; // empty: absent
        const char* browser;
        const char* listedBrowser; // empty: none
    };
    // The first two cases differ in asExecutable alone and expect the same result. In the tabs
    // case the app's address is the first of its tabs.
    const Case cases[] = {
        {"early-app-mode.sh",
         "Old Mail",
         false,
         false,
         "https://mail.example.com/inbox",
         {},
         "chrome",
         "chrome"},
        {"early-app-mode.sh",
         "Old Mail",
         true,
         false,
         "https://mail.example.com/inbox",
         {},
         "chrome",
         "chrome"},
        {"early-tabs.sh",
         "Old Team",
         false,
         true,
         "https://a.example.com/",
         {"https://a.example.com/", "https://b.example.com/"},
         "edge",
         "edge"},
        {"words-only.sh", "Music", false, false, "https://music.example.com/", {}, "brave", "brave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.asExecutable ? " as executable" : ""));
        TestEnvironment::resetHome();
        TestMainBundle::install();
        const QString bundle = GeneratedBundle::writeWithLauncher(
            m_folder, QString::fromUtf8(c.name), fixture(c.fixture).toUtf8(), c.asExecutable);
        const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->value("isTabs"), QVariant(c.isTabs));
        EXPECT_EQ(info->value("appURL").toString(), c.appURL);
        // In app mode these launchers give no tabs key, unlike newly generated ones, which give a
        // list of one address.
        EXPECT_EQ(info->contains("tabs"), !c.tabs.isEmpty());
        EXPECT_EQ(info->value("tabs").toStringList(), c.tabs);
        EXPECT_EQ(info->value("browserType").toString(), QString::fromUtf8(c.browser));
        EXPECT_EQ(info->value("incognito"), QVariant(false));
        EXPECT_FALSE(info->contains("appID"));

        const QVariantMap data = VKRecentAppsManager::getAppData(bundle);
        EXPECT_EQ(data.value("isTabbed").toString(), c.isTabs ? "Yes" : "No");
        // getAppData makes up for the absent list: a caller gets the single address as a list of
        // one, so it need not tell the layouts apart.
        EXPECT_EQ(data.value("appURLs").toStringList(), c.tabs.isEmpty() ? QStringList{c.appURL} : c.tabs);
        EXPECT_EQ(data.value("browserType").toString(), QString::fromUtf8(c.listedBrowser));
    }
}

TEST_F(ReadBackTest, AppSwitchInEitherQuotingWithoutModeLines)
{
    // A launcher of today's layout, without the mode lines, read from its app switch alone.
    AppSpec spec;
    spec.name = u"Docs"_s;
    spec.url = u"https://docs.example.com/d/1"_s;
    // Starts from what the writer makes today, so the text stays in step with the writer, and
    // takes lines away from that.
    const QString current = QString::fromUtf8(
        TestEnvironment::readFile(GeneratedBundle::write(m_folder, spec) + u"/Contents/Resources/script"_s));
    QString withoutModeLines;
    // Drops the three lines that state mode and addresses outright. What is left to tell the
    // address is the --app switch among the launch arguments.
    for (const QString& line : current.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("NEEDTAB=")) && !line.startsWith(QLatin1String("TABS=")) &&
            !line.startsWith(QLatin1String("HOMEPAGE=")))
            withoutModeLines += line + QLatin1Char('\n');
    }
    // In the older quoting the inner quotes end and reopen the shell string, so the shell sees the
    // same argument. A reader that stopped at the first closing quote would get an empty address.
    QString older = withoutModeLines;
    older.replace(u"launchArray[4]=\"--app=https://docs.example.com/d/1\""_s,
                  u"launchArray[4]=\"--app=\"https://docs.example.com/d/1\"\""_s);
    // Makes sure that the replacement found its line. If the writer changed the array index or the
    // quoting, both rounds would otherwise test the same text unnoticed.
    ASSERT_NE(older, withoutModeLines);
    for (const QString& text : {withoutModeLines, older}) {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        const QString bundle = GeneratedBundle::writeWithLauncher(m_folder, spec.name, text.toUtf8());
        const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->value("isTabs"), QVariant(false));
        EXPECT_EQ(info->value("appURL").toString(), spec.url);
    }
}

// The browser comes from the display name handed to createEngine.sh where such a line exists; only
// text without one is searched for browser words.
TEST_F(ReadBackTest, BrowserDetectorPrefersTheEngineLine)
{
    struct Case
    {
        QString text;
        QString token; // null: none
    };
    // In the first case the app name holds Edge and Brave and the path holds Chromium, yet the
    // fourth argument, "Google Chrome", gives chrome. "Google Chrome Canary" must give canary
    // although it contains the shorter name. Qt treats a null and an empty QString as equal, so
    // the last case accepts either.
    const Case cases[] = {
        {"sh ./createEngine.sh \"Edge \\\"Brave\\\"\" \"$PWD\" \"/x/Chromium.app\" \"Google Chrome\" "
         "\"Chrome\" \"F\"",
         "chrome"},
        {"sh ./createEngine.sh \"A\" \"$PWD\" \"/x/y.app\" \"Chromium\" \"Chromium\" \"F\"\nBrave",
         "chromium"},
        {"sh ./createEngine.sh \"A\" \"$PWD\" \"/x/y.app\" \"Google Chrome Canary\" \"Chrome\" \"F\"",
         "canary"},
        {"Brave and Edge", "brave"},
        {"only Chrome here", "chrome"},
        {"nothing at all", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LauncherReader::browserToken(c.text), c.token) << c.text.toStdString();
}

// Which engine program a launcher starts, as createEngine.sh finds it, and when the app's
// browser counts as missing: that program is not there, and no installed browser waits for
// its folder here to be made again.
TEST_F(ReadBackTest, TheEngineProgramOfALauncherAndWhetherItsBrowserIsMissing)
{
    const BrowserKindInfo& chromium = BrowserKinds::forKind(ApplicationTypeChromium);
    // A launcher from the real writer stands for an app whose engine lies at the browser's default
    // place.
    const QString generated = VKAppScriptHelper::createExecutableScriptWithAppName(
        u"Mail"_s, u"https://mail.example.com"_s, chromium.token, false, false, false, {}, QString(),
        QString(), false);
    const QString bundle = m_folder + u"/Mail.app"_s;
    // Builds the engine line from raw shell text. Nothing is escaped here, so a case has to pass
    // backslashes itself where the launcher would have them.
    const auto builderLine = [](const QString& engineApp, const QString& displayName) -> QString {
        return u"sh ./createEngine.sh \"Mail\" \"$PWD\" \""_s + engineApp + u"\" \""_s + displayName +
               u"\" \"Chrome\" \"F\""_s;
    };
    // The program is put together from the line's two arguments: the engine app, then
    // /Contents/MacOS/, then the display name.
    const QString custom = u"/opt/Other Chrome.app/Contents/MacOS/Google Chrome"_s;
    // executables lists the paths that count as present in the case, so the result does not depend
    // on the browsers installed on the machine.
    struct Case
    {
        const char* what;
        QString launcher;
        QString program; // null: the launcher names none
        QStringList executables;
        bool missing;
    };
    // With the default place, an installed linuxBinary is enough for the browser not to be
    // missing. For a program below /opt the same binary does not help. Escaped characters are
    // resolved, so \"A\$B\" becomes "A$B" with its quotes, and a relative folder is taken from
    // Contents/Resources. An unescaped $HOME gives no program, and a launcher without a known
    // program is not reported as missing.
    const Case cases[] = {
        {"a browser presented here",
         generated,
         chromium.defaultExecutable(),
         {chromium.defaultExecutable()},
         false},
        {"a browser that is gone", generated, chromium.defaultExecutable(), {}, true},
        {"a browser installed since its folder was made",
         generated,
         chromium.defaultExecutable(),
         {chromium.linuxBinary},
         false},
        {"a browser of its own place",
         builderLine(u"/opt/Other Chrome.app"_s, u"Google Chrome"_s),
         custom,
         {custom},
         false},
        {"a browser of its own place, gone",
         builderLine(u"/opt/Other Chrome.app"_s, u"Google Chrome"_s),
         custom,
         {chromium.linuxBinary},
         true},
        {"escaped quotes and a dollar",
         builderLine(u"/opt/\\\"A\\$B\\\".app"_s, u"Chromium"_s),
         u"/opt/\"A$B\".app/Contents/MacOS/Chromium"_s,
         {},
         true},
        {"a folder beside the launcher",
         builderLine(u"Engines/C.app"_s, u"Chromium"_s),
         bundle + u"/Contents/Resources/Engines/C.app/Contents/MacOS/Chromium"_s,
         {},
         true},
        {"left to the shell", builderLine(u"$HOME/C.app"_s, u"Chromium"_s), QString(), {}, false},
        {"no engine builder", u"#!/bin/bash\nexec /usr/bin/true\n"_s, QString(), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LauncherReader::engineProgram(c.launcher, bundle), c.program);
        // The home is not reset between cases; each one writes its launcher to the same Mail.app,
        // which is the bundle that the expected paths name.
        GeneratedBundle::writeWithLauncher(m_folder, u"Mail"_s, c.launcher.toUtf8());
        // A copy of its own lets the lambda capture the list by value instead of holding on to the
        // whole case.
        const QStringList executables = c.executables;
        EXPECT_EQ(LauncherReader::browserIsMissing(
                      bundle, [executables](const QString& path) { return executables.contains(path); }),
                  c.missing);
    }
}

} // namespace
