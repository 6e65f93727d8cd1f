/*
 * Checks how HomescreenStore turns the registered apps into its list and into a filtered, sorted
 * view of it. Apps and bundle times are written before a store is built, because the constructor
 * already loads and fills both apps() and filteredApps(). After that, a changed search, filter or
 * order shows in filteredApps() once applyFilters() runs, while loadApps() reads the apps anew and
 * refreshes the view by itself. The last test drives reloads through NotificationCenter and counts
 * them by the appsChanged signal.
 */
#include "HomeStoreFixture.h"

#include "engine/VKRecentAppsManager.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QThread>

#include <gtest/gtest.h>

#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

using Filter = HomescreenStore::AppFilter;
using Order = HomescreenStore::AppSortOrder;
using Direction = HomescreenStore::SortDirection;

class HomescreenListTest : public HomeStoreFixture
{
protected:
    // Counts the store's loads: each load that finds the manager assigns the list once.
    void countLoads(HomescreenStore& store)
    {
        // The context object ties the connection to the fixture, so the lambda can't touch m_loads
        // after the fixture is gone. Loads made before this call, such as the one in the store's
        // constructor, aren't counted.
        QObject::connect(&store, &HomescreenStore::appsChanged, &m_counter, [this] { ++m_loads; });
    }

    // Sets access and modification time alike, in whole seconds. The assertion returns from this
    // helper only: a failure marks the test as failed, but the test goes on.
    static void setModified(const QString& bundle, qint64 seconds)
    {
        const utimbuf times{seconds, seconds};
        ASSERT_EQ(::utime(QFile::encodeName(bundle).constData(), &times), 0);
    }

    QObject m_counter;
    int m_loads = 0;
};

TEST_F(HomescreenListTest, ANewStoreListsTheRegisteredAppsInRegistryOrder)
{
    writeApp(u"Team"_s, true, orderedID(2));
    writeApp(u"Mail"_s, false, orderedID(1));
    // Has to exist before the store, since the expected line is printed while the store is being
    // built.
    LogCapture log;
    HomescreenStore store;

    EXPECT_TRUE(log.printLines().contains(u"Successfully created VKRecentAppsManager instance"_s));
    ASSERT_NE(store.recentAppsManager(), nullptr);
    EXPECT_FALSE(store.isLoading());
    // Team is written first but has the later identifier, so the list doesn't simply follow the
    // order of writing.
    EXPECT_EQ(names(store.apps()), (QStringList{u"Mail"_s, u"Team"_s}));
    EXPECT_EQ(store.apps()[1].appType, TessavineApp::AppType::tabbed);
    EXPECT_EQ(store.apps()[0].appPath, bundle(u"Mail"_s));
    // The two are equal only because Mail comes before Team in the registry as well as by name,
    // the default order.
    EXPECT_EQ(store.filteredApps(), store.apps());
    EXPECT_TRUE(store.searchText().isEmpty());
    EXPECT_EQ(store.selectedFilter(), Filter::all);
    EXPECT_EQ(store.sortOrder(), Order::name);
    EXPECT_EQ(store.sortDirection(), Direction::ascending);
    EXPECT_FALSE(store.showingAppCreation() || store.showingAppEdit() || store.showingDockPinningTutorial());
    EXPECT_FALSE(store.editingApp().has_value());

    // The load runs within one call: it is never seen in progress from outside.
    QList<bool> loading;
    // Connected after construction, so the recorded values come from the explicit loadApps()
    // alone: one signal as it starts and one as it ends.
    QObject::connect(&store, &HomescreenStore::isLoadingChanged, &m_counter,
                     [&] { loading << store.isLoading(); });
    store.loadApps();
    EXPECT_EQ(loading, (QList<bool>{true, false}));
}

