// The batch update store: its list from the engine's version report, and a batch over real
// outdated apps, one of which cannot be rebuilt. The pause between apps is injected.

#include "TestMainBundle.h"
#include "tests/ui/export/ExportTestSupport.h"

#include "ui/export/store/AppUpdaterStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the batch update store over apps made by the generator and made outdated by writing an
// older version into their Info.plist. A test prepares the apps on disk, calls load to fill the
// store's list, hooks up its recorders and then starts the batch. The batch goes on after
// updateAllApps returns, reporting names and progress by signals and its end by an alert, so the
// tests process events until that alert arrives. The pause, and in one test the rebuild, are
// replaced by functions of the test. How a report turns into rows is checked apart from this,
// without a store.
class AppUpdaterStoreTest : public ExportFixture
{
protected:
    // Connects before asking for the load so that the signal cannot be missed, and disconnects
    // before returning because the handler writes to a local variable.
    static void load(AppUpdaterStore& store)
    {
        bool arrived = false;
        const QMetaObject::Connection connection =
            QObject::connect(&store, &AppUpdaterStore::currentVersionChanged, [&arrived] { arrived = true; });
        store.loadApps();
        EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return arrived; }));
        QObject::disconnect(connection);
    }

    // Names carry the ".app" suffix. Gives null when no app matches, which callers have to check
    // for.
    static const AppUpdateInfo* find(const AppUpdaterStore& store, const QString& name)
    {
        for (const AppUpdateInfo& app : store.apps()) {
            if (app.name == name)
                return &app;
        }
        return nullptr;
    }
};

// What the signals reported, in the order they came.
struct Recorded
{
    QList<double> everyProgress;
    QStringList started;
};

TEST_F(AppUpdaterStoreTest, BatchRebuildsTheOutdatedAppsOneByOneAndSummarises)
{
    const QString mail = createApp(u"Mail"_s, u"https://mail.example.com/"_s);
    const QString post = createApp(u"Post"_s, u"https://post.example.com/"_s);
    const QString notes = createApp(u"Notes"_s, u"https://notes.example.com/"_s);
    for (const QString& bundle : {mail, post, notes}) {
        // Older than the version of the test main bundle, which is what makes the app count as
        // outdated.
        setVersion(bundle, u"1.0"_s);
        // Marks the old launcher, so its rewrite shows.
        const QString script = bundle + u"/Contents/Resources/script"_s;
        TestEnvironment::writeFile(script, TestEnvironment::readFile(script) + "# old launcher\n");
    }
    // Without its launcher an app cannot be rebuilt.
    ASSERT_TRUE(QFile::remove(post + u"/Contents/Resources/script"_s));

    const std::shared_ptr<AppUpdaterStore> store = AppUpdaterStore::create();
    load(*store);
    EXPECT_EQ(store->currentVersion(), QString::fromLatin1(TestMainBundle::Version));
    ASSERT_EQ(store->apps().size(), 3);
    for (const AppUpdateInfo& app : store->apps()) {
        EXPECT_TRUE(app.needsUpdate) << app.name.toStdString();
        EXPECT_EQ(app.version, u"1.0"_s);
    }

    // Hooked up after the load, so only what the batch itself reports is recorded.
    auto recorded = std::make_shared<Recorded>();
    QObject::connect(store.get(), &AppUpdaterStore::currentUpdatingAppChanged,
                     [&] { recorded->started << store->currentUpdatingApp(); });
    QObject::connect(store.get(), &AppUpdaterStore::updateProgressChanged,
                     [&] { recorded->everyProgress << store->updateProgress(); });
    // The store's function holds copies of both pointers, so the list and its mutex live as long
    // as the function does. The mutex covers calls from a thread other than the test's.
    auto pauses = std::make_shared<QList<std::chrono::milliseconds>>();
    auto pauseMutex = std::make_shared<QMutex>();
    store->setPause([pauses, pauseMutex](std::chrono::milliseconds duration) {
        QMutexLocker locker(pauseMutex.get());
        *pauses << duration;
    });

    AlertRecorder alerts;
    store->updateAllApps();
    // Checked before any event is processed: the batch is marked as running by the time the call
    // returns.
    EXPECT_TRUE(store->isUpdating());
    EXPECT_EQ(store->totalAppsToUpdate(), 3);
    // Three real rebuilds take a while, hence the much longer limit of 120000 milliseconds.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !alerts.alerts().isEmpty(); }, 120000));
    EXPECT_FALSE(store->isUpdating());

    QStringList names;
    for (const AppUpdateInfo& app : store->apps())
        names << app.name;
    EXPECT_EQ(recorded->started, names) << "in list order";
    // The batch starts at 0, then each app sets the share of those started before it.
    EXPECT_EQ(recorded->everyProgress, (QList<double>{0.0, 0.0, 1.0 / 3, 2.0 / 3})) << "never 1";
    EXPECT_EQ(*pauses, (QList<std::chrono::milliseconds>(3, AppUpdaterStore::PauseAfterEachApp)))
        << "after every app, the failed one and the last included";
    // Mail and Notes; Post lost its launcher above and fails without stopping the batch.
    EXPECT_EQ(store->updatedCount(), 2);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).messageText, u"Update Complete"_s);
    EXPECT_EQ(alerts.alerts().at(0).informativeText, u"Successfully updated 2 out of 3 app(s)."_s);

    for (const QString& bundle : {mail, notes}) {
        EXPECT_EQ(version(bundle), QString::fromLatin1(TestMainBundle::Version));
        const QByteArray script = TestEnvironment::readFile(bundle + u"/Contents/Resources/script"_s);
        // An empty result would also pass the check for the old marker, so the script has to be
        // shown to have content first.
        EXPECT_FALSE(script.isEmpty());
        EXPECT_FALSE(script.contains("# old launcher")) << "a rewritten launcher";
    }
    // A failed rebuild leaves the old version in place, so the app still counts as outdated.
    EXPECT_EQ(version(post), u"1.0"_s);

    // After the summary the list is read again and shows each app's result.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] {
        // The list may still hold the rows from before the batch, so the test waits for Mail's new
        // result before it looks at the others.
        const AppUpdateInfo* rebuilt = find(*store, u"Mail.app"_s);
        return rebuilt && !rebuilt->needsUpdate;
    }));
    ASSERT_NE(find(*store, u"Post.app"_s), nullptr);
    EXPECT_TRUE(find(*store, u"Post.app"_s)->needsUpdate);
    EXPECT_FALSE(find(*store, u"Notes.app"_s)->needsUpdate);
}

