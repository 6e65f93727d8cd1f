/*
 * Rebuilds outdated app bundles through VKUpdaterHelper::updateApp and checks what a rebuild
 * replaces, what it keeps and when it must refuse. Tests on the first fixture create a bundle,
 * often plant or remove parts, run the rebuild, then read the result back from the bundle, the
 * registry and the app's config. That state lives on disk between calls, so a "before" value has
 * to be taken ahead of updateApp, and the table-driven tests there call SetUp again for each case.
 * The second fixture needs no whole app: it tries single updater steps on a bare Resources folder
 * or on the script text they return.
 */
#include "AppStart.h"
#include "FolderSnapshot.h"
#include "GeneratedBundle.h"
#include "OutdatedAppFixture.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/BundleModes.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>

#include <functional>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using RebuildCase = OutdatedApp;

// Fixture for whole rebuilds. The base class supplies createOutdated, setVersion, modesBelow and
// m_applications; what is added here only reads a bundle, so it can be called before and after a
// rebuild without disturbing the comparison.
class RebuildTest : public OutdatedAppFixture
{
protected:
    // The version in Info.plist is how the tests tell an outdated app ("1.0") from a rebuilt one
    // (TestMainBundle::Version). A missing key gives an empty string, which matches neither.
    static QString version(const QString& bundle)
    {
        return Plist::readDictionary(bundle + u"/Contents/Info.plist"_s)
            .value(u"CFBundleShortVersionString"_s)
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
    const QStringList tabs{u"https://a.example.com/"_s, u"https://b.example.com/"_s};
    // Fields left out take the defaults of OutdatedApp, so "standard" is the plain app. The order
    // is label, browser kind, tabbed, tabs, incognito, extension: "brave tabs" stops after the
    // tabs and so has neither incognito nor extension.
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
        // Each case needs a fresh start: the check further down that the registry holds exactly
        // one app would fail if the app of the case before were still registered.
        SetUp();
        const QString bundle = createOutdated(c);
        // Taken before anything is planted or rebuilt, and later compared as a whole map, so a
        // value that the rebuild loses or alters fails the test even if no line names it.
        const std::optional<QVariantMap> before = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(before.has_value());
        const QString appID = before->value("appID").toString();
        ASSERT_TRUE(VKAppTracker::isValidAppID(appID));

        // What the user and the older version left behind.
        TestEnvironment::writeFile(bundle + u"/Contents/Profile/Default/Cookies"_s, "cookies");
        // Two different expectations are planted here. The stray file in the inner app must
        // vanish, which shows that the folder is replaced and not merged into; the "old"
        // createEngine.sh must end up equal to the shipped one.
        TestEnvironment::writeFile(bundle + u"/Contents/Resources/Nestlet.app/old"_s, "old");
        TestEnvironment::writeFile(bundle + u"/Contents/Resources/createEngine.sh"_s, "old");
        // The config is altered in two ways: "kept" differs from the bundle's own name, so it
        // would show if the rebuild overwrote the entry, and the missing browser type must be
        // filled in again from the app's browser.
        QVariantMap config = AppConfigFile::read(appID);
        config.insert(u"appName"_s, u"kept"_s);
        config.remove(AppConfigFile::BrowserType);
        ASSERT_TRUE(AppConfigFile::write(appID, config));

        // Both recorders must exist before updateApp runs, because the checks at the end of the
        // loop look for the signing calls and the success message made during it.
        ToolRecorder tools;
        LogCapture log;
        ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));

        EXPECT_EQ(version(bundle), QString::fromLatin1(TestMainBundle::Version));
        EXPECT_EQ(TestEnvironment::readFile(bundle + u"/Contents/Profile/Default/Cookies"_s), "cookies");
        const std::optional<QVariantMap> after = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(*after, *before) << "same name, addresses, tabs, browser, flags and appID";
        EXPECT_EQ(after->value("browserType").toString(), BrowserKinds::forKind(c.kind).token);

        const QVariantMap newConfig = AppConfigFile::read(appID);
        EXPECT_EQ(newConfig.value("appName").toString(), u"kept"_s);
        EXPECT_EQ(newConfig.value(AppConfigFile::BrowserType).toString(),
                  BrowserKinds::forKind(c.kind).token);
        // The registry must still map the same appID to the same path, and the size of 1 shows
        // that the rebuild did not register the app a second time under another ID.
        EXPECT_EQ(VKAppTracker::getTracker().value(appID).toMap().value("appPath").toString(), bundle);
        EXPECT_EQ(VKAppTracker::getTracker().size(), 1);

        const QString resources = bundle + u"/Contents/Resources"_s;
        const QString script = QString::fromUtf8(TestEnvironment::readFile(resources + u"/script"_s));
        EXPECT_FALSE(script.contains(QLatin1String("CHROME_WEBSTORE_URL"))) << "no first-launch page";
        EXPECT_TRUE(script.endsWith(QLatin1String("\n\n")));
        // With -n bash only parses the script and starts nothing. QProcess::execute gives a
        // negative number when bash cannot be started or crashes, so 0 means that the script
        // really was parsed without a syntax error.
        EXPECT_EQ(QProcess::execute(u"bash"_s, {u"-n"_s, resources + u"/script"_s}), 0);
        EXPECT_FALSE(QFileInfo::exists(resources + u"/Nestlet.app/old"_s));
        EXPECT_EQ(Plist::readDictionary(resources + u"/Nestlet.app/Contents/Info.plist"_s)
                      .value("CFBundleIdentifier")
                      .toString(),
                  u"com.Quenzel.TessavineX.Nestlet"_s);
        EXPECT_EQ(TestEnvironment::readFile(resources + u"/createEngine.sh"_s),
                  TestEnvironment::readFile(TestMainBundle::resources() + u"/createEngine.sh"_s));
        // The program in MacOS carries the app's name, "Mail Box", but its bytes must be those of
        // the shipped Launcher.
        EXPECT_EQ(TestEnvironment::readFile(bundle + u"/Contents/MacOS/Mail Box"_s),
                  TestEnvironment::readFile(TestMainBundle::resources() +
                                            u"/Launcher.app/Contents/MacOS/Launcher"_s));
        EXPECT_TRUE(QFileInfo(resources + u"/tessavinemessaginghost"_s).isExecutable());
        EXPECT_TRUE(QFileInfo::exists(
            bundle + u"/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"_s));
        // data.json belongs to the extension, so it must be there for the cases with one and
        // absent for the others; its content is looked at only when it should exist.
        EXPECT_EQ(QFileInfo::exists(resources + u"/data.json"_s), c.extension);
        if (c.extension) {
            const QString data = QString::fromUtf8(TestEnvironment::readFile(resources + u"/data.json"_s));
            EXPECT_TRUE(data.contains(QLatin1String("\"allow_all\":true")));
            EXPECT_TRUE(data.contains(QLatin1String("\"allow_rules\":false")));
        }
        const QVariantMap info = Plist::readDictionary(bundle + u"/Contents/Info.plist"_s);
        // The identifier is built from the app name with the space turned into an underscore,
        // "Mail Box" giving "Mail_Box", while CFBundleName keeps the name as the user wrote it.
        EXPECT_EQ(info.value("CFBundleIdentifier").toString(), u"com.Quenzel.TessavineMail_Box"_s);
        EXPECT_EQ(info.value("CFBundleName").toString(), u"Mail Box"_s);
        EXPECT_TRUE(log.contains(u"Executable updated successfully."_s));
        EXPECT_FALSE(tools.calls().empty()) << "signed again";
    }
}

