/*
 * Checks the list of generated apps, and the editor items made from it, against real bundles in a
 * reset home. A test writes bundles, records them in the tracker file and then reads the list in
 * one of two ways: loadAppItems returns a fresh list at once, while appItems changes only after
 * the main thread's events have run. The editor tests turn a listed app or a catalogue entry into
 * a VKEditorItem and check which source decides each value. The last test plants the remains of
 * interrupted work and expects a single load to settle them.
 */
#include "GeneratedBundle.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/AppConfigFile.h"
#include "engine/VKAppTracker.h"
#include "engine/VKEditorItem.h"
#include "engine/VKRecentAppsManager.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class AppListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_folder = TestEnvironment::home() + u"/Applications"_s;
        // Counts the announcements of all lists in a test together, which is why the worker test
        // sets the counter back to zero before the part it measures.
        NotificationCenter::defaultCenter().addObserver(VKRecentAppsManager::ItemsDidLoadNotification,
                                                        &m_observer,
                                                        [this](const Notification&) { ++m_itemsDidLoad; });
    }

    /// Writes the bundle and registers it under the given appID.
    QString app(const AppSpec& spec)
    {
        const QString bundle = GeneratedBundle::write(m_folder, spec);
        register_(spec.appID, bundle);
        return bundle;
    }

    // Writes the record straight into the tracker file, so a test can choose the appID and can
    // name a path where nothing lies. It calls neither addAppTracker nor notifyUpdate, so a list
    // that already exists has to be told of the change separately. A second call with the same
    // appID replaces the first record, as the map holds one value per key.
    static void register_(const QString& appID, const QString& path)
    {
        VKAppTracker::setupConfig();
        Plist::updateDictionaryFile(VKAppTracker::trackerPath(), [&](QVariantMap& tracker) {
            tracker.insert(appID, QVariantMap{{u"appID"_s, appID}, {u"appPath"_s, path}});
            return true;
        });
    }

    // Pads the number to twelve digits, so id(3) ends in 000000000003. QVariantMap sorts by key,
    // and with the padding that order is the numeric one; unpadded, 12 would come before 2 and the
    // tests that compare items by position would fail.
    static QString id(int n) { return u"00000000-0000-0000-0000-%1"_s.arg(n, 12, 10, QLatin1Char('0')); }

    // Handles what is already queued and returns without waiting for more, so whatever a test
    // wants delivered must have been posted before the call.
    static void drainMainQueue() { QCoreApplication::processEvents(); }

    QString m_folder;
    QObject m_observer;
    int m_itemsDidLoad = 0;
};

TEST_F(AppListTest, ListFollowsTheRegistry)
{
    AppSpec standard;
    standard.name = u"Mail"_s;
    standard.url = u"https://mail.example.com/"_s;
    standard.appID = id(1);
    app(standard);

    AppSpec tabbed;
    tabbed.name = u"Team"_s;
    tabbed.browser = u"chromium"_s;
    tabbed.needTab = true;
    tabbed.tabs = {u"https://a.example.com/"_s, u"https://b.example.com/"_s};
    tabbed.appID = id(2);
    const QString teamBundle = app(tabbed);

    register_(id(3), teamBundle); // a second record of the same bundle
    register_(id(4), m_folder + u"/Gone.app"_s);
    register_(id(5), u""_s); // a record without a path

    // The copy keeps the address of the first app, so two apps with the same address must still
    // give two items.
    AppSpec edge = standard;
    edge.name = u"Notes"_s;
    edge.browser = u"edge"_s;
    edge.appID = id(6);
    app(edge);
    // A bundle without an executable gives no item.
    const QString empty = m_folder + u"/Empty.app"_s;
    QDir().mkpath(empty + u"/Contents/MacOS"_s);
    register_(id(7), empty);

    VKRecentAppsManager manager;
    const QList<VKAppItemPtr> items = manager.loadAppItems();
    // Seven records give three items. id(3) repeats the bundle of id(2), and the lower ID keeps
    // it; id(4) names a folder that does not exist, id(5) has no path and id(7) has no executable.
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(manager.appItems().isEmpty()) << "loading leaves the current list alone";

    struct Expected
    {
        QString appId, name, type, typeIcon, browserName, browserIcon;
        QStringList urls;
    };
    // The order is that of the appIDs. Icon names are compared with their case: Chrome has a
    // capital, chromium and edge have none.
    const Expected expected[] = {
        {id(1), "Mail", "Standard app", "app_type_standard_icon", "Google Chrome", "Chrome", {standard.url}},
        {id(2), "Team", "Tabbed app", "app_type_tabbed_icon", "Chromium", "chromium", tabbed.tabs},
        {id(6), "Notes", "Standard app", "app_type_standard_icon", "Microsoft Edge", "edge", {standard.url}},
    };
    for (int i = 0; i < 3; ++i) {
        const VKAppItem& item = *items.at(i);
        EXPECT_EQ(item.appId(), expected[i].appId);
        EXPECT_EQ(item.name(), expected[i].name);
        EXPECT_EQ(item.path(), m_folder + QLatin1Char('/') + expected[i].name + u".app"_s);
        EXPECT_EQ(item.type(), expected[i].type);
        EXPECT_EQ(item.typeIcon(), expected[i].typeIcon);
        EXPECT_EQ(item.browserName(), expected[i].browserName);
        EXPECT_EQ(item.browserIcon(), expected[i].browserIcon);
        EXPECT_EQ(item.urls(), expected[i].urls);
    }
}