// One entry of a version report and the row expected from it; needsUpdate is compared only when
// the entry is listed.
struct ReportCase
{
    const char* name;
    QVariant entry;
    bool listed;
    bool needsUpdate;
};

TEST_F(AppUpdaterStoreTest, ReportEntriesBecomeRowsOnlyWithAPath)
{
    // The types are checked, not converted: as a QVariant the text "YES" would convert to true and
    // the number 5 to the text "5", yet the first has to give false and the second no row.
    const ReportCase cases[] = {
        {"outdated",
         QVariantMap{{u"path"_s, u"/a/A.app"_s}, {u"name"_s, u"A.app"_s}, {u"needsUpdate"_s, true}}, true,
         true},
        {"current", QVariantMap{{u"path"_s, u"/a/B.app"_s}, {u"needsUpdate"_s, false}}, true, false},
        {"a flag that is no Boolean", QVariantMap{{u"path"_s, u"/a/C.app"_s}, {u"needsUpdate"_s, u"YES"_s}},
         true, false},
        {"no path", QVariantMap{{u"name"_s, u"D.app"_s}, {u"needsUpdate"_s, true}}, false, false},
        {"a path that is no text", QVariantMap{{u"path"_s, 5}}, false, false},
        {"no dictionary", u"/a/E.app"_s, false, false},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each entry is wrapped in a report of its own, so the result has one row or none.
        const AppUpdateInfoList rows =
            AppUpdaterStore::appsFromVersionInfo({{u"apps"_s, QVariantList{c.entry}}});
        ASSERT_EQ(rows.size(), c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_EQ(rows.at(0).needsUpdate, c.needsUpdate);
        }
    }
}

TEST_F(AppUpdaterStoreTest, ABatchOfFourStepsByQuartersAndCountsOnlySuccesses)
{
    const std::shared_ptr<AppUpdaterStore> store = AppUpdaterStore::create();
    // Apps of the engine's report, made outdated on disk; the rebuild is replaced so that
    // only its answers matter here.
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s}) {
        // The version has to be lowered before the load below, which is when the store learns
        // which apps are outdated.
        const QString path = createApp(name, u"https://%1.example.com/"_s.arg(name.toLower()));
        setVersion(path, u"1.0"_s);
    }
    load(*store);
    ASSERT_EQ(store->apps().size(), 4);
    QList<double> progress;
    QObject::connect(store.get(), &AppUpdaterStore::updateProgressChanged,
                     [&] { progress << store->updateProgress(); });
    // B is the one failure; the paths of the other three do not end in "B.app".
    store->setUpdater([](const QString& path) { return !path.endsWith(u"B.app"_s); });
    store->setPause([](std::chrono::milliseconds) {});
    AlertRecorder alerts;
    store->updateAllApps();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !alerts.alerts().isEmpty(); }));
    // The start gives 0, then the four apps give 0/4, 1/4, 2/4 and 3/4. B's failure does not hold
    // the progress back: 0.5 follows it as usual.
    EXPECT_EQ(progress, (QList<double>{0.0, 0.0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(alerts.alerts().at(0).informativeText, u"Successfully updated 3 out of 4 app(s)."_s);
    EXPECT_EQ(store->currentUpdatingApp(), store->apps().last().name) << "the last app's name stays";
}

TEST_F(AppUpdaterStoreTest, NothingOutdatedStartsNoBatch)
{
    createApp(u"Mail"_s, u"https://mail.example.com/"_s);
    const std::shared_ptr<AppUpdaterStore> store = AppUpdaterStore::create();
    load(*store);
    ASSERT_EQ(store->apps().size(), 1);
    // The generator stamps a new app with the current version, so without setVersion there is
    // nothing to update.
    EXPECT_FALSE(store->apps().at(0).needsUpdate);
    int changes = 0;
    QObject::connect(store.get(), &AppUpdaterStore::isUpdatingChanged, [&] { ++changes; });
    AlertRecorder alerts;
    store->updateAllApps();
    // Gives a batch started by mistake the time to run and to deliver its signals; without these
    // two lines the checks below could pass too early.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

} // namespace