// One app whose name or addresses contain the launcher's own markers. For an app without tabs the
// address is what it opens; for a tabbed one the tabs are, and the address is still expected back
// as appURL.
struct MarkerCase
{
    const char* label;
    QString name;
    QString address;
    bool tabbed = false;
    QStringList tabs = {};
};

// The launcher's mode lines begin with "NEEDTAB=", "TABS=" and "HOMEPAGE="; the same letters
// in a name or an address must not be taken for them, neither when the app is read back or
// listed nor by the rebuild that writes the launcher anew from what was read.
TEST_F(RebuildTest, MarkerLettersInNamesAndAddressesSurviveReadBackListingAndRebuild)
{
    const MarkerCase cases[] = {
        {"address holding HOMEPAGE=", u"News"_s, u"https://news.example.com/?HOMEPAGE=news"_s},
        {"address holding TABS=", u"Board"_s, u"https://board.example.com/?TABS=a"_s},
        {"address holding NEEDTAB=", u"Desk"_s, u"https://desk.example.com/?NEEDTAB=1"_s},
        {"tabs holding every marker",
         u"Tabs"_s,
         u"https://a.example.com/?HOMEPAGE=x"_s,
         true,
         {u"https://a.example.com/?HOMEPAGE=x"_s, u"https://b.example.com/?TABS=y&NEEDTAB=0"_s}},
        {"name holding every marker", u"NEEDTAB=1 TABS=x HOMEPAGE=y"_s, u"https://mail.example.com/"_s},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const QString bundle =
            createOutdated({c.label, ApplicationTypeChrome, c.tabbed, c.tabs}, c.name, c.address);
        // What the listing should show: the tabs of a tabbed app, otherwise a list with the single
        // address. "News", for example, must come back as one entry with "?HOMEPAGE=news" intact.
        const QStringList addresses = c.tabbed ? c.tabs : QStringList{c.address};

        // Compares the three ways of reading an app back: appInfo, getAppData and the items of the
        // recent apps manager. A failed ASSERT leaves only this lambda, so the test itself goes on
        // to the next stage.
        const auto expectEveryValue = [&](const char* stage) {
            SCOPED_TRACE(stage);
            const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
            ASSERT_TRUE(info.has_value());
            EXPECT_EQ(info->value("appName").toString(), c.name);
            EXPECT_EQ(info->value("isTabs"), QVariant(c.tabbed));
            EXPECT_EQ(info->value("appURL").toString(), c.address);
            EXPECT_EQ(info->value("tabs").toStringList(), addresses);

            const QVariantMap data = VKRecentAppsManager::getAppData(bundle);
            EXPECT_EQ(data.value("isTabbed").toString(), c.tabbed ? u"Yes"_s : u"No"_s);
            EXPECT_EQ(data.value("appURLs").toStringList(), addresses);

            // A new manager for each stage, so that the list is loaded by an instance that held
            // nothing from before the rebuild.
            VKRecentAppsManager manager;
            const QList<VKAppItemPtr> items = manager.loadAppItems();
            ASSERT_EQ(items.size(), 1);
            EXPECT_EQ(items.first()->path(), bundle);
            EXPECT_EQ(items.first()->name(), c.name);
            EXPECT_EQ(items.first()->urls(), addresses);
        };
        expectEveryValue("created");
        // The rebuild writes the launcher from the values it has read, so one misread marker would
        // become permanent. Checking on both sides of this call tells a reading error from a
        // writing one.
        ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
        expectEveryValue("rebuilt");
    }
}