TEST_F(HomescreenListTest, SearchAndTypeFilterKeepTheMatchingNames)
{
    writeApp(u"Gmail"_s, false, orderedID(1));
    writeApp(u"Café"_s, true, orderedID(2));
    writeApp(u"My Mail"_s, true, orderedID(3));
    writeApp(u"Calendar"_s, false, orderedID(4));
    HomescreenStore store;

    struct Case
    {
        QString search;
        Filter filter;
        QStringList expected;
    };
    // A search matches anywhere in the name and ignores case but not accents: CAFÉ finds Café,
    // cafe doesn't. Spaces count as typed and aren't trimmed, so a single space finds only My
    // Mail, and "mail " finds nothing because no name has a space after mail.
    const std::vector<Case> cases{
        {u""_s, Filter::all, {u"Café"_s, u"Calendar"_s, u"Gmail"_s, u"My Mail"_s}},
        {u"GMAIL"_s, Filter::all, {u"Gmail"_s}},
        {u"mail"_s, Filter::all, {u"Gmail"_s, u"My Mail"_s}},
        {u"cafe"_s, Filter::all, {}},
        {u"CAFÉ"_s, Filter::all, {u"Café"_s}},
        {u" "_s, Filter::all, {u"My Mail"_s}},
        {u" mail"_s, Filter::all, {u"My Mail"_s}},
        {u"mail "_s, Filter::all, {}},
        {u"mail"_s, Filter::standard, {u"Gmail"_s}},
        {u"mail"_s, Filter::tabbed, {u"My Mail"_s}},
        {u""_s, Filter::tabbed, {u"Café"_s, u"My Mail"_s}},
        {u"Cal"_s, Filter::tabbed, {}},
    };
    // One store serves every case, which also shows that each result is made from the whole list:
    // GMAIL leaves one app, and the next search for mail finds two again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString() + " / " + HomescreenStore::rawValue(c.filter).toStdString());
        store.setSearchText(c.search);
        store.setSelectedFilter(c.filter);
        store.applyFilters();
        EXPECT_EQ(names(store.filteredApps()), c.expected);
        EXPECT_EQ(store.apps().size(), 4) << "the list itself stays whole";
    }
}

// Digits compare one by one, not as numbers, so App 10 comes before App 2. The names apple and
// Apple are equal without case and keep their registry order, in the descending view too;
// descending is therefore not the ascending list read backwards.
TEST_F(HomescreenListTest, NamesSortWithoutCaseOrNumbersAndEqualNamesKeepTheirOrder)
{
    writeApp(u"App 2"_s, false, orderedID(1));
    writeApp(u"apple"_s, false, orderedID(2));
    writeApp(u"App 10"_s, false, orderedID(3));
    writeApp(u"Apple"_s, false, orderedID(4));
    writeApp(u"Zoo"_s, false, orderedID(5));
    // The collation of a language and the plain one of the C locale.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Set before the store is built, because the constructor already sorts the view that is
        // checked first.
        QLocale::setDefault(locale);
        HomescreenStore store;
        ASSERT_EQ(names(store.apps()),
                  (QStringList{u"App 2"_s, u"apple"_s, u"App 10"_s, u"Apple"_s, u"Zoo"_s}));

        EXPECT_EQ(names(store.filteredApps()),
                  (QStringList{u"App 10"_s, u"App 2"_s, u"apple"_s, u"Apple"_s, u"Zoo"_s}));
        store.setSortDirection(Direction::descending);
        EXPECT_EQ(names(store.filteredApps())[0], u"App 10"_s) << "nothing changes before applyFilters";
        store.applyFilters();
        EXPECT_EQ(names(store.filteredApps()),
                  (QStringList{u"Zoo"_s, u"apple"_s, u"Apple"_s, u"App 2"_s, u"App 10"_s}));
    }
    // The default locale belongs to the whole process; left alone, German collation would carry
    // over into later tests.
    QLocale::setDefault(QLocale::system());
}

TEST_F(HomescreenListTest, DatesSortWithAMissingBundleAsTheOldest)
{
    // Neither this registry order nor the order by name equals the order by date, so a sort that
    // didn't take place would show.
    const QStringList apps{u"Old"_s, u"New"_s, u"Middle"_s, u"Gone"_s};
    for (int i = 0; i < apps.size(); ++i)
        writeApp(apps[i], false, orderedID(i + 1));
    setModified(bundle(u"Old"_s), 1000000000);
    setModified(bundle(u"Middle"_s), 1100000000);
    setModified(bundle(u"New"_s), 1200000000);
    setModified(bundle(u"Gone"_s), 1300000000);
    HomescreenStore store;
    ASSERT_EQ(store.apps().size(), 4);
    // Gone had the newest time of the four and is removed only after the load. That it still sorts
    // as the oldest shows that the dates are read at the first sort by date, not in the
    // constructor, which sorts by name.
    ASSERT_TRUE(FileUtils::removeItem(bundle(u"Gone"_s)));

    store.setSortOrder(Order::date);
    store.applyFilters();
    EXPECT_EQ(names(store.filteredApps()), (QStringList{u"Gone"_s, u"Old"_s, u"Middle"_s, u"New"_s}));
    store.setSortDirection(Direction::descending);
    store.applyFilters();
    // A missing date ranks as a real oldest value and isn't pinned to one end: Gone moves from
    // first to last.
    EXPECT_EQ(names(store.filteredApps()), (QStringList{u"New"_s, u"Middle"_s, u"Old"_s, u"Gone"_s}));
}