TEST_F(AppListTest, UnreadableLauncherGivesATabbedChromeItemWithoutAddresses)
{
    // These two bytes are not valid UTF-8, so the launcher cannot be read as text. The app is
    // still listed, with fallback values: it gets the Chrome name, but no icon name, where a
    // readable Chrome launcher gives "Chrome".
    const QString bundle = GeneratedBundle::writeWithLauncher(m_folder, u"Odd"_s, "\xff\xfe");
    register_(id(1), bundle);
    VKRecentAppsManager manager;
    const QList<VKAppItemPtr> items = manager.loadAppItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0)->type(), u"Tabbed app"_s);
    EXPECT_TRUE(items.at(0)->urls().isEmpty());
    EXPECT_EQ(items.at(0)->browserName(), u"Google Chrome"_s);
    EXPECT_TRUE(items.at(0)->browserIcon().isEmpty());
}

TEST_F(AppListTest, ReloadsOnRegistryChangesAndAnnouncesIt)
{
    VKRecentAppsManager manager;
    // Lets the first load finish while the registry is still empty, so the announcement counted
    // below belongs to addAppTracker alone.
    drainMainQueue();
    EXPECT_TRUE(manager.appItems().isEmpty());
    EXPECT_EQ(m_itemsDidLoad, 0) << "the first load is not announced";

    AppSpec spec;
    spec.name = u"Mail"_s;
    spec.url = u"https://mail.example.com/"_s;
    // The bundle has to be on disk before it is registered, because the registration sets off the
    // reload and a record without an executable gives no item.
    const QString bundle = GeneratedBundle::write(m_folder, spec);
    VKAppTracker::addAppTracker(bundle); // posts "AppUpdateNotification"
    drainMainQueue();
    ASSERT_EQ(manager.appItems().size(), 1);
    EXPECT_EQ(m_itemsDidLoad, 1);
    EXPECT_EQ(manager.rowCount(), 1);

    const VKAppItemPtr item = manager.appItems().constFirst();
    // An unknown item leaves the list as it is but still causes an announcement, which takes the
    // counter from 1 to 2.
    manager.removeAppItem(std::make_shared<VKAppItem>()); // not in the list
    drainMainQueue();
    EXPECT_EQ(manager.appItems().size(), 1);
    EXPECT_EQ(m_itemsDidLoad, 2);
    manager.removeAppItem(item);
    drainMainQueue();
    EXPECT_TRUE(manager.appItems().isEmpty());
    EXPECT_EQ(m_itemsDidLoad, 3);
}