// The content of data.json before the rebuild and the value of allow_rules expected after it;
// allow_all is always expected to be the opposite.
struct AllowListCase
{
    const char* label;
    QByteArray dataJson;
    bool keepsToTheList;
};

// Whether the app keeps its visitors to its allow list is the user's choice; the rebuild
// refreshes the list from the addresses and keeps the choice.
TEST_F(RebuildTest, TheAllowListChoiceSurvivesARebuild)
{
    // Only a real JSON true keeps the list in force. The string "yes" and the cut-off text carry
    // no usable choice, so both must end as allow_rules false and allow_all true, and neither may
    // make the rebuild fail.
    const AllowListCase cases[] = {
        {"allow list on", R"({"allow_rules":true,"allow_all":false,"rule_list":["old.example"]})", true},
        {"allow list off", R"({"allow_rules":false,"allow_all":true})", false},
        {"not a Boolean", R"({"allow_rules":"yes"})", false},
        {"damaged file", "{\"allow_rules\":tr", false},
    };
    for (const AllowListCase& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const QString bundle = createOutdated({c.label, ApplicationTypeChrome, false, {}, false, true});
        const QString dataJson = bundle + u"/Contents/Resources/data.json"_s;
        // Written after createOutdated so that this content, and not whatever the fixture laid
        // down, is what the rebuild finds.
        TestEnvironment::writeFile(dataJson, c.dataJson);

        ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
        // A file that is still damaged would parse to an empty object, whose missing values equal
        // neither true nor false, so the checks below also prove that the rebuild wrote valid
        // JSON.
        const QJsonObject data = QJsonDocument::fromJson(TestEnvironment::readFile(dataJson)).object();
        EXPECT_EQ(data.value("allow_rules"), QJsonValue(c.keepsToTheList));
        EXPECT_EQ(data.value("allow_all"), QJsonValue(!c.keepsToTheList));
        // The whole array is compared: "old.example" from the first case must be gone, and the
        // cases that began without a list must have gained the app's own address.
        EXPECT_EQ(data.value("rule_list").toArray(), QJsonArray{u"example.com/inbox"_s}) << "refreshed";
    }
}