// A keystroke in the search field sorts again: the dates are those of the load, not read anew.
TEST_F(HomescreenListTest, DatesAreReadOncePerLoad)
{
    writeApp(u"First"_s, false, orderedID(1));
    writeApp(u"Second"_s, false, orderedID(2));
    setModified(bundle(u"First"_s), 1000000000);
    setModified(bundle(u"Second"_s), 1100000000);
    HomescreenStore store;
    store.setSortOrder(Order::date);
    store.applyFilters();
    ASSERT_EQ(names(store.filteredApps()), (QStringList{u"First"_s, u"Second"_s}));

    // First is now newer than Second, yet the order below stays, because the dates from the
    // earlier sort are still in use. The search text "s" matches both names, so it forces a new
    // sort without dropping an app.
    setModified(bundle(u"First"_s), 1200000000);
    store.setSearchText(u"s"_s);
    store.applyFilters();
    EXPECT_EQ(names(store.filteredApps()), (QStringList{u"First"_s, u"Second"_s}));
    store.setSearchText(QString());
    store.applyFilters();
    EXPECT_EQ(names(store.filteredApps()), (QStringList{u"First"_s, u"Second"_s}));

    // A load discards the kept dates: Second at 1100000000 now comes before First at 1200000000,
    // with no call to applyFilters().
    store.loadApps();
    EXPECT_EQ(names(store.filteredApps()), (QStringList{u"Second"_s, u"First"_s}));
}

TEST_F(HomescreenListTest, EachObservedNotificationReloadsTheListOnTheMainThread)
{
    writeApp(u"Mail"_s);
    auto store = std::make_unique<HomescreenStore>();
    countLoads(*store);
    // Runs whatever is still pending, so that the counts below come from the posts alone.
    QCoreApplication::processEvents(); // the manager's own first load posts nothing

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Posted on the main thread, the notification is handled before post() returns, so the count
    // can be checked without running the event loop.
    center.post(u"AppItemsDidLoad"_s, QVariantList{u"catalogue"_s});
    EXPECT_EQ(m_loads, 1);
    center.post(u"AppCreationCompleted"_s);
    EXPECT_EQ(m_loads, 2);
    // The manager observes the registry too and announces its own reload afterwards.
    writeApp(u"Team"_s);
    center.post(u"AppUpdateNotification"_s);
    EXPECT_EQ(m_loads, 3);
    EXPECT_TRUE(names(store->apps()).contains(u"Team"_s));
    // This one post leads to two loads: the store's own, at once, and another when the manager's
    // announcement arrives through the event loop.
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return m_loads == 4; }));
    EXPECT_EQ(store->apps().size(), 2);
    center.post(u"SomethingElse"_s);
    EXPECT_EQ(m_loads, 4);

    // Posted on another thread: the load still runs on the main thread.
    QThread* loadThread = nullptr;
    QObject::connect(store.get(), &HomescreenStore::appsChanged, &m_counter,
                     [&] { loadThread = QThread::currentThread(); });
    std::unique_ptr<QThread> poster(QThread::create([&] { center.post(u"AppCreationCompleted"_s); }));
    poster->start();
    // The main thread is blocked here, so post() must return on the other thread without waiting
    // for the load. The load itself needs the event processing that follows.
    ASSERT_TRUE(poster->wait(TestEnvironment::PatienceMs));
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return m_loads == 5; }));
    EXPECT_EQ(loadThread, QCoreApplication::instance()->thread());

    // A store that is gone is not reached; its observers went with it.
    store.reset();
    center.post(u"AppItemsDidLoad"_s);
    center.post(u"AppUpdateNotification"_s);
    center.post(u"AppCreationCompleted"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_loads, 5);
}

} // namespace