TEST_F(AppListTest, RegistryChangesPostedOnAWorkerReachOnlyLiveListsOnTheMainThread)
{
    // The automatic updater writes the registry on its own queue while the main thread closes
    // windows whose lists go with them; a list is only ever touched on the main thread, so no
    // notice reaches one that is being destroyed (the sanitizers report it when it does).
    std::atomic<bool> stop{false};
    // Both variables are shared between the two threads without a lock, so they have to be atomic.
    std::atomic<int> posted{0};
    std::thread updater([&] {
        while (!stop) {
            VKAppTracker::notifyUpdate();
            ++posted;
        }
    });
    // The "or" keeps the loop going until there have been 3000 lists and 3000 notices as well. A
    // slow worker therefore cannot leave the lists without notices to collide with.
    for (int round = 0; round < 3000 || posted < 3000; ++round) {
        auto list = std::make_unique<VKRecentAppsManager>();
        // Each list dies at the end of its round, but events run only every sixteenth round.
        // Notices queued in between thus outlive the lists that existed when they were posted.
        if (round % 16 == 0)
            drainMainQueue();
    }
    stop = true;
    // Once the worker has ended, no further notice can arrive, so the next drain takes the last of
    // them. A std::thread destroyed while still joinable would end the program.
    updater.join();
    drainMainQueue();

    VKRecentAppsManager manager;
    drainMainQueue();
    // Drops the announcements caused by the lists and notices above, so the final count covers one
    // notice only.
    m_itemsDidLoad = 0;
    AppSpec spec;
    spec.name = u"Mail"_s;
    spec.url = u"https://mail.example.com/"_s;
    spec.appID = id(1);
    app(spec);
    // app() posts nothing, so this notice is what makes the list reload. Joining at once means it
    // has been posted before the draining starts.
    std::thread([] { VKAppTracker::notifyUpdate(); }).join();
    // A notice from another thread may pass through the event queue more than once before the list
    // is reloaded and announced. The extra passes would also bring out a second announcement.
    for (int round = 0; round < 3; ++round)
        drainMainQueue();
    ASSERT_EQ(manager.appItems().size(), 1);
    EXPECT_EQ(m_itemsDidLoad, 1);
}

TEST_F(AppListTest, TableShowsEightRowsAndStartsTheAppOfARow)
{
    for (int i = 1; i <= 12; ++i) {
        AppSpec spec;
        spec.name = u"App %1"_s.arg(i, 2, 10, QLatin1Char('0'));
        spec.url = u"https://example.com/%1"_s.arg(i);
        spec.appID = id(i);
        app(spec);
    }
    VKRecentAppsManager manager;
    // The returned list is complete at once; the manager's own list is filled by the drain that
    // follows.
    EXPECT_EQ(manager.loadAppItems().size(), 12);
    drainMainQueue();
    ASSERT_EQ(manager.appItems().size(), 12);
    // Only the table is cut off at eight rows; appItems still holds all twelve.
    EXPECT_EQ(manager.rowCount(), 8);
    // Rows count from zero, so row 2 is the third app.
    EXPECT_EQ(manager.data(manager.index(2), Qt::DisplayRole).toString(), u"App 03"_s);

    ToolRecorder tools;
    // The answer has to be in place before the row is chosen, so that the recorder replies instead
    // of a program being started.
    tools.fake(m_folder + u"/App 03.app/Contents/MacOS/App 03"_s, ToolResult{true, 0, {}, {}});
    // Choosing a row starts its app as a side effect, and the false result keeps the row from
    // being selected.
    EXPECT_FALSE(manager.shouldSelectRow(2));
    ASSERT_EQ(tools.calls().size(), 1u);
    EXPECT_EQ(tools.calls().at(0).program, m_folder + u"/App 03.app/Contents/MacOS/App 03"_s);
    EXPECT_TRUE(tools.calls().at(0).detached);
}