// An app of an earlier version had "chmod -R 755" run over all of it, profile included:
// its first rebuild gives the profile back to its owner alone and takes the execute bit
// from data files; later rebuilds leave the profile's modes to the browser and the user.
TEST_F(RebuildTest, AnEarlierAppsProfileIsMendedOnceAndDataFilesStopBeingPrograms)
{
    const QString bundle = createOutdated({"standard"});
    const QString profile = bundle + u"/Contents/Profile"_s;
    TestEnvironment::writeFile(profile + u"/Default/Cookies"_s, "cookies");
    ASSERT_TRUE(FileUtils::changeModeRecursively(bundle, 0755));

    {
        ToolRecorder tools;
        AlertRecorder alerts;
        ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
    }
    // Inside the profile the folders must be 0700 and the files 0600, so the execute bit and the
    // access for group and others that the 0755 above gave are both taken back.
    for (const auto& [relative, mode] : modesBelow(profile).asKeyValueRange())
        EXPECT_EQ(mode, QFileInfo(profile + QLatin1Char('/') + relative).isDir() ? 0700u : 0600u)
            << relative.toStdString();
    for (const auto& [relative, mode] : modesBelow(bundle).asKeyValueRange()) {
        if (relative.startsWith(u"Contents/Profile"_s))
            continue;
        // Outside the profile a folder needs its execute bit to be entered, and a file keeps it
        // only if BundleModes::mustRun names its path; a plist, for instance, must drop from 0755
        // to 0644.
        const bool folder = QFileInfo(bundle + QLatin1Char('/') + relative).isDir();
        EXPECT_EQ(mode, folder || BundleModes::mustRun(relative) ? 0755u : 0644u) << relative.toStdString();
    }

    // The browser keeps a file readable for its group: the next rebuild leaves that alone.
    ASSERT_EQ(::chmod(QFile::encodeName(profile + u"/Default/Cookies"_s).constData(), 0640), 0);
    // Taken after the chmod, so the map holds 0640 for Cookies. Were the profile mended a second
    // time, the file would be 0600 again and the comparison at the end would fail.
    const QMap<QString, uint> before = modesBelow(profile);
    // Puts the old version number back, so that the second call again meets an outdated app, but
    // one whose profile has already been mended.
    setVersion(bundle, u"1.0"_s);
    {
        ToolRecorder tools;
        AlertRecorder alerts;
        ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
    }
    EXPECT_EQ(modesBelow(profile), before);
}

TEST_F(RebuildTest, TabbedIncognitoWithExtensionLaunchesWithEveryEntry)
{
    const QString bundle =
        createOutdated({"tabbed", ApplicationTypeChrome, true, {u"https://a.example.com/"_s}, true, true});
    ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
    const QString script =
        QString::fromUtf8(TestEnvironment::readFile(bundle + u"/Contents/Resources/script"_s));
    EXPECT_TRUE(script.contains(
        QLatin1String("launchArray[5]=\"--load-extension=./../Resources/Tessavine_Extension\"")));
    EXPECT_TRUE(script.contains(QLatin1String("launchArray[6]=\"--incognito\"")));
    // The launcher adds each option with a line of its own instead of a shell loop. For i = 5 the
    // line sought ends in "${launchArray[5]}", the extension entry; 6 is the last index, hence the
    // checks that there is no 7 and no loop.
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(script.contains(u"    NEWLAUNCHSTR+=\" ${launchArray[%1]}\""_s.arg(i))) << i;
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
    // The launcher is written by hand because a generated one would contain the registry lines
    // that this case must do without. Its name, address and the --incognito flag can be read only
    // from the exec command.
    const QString bundle = GeneratedBundle::writeWithLauncher(m_applications, u"Old"_s, launcher);
    ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle));
    const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->value("isTabs"), QVariant(false));
    EXPECT_EQ(info->value("incognito"), QVariant(true));
    EXPECT_EQ(info->value("appURL").toString(), u"https://old.example.com/"_s);
    // With no ID in the old launcher there is nothing to keep, so the rebuild has to hand out a
    // valid one and enter the bundle's path under it.
    const QString appID = info->value("appID").toString();
    ASSERT_TRUE(VKAppTracker::isValidAppID(appID)) << "registered anew";
    EXPECT_EQ(VKAppTracker::getTracker().value(appID).toMap().value("appPath").toString(), bundle);
    const QString script =
        QString::fromUtf8(TestEnvironment::readFile(bundle + u"/Contents/Resources/script"_s));
    // Incognito has index 6 here as well, although the old launcher loaded no extension, so the
    // index does not move up when the extension is absent.
    EXPECT_TRUE(script.contains(QLatin1String("launchArray[6]=\"--incognito\"")));
}

TEST_F(RebuildTest, BundlesThatAreNotOursStayAsTheyWere)
{
    // A complete app in which only the bundle identifier is changed, so the refusal can be due to
    // nothing but the identifier.
    const QString foreign = createOutdated({"foreign"}, u"Foreign"_s);
    const QString infoPath = foreign + u"/Contents/Info.plist"_s;
    QVariantMap info = Plist::readDictionary(infoPath);
    info.insert(u"CFBundleIdentifier"_s, u"org.example.Foreign"_s);
    ASSERT_TRUE(Plist::writeXml(infoPath, info));

    const QString noLauncher = createOutdated({"no launcher"}, u"Silent"_s);
    QFile::remove(noLauncher + u"/Contents/Resources/script"_s);

    // A launcher that names neither an address nor tabs: rebuilt, it would start nothing.
    const QString nothingToStart = GeneratedBundle::write(m_applications, {u"Blank"_s, QString()});
    // Shows that the launcher can be read and yields an empty address. The refusal below is
    // therefore about having nothing to open, not about a launcher that could not be understood.
    ASSERT_EQ(VKUpdaterHelper::appInfo(nothingToStart)->value("appURL"), QVariant(QString()));

    for (const QString& bundle : {foreign, noLauncher, nothingToStart}) {
        SCOPED_TRACE(bundle.toStdString());
        // Snapshot and registry are taken for each bundle just before its own call, so an earlier
        // refusal in the loop that had side effects on a later bundle would not be blamed on the
        // later one.
        const QMap<QString, QByteArray> before = folderSnapshot(bundle);
        const QVariantMap registry = VKAppTracker::getTracker();
        EXPECT_FALSE(VKUpdaterHelper::updateApp(bundle));
        EXPECT_EQ(folderSnapshot(bundle), before);
        EXPECT_EQ(VKAppTracker::getTracker(), registry);
    }
}

TEST_F(RebuildTest, AFailedRebuildStaysOutdatedAndKeepsItsInnerApp)
{
    const QString bundle = createOutdated({"standard"});
    const QString shipped = TestMainBundle::resources() + u"/Nestlet.app"_s;
    const QString aside = TestEnvironment::home() + u"/Nestlet-aside.app"_s;
    // The shipped inner app is moved and not deleted, because the second half of the test needs it
    // back to show that the same rebuild then succeeds.
    ASSERT_TRUE(QDir().rename(shipped, aside));
    const QByteArray oldScript = TestEnvironment::readFile(bundle + u"/Contents/Resources/script"_s);

    LogCapture log;
    EXPECT_FALSE(VKUpdaterHelper::updateApp(bundle));
    EXPECT_TRUE(log.contains(u"Resource URL Invalid"_s));
    // The version has to stay at 1.0 after a failure: with the new number in Info.plist the app
    // would pass for up to date while still holding its old parts.
    EXPECT_EQ(version(bundle), u"1.0"_s) << "still outdated, so it is tried again";
    EXPECT_TRUE(QFileInfo::exists(bundle + u"/Contents/Resources/Nestlet.app/Contents/Info.plist"_s))
        << "the old inner app stays";
    EXPECT_EQ(TestEnvironment::readFile(bundle + u"/Contents/Resources/script"_s), oldScript);

    // With the resource back, the same bundle is rebuilt without any repair in between, so the
    // failed attempt must not have left anything that blocks the next one.
    ASSERT_TRUE(QDir().rename(aside, shipped));
    EXPECT_TRUE(VKUpdaterHelper::updateApp(bundle));
    EXPECT_EQ(version(bundle), QString::fromLatin1(TestMainBundle::Version));
}

// A part of the shipped resources and how to take it away. The function receives the resources
// folder when it is called, since SetUp runs again for each case.
struct MissingResourceCase
{
    const char* label;
    std::function<void(const QString& resources)> remove;
};