TEST_F(AppListTest, EditorItemFromAListedApp)
{
    AppSpec spec;
    spec.name = u"Team"_s;
    spec.url = u"https://a.example.com/"_s;
    spec.browser = u"opera"_s;
    spec.needTab = true;
    spec.tabs = {u"https://a.example.com/"_s, u"https://b.example.com/"_s};
    spec.appID = id(1);
    app(spec);
    const QString configPath = AppConfigFile::configPath(id(1));
    // The cases remove and write the file at this path, so an empty one has to stop the test here.
    ASSERT_FALSE(configPath.isEmpty());

    struct Case
    {
        const char* what;
        std::optional<QVariantMap> config;
        bool tabbedApp, registerAsBrowser, whitelisting, incognito;
        QString browser;
    };
    // A configuration that exists but has no usable needTab makes the app untabbed, as the last
    // case shows. The listed type, here tabbed, counts only when there is no configuration at all.
    // The browser behaves differently: if its value is empty or of the wrong type, opera from the
    // launcher is used.
    const Case cases[] = {
        {"no configuration: the listed browser name", std::nullopt, true, false, false, false, "opera"},
        {"configuration flags and browser",
         QVariantMap{{"needTab", false},
                     {"registerAsBrowser", true},
                     {"isWhitelistingEnabled", true},
                     {"useIncognito", true},
                     {"browserType", "edge"}},
         false, true, true, true, "edge"},
        {"empty browser in the configuration: the launcher decides",
         QVariantMap{{"needTab", true}, {"browserType", ""}}, true, false, false, false, "opera"},
        {"wrong types count as absent",
         QVariantMap{{"needTab", "YES"}, {"useIncognito", 1}, {"browserType", 5}}, false, false, false, false,
         "opera"},
    };
    VKRecentAppsManager manager;
    // Loaded once, before any configuration exists, so the differences between the cases come from
    // the file that is read when the editor item is made.
    const QList<VKAppItemPtr> items = manager.loadAppItems();
    ASSERT_EQ(items.size(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed each time so that the case without a configuration finds none, even if the test
        // is run in another order.
        QFile::remove(configPath);
        if (c.config) {
            ASSERT_TRUE(Plist::writeXml(configPath, *c.config));
        }
        const VKEditorItemPtr editor = VKEditorItem::initWithAppItem(*items.at(0));
        const VKBulkApp& bulk = *editor->appItem();
        EXPECT_EQ(bulk.appName(), u"Team"_s);
        EXPECT_EQ(bulk.appURL(), spec.tabs.at(0));
        // This holds for the cases with needTab off too, so a user who turns tabs on again finds
        // the addresses.
        ASSERT_EQ(bulk.tabsList()->size(), 2) << "the tab list stays filled";
        EXPECT_EQ(bulk.tabsList()->at(1)->tabUrlString(), spec.tabs.at(1));
        EXPECT_EQ(bulk.tabbedApp(), c.tabbedApp);
        EXPECT_EQ(bulk.registerAsBrowser(), c.registerAsBrowser);
        EXPECT_EQ(bulk.whitelistingEnabled(), c.whitelisting);
        EXPECT_EQ(bulk.incognito(), c.incognito);
        EXPECT_EQ(editor->browser(), c.browser);
        EXPECT_EQ(editor->appId(), id(1));
        EXPECT_TRUE(editor->installed());
    }
}

TEST_F(AppListTest, EditorItemBrowserMapping)
{
    VKAppItem item;
    item.setType(u"Standard app"_s);
    // Three addresses on a standard app: the first becomes the app's address and the others do not
    // turn into tabs.
    item.setUrls({u"https://a/"_s, u"https://b/"_s, u"https://c/"_s});
    // The names map to tokens, and a name that is not known falls back to chrome.
    for (const auto& [name, token] :
         {std::pair{"Chromium", "chromium"}, std::pair{"Google Chrome Canary", "canary"},
          std::pair{"Something", "chrome"}}) {
        item.setBrowserName(QString::fromUtf8(name));
        const VKEditorItemPtr editor = VKEditorItem::initWithAppItem(item);
        EXPECT_EQ(editor->browser(), QString::fromUtf8(token));
        EXPECT_EQ(editor->appItem()->appURL(), u"https://a/"_s);
        EXPECT_TRUE(editor->appItem()->tabsList()->isEmpty());
        EXPECT_FALSE(editor->appItem()->tabbedApp());
    }
    // The same mapping in the other direction, from token to name, starting with the default of an
    // item that was given no browser.
    VKEditorItem blank;
    EXPECT_EQ(blank.browserName(), u"Google Chrome"_s);
    blank.setBrowser(u"brave"_s);
    EXPECT_EQ(blank.browserName(), u"Brave Browser"_s);
}

TEST_F(AppListTest, EditorItemFromACatalogueEntry)
{
    // The catalogue entry names no browser, so the brave expected below comes from this setting.
    UserDefaults::standard().setString(u"SELECTED_BROWSER"_s, u"brave"_s);
    AppSpec spec;
    spec.name = u"Slack"_s;
    spec.url = u"https://slack.example.com/"_s;
    spec.appID = id(9);
    app(spec); // lies in the default applications folder

    const QVariantMap installed{{"name", "Slack"},
                                {"url", "https://slack.example.com/"},
                                {"icon_name", "slack"},
                                {"tabs", QVariantList{"https://a.example.com/", "https://b.example.com/"}}};
    QStringList asked;
    // Records the names asked for. The lookup must receive icon_name, "slack", rather than the
    // app's name "Slack", and must be made once.
    const VKEditorItemPtr item = VKEditorItem::initWithDictionary(installed, [&](const QString& name) {
        asked << name;
        return Image(QImage(4, 4, QImage::Format_ARGB32));
    });
    EXPECT_TRUE(item->installed());
    EXPECT_EQ(item->appId(), id(9));
    EXPECT_EQ(item->browser(), u"brave"_s);
    EXPECT_EQ(item->path(), m_folder + u"/Slack.app"_s);
    EXPECT_EQ(asked, QStringList{u"slack"_s});
    EXPECT_FALSE(item->appItem()->appIcon().isNull());
    EXPECT_EQ(item->appItem()->tabsList()->size(), 2);
    EXPECT_FALSE(item->appItem()->tabbedApp()) << "catalogue tabs do not make a tabbed app";

    // Present on disk but unregistered: installed without an appID.
    QFile::remove(VKAppTracker::trackerPath());
    EXPECT_TRUE(VKEditorItem::initWithDictionary(installed)->installed());
    EXPECT_TRUE(VKEditorItem::initWithDictionary(installed)->appId().isEmpty());

    // No bundle of this name was written, and the address is a number instead of text.
    const VKEditorItemPtr other = VKEditorItem::initWithDictionary({{"name", "Elsewhere"}, {"url", 7}});
    EXPECT_FALSE(other->installed());
    EXPECT_TRUE(other->appItem()->appURL().isEmpty()) << "a wrong type counts as absent";
    EXPECT_TRUE(other->appItem()->tabsList()->isEmpty());
}

TEST_F(AppListTest, LoadingTheListFinishesWhatKilledWritersLeft)
{
    // A process that ended stands for a writer that was killed.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    // Until it is waited for, an ended child stays as a zombie whose process ID still exists.
    // Afterwards the ID belongs to no process, which is what marks the writer as dead.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // The process ID is part of the hidden folder names below, so it can be seen from a name
    // whether its writer still runs.
    const QString deadWriter = u"-%1-k1"_s.arg(ended);

    // A rename whose registry write never came: the record names the old folder.
    const QString mail = GeneratedBundle::write(
        m_folder, {u"Letters"_s, u"https://mail.example/"_s, u"chrome"_s, false, {}, false, false, id(1)});
    register_(id(1), m_folder + u"/Mail.app"_s);
    // The temporary of a launcher rewrite is never the name the app runs under.
    TestEnvironment::writeFile(mail + u"/Contents/MacOS/.Letters.q9z"_s, "half");
    // A record of an app deleted by hand, which nothing carries: skipped, kept.
    register_(id(4), m_folder + u"/Gone.app"_s);
    // A bundle whose appID the registry does not know is not taken for anyone's.
    GeneratedBundle::write(
        m_folder, {u"Stray"_s, u"https://stray.example/"_s, u"chrome"_s, false, {}, false, false, id(5)});
    // A deletion taken as far as moving the bundle out of its place.
    const QString team =
        app({u"Team"_s, u"https://team.example/"_s, u"chrome"_s, false, {}, false, false, id(2)});
    const QString removing = m_folder + u"/.Team.app.removing"_s + deadWriter;
    // The record of id(2) still names Team.app. The load has to carry the deletion through,
    // removing both folder and record, and not put the bundle back.
    ASSERT_TRUE(QDir().rename(team, removing));
    // A creation that never finished, and temporaries of writes that never finished.
    TestEnvironment::writeFile(m_folder + u"/.Notes.app.building"_s + deadWriter + u"/Contents/Info.plist"_s,
                               "x");
    const QString support = VKAppTracker::getAppBundle();
    TestEnvironment::writeFile(support + u"/."_s + id(7) + u".config.a1b2"_s, "<plist");
    TestEnvironment::writeFile(support + u"/.tracker.plist.zz9"_s, "<plist");
    // It has the same shape as the two temporaries above, but notes.txt is not one of the files
    // kept here, so it must survive.
    TestEnvironment::writeFile(support + u"/.notes.txt.abc"_s, "someone else's");

    VKRecentAppsManager manager;
    const QList<VKAppItemPtr> items = manager.loadAppItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->name(), u"Letters"_s);
    EXPECT_EQ(items[0]->appId(), id(1));
    EXPECT_EQ(items[0]->path(), mail);

    const QVariantMap registry = VKAppTracker::getTracker();
    // id(2) has gone with its bundle, id(4) stays although it gives no item, and id(5) has not
    // been added.
    EXPECT_EQ(registry.keys(), (QStringList{id(1), id(4)}));
    EXPECT_EQ(registry.value(id(1)).toMap().value(u"appPath"_s).toString(), mail);
    // Hidden entries are listed as well, since the folders left by the deletion and the creation
    // start with a dot and would otherwise go unnoticed.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u"Letters.app"_s, u"Stray.app"_s}));
    EXPECT_EQ(QDir(support).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u".notes.txt.abc"_s, u"tracker.plist"_s, u"tracker.plist.lock"_s}));
}

} // namespace