/// Our extension resources as a folder of copies without one file (the test bundle links
/// the build's folder, which must stay whole).
void copyExtensionBundleWithout(const QString& resources, const QString& relativePath)
{
    const QString link = resources + u"/extension.bundle"_s;
    // The target must be resolved before the link is removed; afterwards the path leads nowhere.
    // QFile::remove deletes the link alone, and the copies are then written to the same path as a
    // real folder.
    const QString source = QFileInfo(link).canonicalFilePath();
    ASSERT_TRUE(QFile::remove(link));
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(source).relativeFilePath(file);
        // Paths are compared relative to the extension bundle, so a file in a subfolder is named
        // with it, as in "Tessavine_Extension/background.000". The one that matches is skipped and
        // the others are copied.
        if (relative != relativePath)
            TestEnvironment::writeFile(link + QLatin1Char('/') + relative, TestEnvironment::readFile(file));
    }
}

// A rebuild that cannot find one of the parts it puts into the app leaves the app as it
// was, byte for byte and still outdated, says so, and the app still starts.
TEST_F(RebuildTest, AMissingResourceLeavesTheAppAsItWasAndStartable)
{
    const auto removeItem = [](const char* name) {
        return [name](const QString& resources) {
            const QString path = resources + QLatin1Char('/') + QLatin1String(name);
            // The test for a link comes first because a link to a folder must be unlinked.
            // removeRecursively would go through it and delete the files in the folder it points
            // to.
            ASSERT_TRUE(QFileInfo(path).isSymLink() || QFileInfo(path).isFile()
                            ? QFile::remove(path)
                            : QDir(path).removeRecursively());
        };
    };
    const MissingResourceCase cases[] = {
        {"launcher program", removeItem("Launcher.app")},
        {"engine builder", removeItem("createEngine.sh")},
        {"launcher settings", removeItem("AppSettings.plist")},
        {"helper", removeItem("TessavineHelper.app")},
        {"inner app", removeItem("Nestlet.app")},
        {"messaging host", removeItem("tessavinemessaginghost")},
        {"manifest template",
         [](const QString& r) {
             copyExtensionBundleWithout(r, u"com.quenzel.tessavine.helper.json"_s);
         }},
        {"extension file",
         [](const QString& r) {
             copyExtensionBundleWithout(r, u"Tessavine_Extension/background.000"_s);
         }},
    };
    for (const MissingResourceCase& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        ASSERT_TRUE(AppStart::presentStubChrome());
        // Tabbed and with the extension, so that the rebuild needs the messaging manifest and the
        // extension files too; without the extension the last cases might not miss anything.
        const QString bundle = createOutdated(
            {c.label, ApplicationTypeChrome, true, {u"https://a.example.com/"_s}, false, true});
        const QMap<QString, QByteArray> before = folderSnapshot(bundle);
        const QVariantMap registry = VKAppTracker::getTracker();
        // The part is taken away only after the app has been created and recorded, so that
        // creation works with complete resources and the rebuild alone meets the gap.
        c.remove(TestMainBundle::resources());

        LogCapture log;
        EXPECT_FALSE(VKUpdaterHelper::updateApp(bundle));
        EXPECT_EQ(folderSnapshot(bundle), before);
        EXPECT_EQ(VKAppTracker::getTracker(), registry);
        EXPECT_FALSE(log.contains(u"Executable updated successfully."_s));
        EXPECT_FALSE(log.lines().filter(u"Could not rebuild "_s).isEmpty());

        QString why;
        // Unchanged bytes are not the whole promise: the app is really started until its engine
        // runs. The reason for a failure is collected in why and printed with it.
        EXPECT_TRUE(AppStart::startUntilTheEngineRuns(bundle, &why).has_value()) << why.toStdString();
    }
}

} // namespace

namespace {

TEST_F(RebuildTest, RebuildsOfOneBundleRunOneAfterAnother)
{
    const QString bundle = createOutdated({"standard"});
    // Each thread writes only its own element, and both are read after the joins, so the array
    // needs no lock. Whichever thread comes second finds the app already rebuilt and must still
    // report success.
    bool results[2] = {false, false};
    std::thread first([&] { results[0] = VKUpdaterHelper::updateApp(bundle); });
    std::thread second([&] { results[1] = VKUpdaterHelper::updateApp(bundle); });
    first.join();
    second.join();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    const QString resources = bundle + u"/Contents/Resources"_s;
    // The rebuild's working folders have names that begin with a dot. Without QDir::Hidden the
    // listing would skip them and the count would be 0 even if some had been left behind.
    EXPECT_EQ(QDir(resources).entryList({u".Nestlet-*"_s}, QDir::AllEntries | QDir::Hidden).size(), 0);
    EXPECT_EQ(Plist::readDictionary(resources + u"/Nestlet.app/Contents/Info.plist"_s)
                  .value("CFBundleIdentifier")
                  .toString(),
              u"com.Quenzel.TessavineX.Nestlet"_s);
    EXPECT_EQ(version(bundle), QString::fromLatin1(TestMainBundle::Version));
}

} // namespace

namespace {

// Fixture for single updater steps. It provides the installed test resources and an app that
// consists of nothing but an empty Contents/Resources, so no launcher, registry entry or
// Info.plist plays a part.
class UpdaterOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_resources = TestEnvironment::home() + u"/App.app/Contents/Resources"_s;
        ASSERT_TRUE(QDir().mkpath(m_resources));
    }

    // Tests put a file named marker with a distinct text into each app folder; reading it back
    // tells which copy now stands at a path.
    static QString marker(const QString& path)
    {
        return QString::fromUtf8(TestEnvironment::readFile(path + u"/marker"_s));
    }

    QString m_resources;
};

// An app name, a browser token and tabs from which both the full launcher and the separate blocks
// are built. The last case has quotes and dollar signs, which a shell would otherwise interpret.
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
        {"chrome", "chrome", u"Mail Box"_s, {u"https://a.example"_s, u"https://b.example"_s}},
        {"brave", "brave", u"Mail Box"_s, {u"https://a.example"_s}},
        {"quoted name and address", "edge", u"Say \"$hi\""_s, {u"https://a.example/?q=\"$x\""_s}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString token = QString::fromLatin1(c.token);
        VKTabList tabs;
        for (const QString& tab : c.tabs)
            tabs << VKTabModel::initWithUrlString(tab);
        const QString launcher = VKAppScriptHelper::createExecutableScriptWithAppName(
            c.appName, u"https://mail.example.com"_s, token, true, false, false, tabs, u"id"_s, QString(),
            false);
        const QString checks = VKUpdaterHelper::preLaunchValidatorScript(c.appName, token);
        const QString rule = VKUpdaterHelper::tabScript(c.tabs, token);
        // The block is looked for together with its neighbouring line and line ends, so it must
        // appear whole and at the right place, directly after the line that appends the argument
        // to LINK.
        EXPECT_TRUE(launcher.contains(u"LINK+=\"$1\"\n"_s + checks + QLatin1Char('\n')));
        EXPECT_TRUE(launcher.contains(QLatin1Char('\n') + rule + QLatin1Char('\n')));
        EXPECT_TRUE(checks.startsWith(u"\nPWD_PATTERN=$(printf '%s' \"$PWD\" | sed "_s));
        EXPECT_TRUE(checks.contains(u")\npgrepResult=$(pgrep -f \"$PWD_PATTERN/"_s +
                                    VKAppScriptHelper::escapedPatternValue(c.appName) +
                                    u"\".app/Contents/MacOS/"_s +
                                    VKAppScriptHelper::escapedBrowserName(token) + u")\n"_s));
        QStringList encoded;
        for (const QString& tab : c.tabs)
            encoded << VKAppScriptHelper::encodedAddress(tab);
        // The addresses go into one quoted shell word, separated by single spaces, so each must be
        // encoded first: a raw space or quote would split an address or end the word.
        EXPECT_TRUE(rule.contains(u"Tabs=\""_s + encoded.join(QLatin1Char(' ')) + u"\"\n"_s));
        // Only the Brave block carries the grep condition; for Chrome and Edge it must be absent.
        EXPECT_EQ(rule.contains(u"\nif ! grep"_s), token == QLatin1String("brave"));
        // The third address contains a quote followed by $x. If that pair reached the script
        // unchanged, the quote would close the string and the shell would expand x.
        EXPECT_FALSE(rule.contains(u"\"$x"_s));
    }
}

TEST_F(UpdaterOperationsTest, CheckInScriptHandsOverAfterThirtyDays)
{
    const QStringList lines = VKUpdaterHelper::checkInScript().split(QLatin1Char('\n'));
    // Ten pieces because empty ones are kept: the text begins with a line break, which gives the
    // empty first piece, and ends with two, which give the empty pieces 8 and 9.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines.first().isEmpty());
    EXPECT_EQ(lines.at(1), uR"(A=`plutil -extract last_opened xml1 -o - ~/Library/Application\ )"
                           R"(Support/Tessavine/config | sed -n "s/.*<string>\(.*\)<\/string>.*/\1/p"`;)"_s);
    EXPECT_EQ(lines.at(2), u"B=`date +%Y-%m-%d`;"_s);
    // Both dates are turned into seconds and the difference is divided by 86400 in whole numbers.
    // An app last opened 30 days ago gives 2592000 / 86400 = 30, which is above 29, so the
    // check-in app takes over; after 29 days it does not.
    EXPECT_EQ(lines.at(3), u"DIFF=$(((`date -jf %Y-%m-%d $B +%s` - `date -jf %Y-%m-%d $A +%s`)/86400))"_s);
    EXPECT_EQ(lines.at(4), u"if [ $DIFF -gt 29 ]; then"_s);
    EXPECT_EQ(lines.at(5), u"    exec \"$PWD/Tessavine checkIn.app/Contents/MacOS/Tessavine checkIn\" "
                           "--args \"$(dirname -- \"$(dirname -- \"$DIR\")\")\""_s);
    EXPECT_TRUE(lines.at(8).isEmpty());
    EXPECT_TRUE(lines.at(9).isEmpty());
}

TEST_F(UpdaterOperationsTest, ClearAttrRemovesTheQuarantineAndWaits)
{
    ToolRecorder tools;
    // The fake answers in place of the real tool, so the test neither needs xattr on the machine
    // nor touches a file at that path.
    tools.fake(u"/usr/bin/xattr"_s, ToolResult{});
    VKUpdaterHelper::clearAttr(u"/x/My App.app"_s);
    const std::vector<ToolRunner::Call> calls = tools.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, u"/usr/bin/xattr"_s);
    // The path is passed as one argument and not through a shell, so the space in "My App.app"
    // needs no quoting.
    EXPECT_EQ(calls[0].arguments, (QStringList{u"-rd"_s, u"com.apple.quarantine"_s, u"/x/My App.app"_s}));
    EXPECT_FALSE(calls[0].detached);
}

// Which of the two folders exist before the call, and whether the rename is expected to happen.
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
        {"free name", u"Mail Box"_s, true, false, true},
        {"name taken", u"Mail Box"_s, true, true, false},
        {"no app copy", u"Mail Box"_s, false, false, false},
        {"path in the name", u"../Mail Box"_s, true, false, false},
    };
    for (const NestletCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes what the case before left in the folder. It is created again below because a
        // case that plants no files would otherwise run without a Resources folder.
        ASSERT_TRUE(QDir(m_resources).removeRecursively());
        // For "../Mail Box" this path leads out of Resources into Contents. The app is really
        // planted there, so the case shows that such a name is refused and not merely that nothing
        // was found.
        const QString source = m_resources + QLatin1Char('/') + c.appName + u".app"_s;
        const QString target = m_resources + u"/Google Chrome.app"_s;
        if (c.sourceExists)
            TestEnvironment::writeFile(source + u"/marker"_s, "source");
        if (c.targetExists)
            TestEnvironment::writeFile(target + u"/marker"_s, "target");
        ASSERT_TRUE(QDir().mkpath(m_resources));
        VKUpdaterHelper::updateNestlet(m_resources, c.appName, u"chrome"_s);
        EXPECT_EQ(QFileInfo::exists(source), c.sourceExists && !c.moved);
        // If the name was taken, the folder there must still hold its own marker, neither replaced
        // nor merged. Where nothing was moved and nothing stood there before, no target may
        // appear.
        if (c.moved || c.targetExists)
            EXPECT_EQ(marker(target), c.moved ? u"source"_s : u"target"_s);
        else
            EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(UpdaterOperationsTest, ConfigureCheckInCopiesOnlyWhenShippedAndReplaces)
{
    const QString copy = m_resources + u"/Tessavine checkIn.app"_s;
    // At this point no check-in app has been shipped, so the call must do nothing and must not
    // leave an empty folder behind.
    VKUpdaterHelper::configureCheckIn(m_resources);
    EXPECT_FALSE(QFileInfo::exists(copy));

    TestEnvironment::writeFile(copy + u"/marker"_s, "old");
    // A file that the shipped app does not have. It must be gone after the second call, which
    // shows that the old copy is replaced as a whole and not written over file by file.
    TestEnvironment::writeFile(copy + u"/stale"_s, "old");
    TestEnvironment::writeFile(TestMainBundle::resources() + u"/Tessavine checkIn.app/marker"_s, "new");
    VKUpdaterHelper::configureCheckIn(m_resources);
    EXPECT_EQ(marker(copy), u"new"_s);
    EXPECT_FALSE(QFileInfo::exists(copy + u"/stale"_s));
}

} // namespace
