// The update commands of the Apps menu, the background updater's progress sheet and closing
// notices, and the one-time offer of automatic updates.

#include "FileSizeLimit.h"
#include "ShellTestSupport.h"
#include "ShownTexts.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "shell/MainMenu.h"

#include "engine/VKAutoUpdateManager.h"
#include "engine/VKUpdaterHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/AlertSheet.h"
#include "platform/widgets/AlertSheetRecorder.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProgressBar>
#include <QRegularExpression>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Message texts in the order the recorder holds them, so a test can compare the whole sequence of
// alerts at once. hasAlert searches this list, and several assertions join it with commas to show
// on failure which alerts did appear.
QStringList messages(const AlertRecorder& alerts)
{
    QStringList list;
    for (const Alert& alert : alerts.alerts())
        list << alert.messageText;
    return list;
}

// Gives each test its own delegate on a reset home. The update manager, the user defaults and the
// notification center are shared by the whole process, so a test that changes the manager's
// updater or delegate relies on TearDown to put them back.
class UpdateFlowTest : public ::testing::Test
{
protected:
    // Resets the home before the delegate is built, so the delegate starts on the emptied one.
    // Some tests also call this themselves at the top of a table row. The assignment then destroys
    // the previous delegate, and with it the rebuilder that row installed. With the pause at zero,
    // a run adds no waiting of its own.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        delegate = std::make_unique<VKAppDelegate>();
        delegate->setUpdatePause(std::chrono::milliseconds(0));
    }
    // Undoes what a test did to the shared manager. The queue is drained before the updater is
    // replaced, so no task of this test is left to run with the next test's settings. The updater
    // goes back to the real rebuild, and the delegate to null, since the object behind the raw
    // pointer a test handed over is gone.
    void TearDown() override
    {
        delegate.reset();
        VKAutoUpdateManager& manager = VKAutoUpdateManager::sharedManager();
        manager.updateQueue().waitForDone();
        manager.setUpdater(
            [](const QString& path, Error* error) { return VKUpdaterHelper::updateApp(path, error); });
        manager.setDelegate(nullptr);
    }

    // Chooses a menu item by its name, as a user would. QAction::trigger does nothing on a
    // disabled action, so an item that is wrongly disabled shows up as an alert or a run that
    // never comes.
    void trigger(const QString& item) { delegate->mainMenu().action(item)->trigger(); }

    // Compares whole message texts, so "Update" would not match "Update Complete". It serves
    // mainly as the stop condition of processEventsUntil, where the closing notice marks the end
    // of a run.
    static bool hasAlert(const AlertRecorder& alerts, const QString& message)
    {
        return messages(alerts).contains(message);
    }

    static QVariantMap entry(const QString& name, bool needsUpdate, bool withPath = true)
    {
        QVariantMap app{{u"name"_s, name}, {u"needsUpdate"_s, needsUpdate}, {u"version"_s, u"1.0"_s}};
        if (withPath)
            app.insert(u"path"_s, QString(u"/apps/"_s + name));
        return app;
    }

    // Held by pointer so that a test can drop it and start a new one in the middle of its body, as
    // the launch test does for each of its two rounds.
    std::unique_ptr<VKAppDelegate> delegate;
};

// Runs the whole menu command with real bundles and the real rebuild, which is only wrapped to
// record when it was called. It then checks the question, the sheet, the order of rebuilds and the
// closing count against each other.
TEST_F(UpdateFlowTest, UpdateAllOnRealAppsRebuildsTheOutdatedOnesInOrderUnderItsSheet)
{
    TestMainBundle::install();
    TestMainBundle::installBrowsers();
    const QString folder = Paths::defaultApplicationsFolder();
    QStringList bundles;
    for (const QString& name : {u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"Delta"_s, u"Echo"_s})
        bundles << createApp(folder, name);
    // Bravo and Delta become outdated while Alpha, Charlie and Echo between and around them stay
    // current. A run that took all five, or picked by position, would give a count other than 2.
    makeOutdated(bundles[1]);
    makeOutdated(bundles[3]);

    // The outdated list names the two.
    {
        // This recorder lives only in the inner block, so the alert of the check is not counted
        // among the two alerts expected from the update run further down.
        AlertRecorder alerts;
        trigger(u"checkOutdatedApps"_s);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, u"Outdated Apps Check"_s);
        const QString text = alerts.alerts().first().informativeText;
        // Both orders are accepted because the list is not promised to be sorted by name. The
        // exact order is read from the manager below and used from there on.
        EXPECT_TRUE(text == u"Found 2 app(s) that need updating:\n\nBravo.app\nDelta.app"_s ||
                    text == u"Found 2 app(s) that need updating:\n\nDelta.app\nBravo.app"_s)
            << text.toStdString();
    }

    // The registry's order.
    QStringList outdated;
    // Read before the run, because the list is empty once both apps have been rebuilt. It is the
    // reference for the order of rebuilds and for the names in the sheet's texts.
    for (const QString& path : VKAutoUpdateManager::sharedManager().getOutdatedApps())
        outdated << QFileInfo(path).fileName();
    ASSERT_EQ(outdated.size(), 2);

    AlertSheetRecorder sheets;
    // The recorder answers the question with "Update All"; that answer is what lets the run begin.
    AlertRecorder alerts({u"Update All"_s});
    QStringList rebuilt;
    QList<AlertSheetRecorder::State> stateAtRebuild;
    QMutex mutex;
    // Notes the app and the sheet's latest state at the moment its rebuild is asked for, then does
    // the real rebuild. The lock covers the two lists and is released before updateApp, so it is
    // not held during the long part. Calling last() needs at least one recorded state, so a
    // rebuild that began before the sheet was up would fail here.
    delegate->setAppRebuilder([&](const QString& path) {
        {
            QMutexLocker lock(&mutex);
            rebuilt << QFileInfo(path).fileName();
            stateAtRebuild << sheets.states().last();
        }
        return VKUpdaterHelper::updateApp(path);
    });
    int announced = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(VKAutoUpdateManager::AppsUpdatedNotification, &context,
                                                    [&announced](const Notification&) { ++announced; });
    // Cleared beforehand so that the check after the run has meaning: if the key is still absent
    // then, updating from this menu item did not count as an automatic check.
    UserDefaults::standard().removeObject(u"lastAutoUpdateCheck"_s);
    LogCapture log;

    trigger(u"updater"_s);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return hasAlert(alerts, u"Update Complete"_s); }));

    EXPECT_TRUE(log.contains(u"SwiftUI not available, using fallback"_s));
    // Exactly two alerts: the question at index 0 and the closing notice at index 1.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[0].messageText, u"Update Apps"_s);
    EXPECT_EQ(alerts.alerts()[0].informativeText,
              u"Found 2 app(s) that need updating. Would you like to update them now?"_s);
    EXPECT_EQ(alerts.alerts()[0].buttons, (QStringList{u"Update All"_s, u"Cancel"_s}));
    EXPECT_EQ(alerts.alerts()[1].informativeText, u"Successfully updated 2 out of 2 app(s)."_s);
    EXPECT_EQ(rebuilt, outdated);

    // Each text and bar value was on the sheet before its rebuild began.
    const QList<AlertSheetRecorder::State> states = sheets.states();
    // For two apps the sheet goes through four states: the opening text with the bar at 0, one
    // text per app with the bar at 1 and then 2, and the closed state. An added or dropped step
    // changes this count before the indexes below are used.
    ASSERT_EQ(states.size(), 4);
    EXPECT_EQ(states[0].messageText, u"Updating Apps"_s);
    EXPECT_EQ(states[0].informativeText, u"Updating app 1 of 2..."_s);
    EXPECT_EQ(states[0].accessoryValue, QVariant(0));
    EXPECT_EQ(states[1].informativeText, u"Updating %1 (1 of 2)..."_s.arg(outdated[0]));
    EXPECT_EQ(states[1].accessoryValue, QVariant(1));
    EXPECT_EQ(states[2].informativeText, u"Updating %1 (2 of 2)..."_s.arg(outdated[1]));
    EXPECT_EQ(states[2].accessoryValue, QVariant(2));
    EXPECT_FALSE(states[3].open) << "closed before the notice";
    // Ties the two records together: the state seen when each rebuild started must equal the
    // matching state of the sheet. The first rebuild saw "(1 of 2)" with the bar at 1, the second
    // "(2 of 2)" with the bar at 2.
    ASSERT_EQ(stateAtRebuild.size(), 2);
    EXPECT_EQ(stateAtRebuild[0].informativeText, states[1].informativeText);
    EXPECT_EQ(stateAtRebuild[0].accessoryValue, QVariant(1));
    EXPECT_EQ(stateAtRebuild[1].informativeText, states[2].informativeText);
    EXPECT_EQ(stateAtRebuild[1].accessoryValue, QVariant(2));
    // The real rebuild must leave the apps current, so asking the manager again finds none.
    EXPECT_EQ(VKAutoUpdateManager::sharedManager().getOutdatedApps(), QStringList());

    EXPECT_FALSE(UserDefaults::standard().object(u"lastAutoUpdateCheck"_s).isValid());
    // One more turn of the event loop gives a notification that was merely queued the chance to
    // arrive before the count is compared with zero.
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(delegate->isUpdating());
}

// Feeds lists directly to performAppUpdates to pin down how the closing count is made. The total
// counts entries that need an update, the first number counts rebuilds that succeeded, and closing
// the sheet has no effect on either.
TEST_F(UpdateFlowTest, UpdateAllCountsFailuresAndMissingPathsAndCancelStopsNothing)
{
    struct Case
    {
        const char* name;
        QVariantList apps;
        QStringList failing;
        bool cancelAfterFirst;
        QString result;
        QStringList rebuilt;
    };
    // In the first row B.app needs no update, so three entries give a total of 2, and A.app's
    // failure leaves 1 out of 2. In the second row A.app has no path: it is never handed to the
    // rebuilder, yet it stays in the total, again 1 out of 2. In the third row the sheet is
    // cancelled and the result is still 3 out of 3.
    const Case cases[] = {
        {"one rebuild fails",
         {entry(u"A.app"_s, true), entry(u"B.app"_s, false), entry(u"C.app"_s, true)},
         {u"/apps/A.app"_s},
         false,
         u"Successfully updated 1 out of 2 app(s)."_s,
         {u"/apps/A.app"_s, u"/apps/C.app"_s}},
        {"an entry without a path",
         {entry(u"A.app"_s, true, false), entry(u"C.app"_s, true)},
         {},
         false,
         u"Successfully updated 1 out of 2 app(s)."_s,
         {u"/apps/C.app"_s}},
        {"cancel in the sheet",
         {entry(u"A.app"_s, true), entry(u"B.app"_s, true), entry(u"C.app"_s, true)},
         {},
         true,
         u"Successfully updated 3 out of 3 app(s)."_s,
         {u"/apps/A.app"_s, u"/apps/B.app"_s, u"/apps/C.app"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not once per row. Calling it here gives each
        // row a new delegate, so no rebuilder remains that refers to the lists of the row before.
        SetUp();
        AlertSheetRecorder sheets;
        AlertRecorder alerts;
        QStringList rebuilt;
        QMutex mutex;
        delegate->setAppRebuilder([&](const QString& path) {
            QMutexLocker lock(&mutex);
            rebuilt << path;
            return !c.failing.contains(path);
        });
        delegate->performAppUpdates(c.apps);
        if (c.cancelAfterFirst) {
            // Waits until at least one app has been handed to the rebuilder, so that Cancel falls
            // into a run that has begun. The condition takes the same mutex as the rebuilder
            // because both touch the list.
            ASSERT_TRUE(TestEnvironment::processEventsUntil([&] {
                QMutexLocker lock(&mutex);
                return !rebuilt.isEmpty();
            }));
            ASSERT_TRUE(sheets.press(u"Cancel"_s));
            EXPECT_EQ(sheets.openSheets(), 0);
        }
        ASSERT_TRUE(
            TestEnvironment::processEventsUntil([&] { return hasAlert(alerts, u"Update Complete"_s); }));
        EXPECT_EQ(alerts.alerts().last().informativeText, c.result);
        EXPECT_EQ(rebuilt, c.rebuilt);
        // The cancelled row expects 1 as well: the texts of the remaining apps must not open the
        // sheet again.
        EXPECT_EQ(sheets.sheetsShown(), 1);
    }
}

// The home has just been reset and no app is created, so the command finds nothing outdated. The
// notice must be there as soon as trigger returns, since no events are processed before the
// assertions.
TEST_F(UpdateFlowTest, UpdateAllWithNothingOutdatedSaysAllAreUpToDate)
{
    AlertRecorder alerts;
    trigger(u"updater"_s);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"All Apps Up to Date"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText,
              u"All your Tessavine apps are running the latest version."_s);
}

TEST_F(UpdateFlowTest, ASecondUpdateWhileOneRunsBringsItsSheetForward)
{
    AlertSheetRecorder sheets;
    AlertRecorder alerts;
    // Atomic because the rebuilder increments it without a lock.
    std::atomic<int> rebuilds{0};
    delegate->setAppRebuilder([&rebuilds](const QString&) {
        ++rebuilds;
        return true;
    });
    // Returns while the run is still under way, which the next assertion depends on: the menu
    // items below must meet an update in progress.
    delegate->performAppUpdates({entry(u"A.app"_s, true), entry(u"B.app"_s, true)});
    ASSERT_TRUE(delegate->isUpdating());
    // Dismissed first: asking again shows the same run's sheet again.
    ASSERT_TRUE(sheets.press(u"Cancel"_s));
    trigger(u"updater"_s);
    trigger(u"updater"_s);
    trigger(u"checkAutomaticUpdates"_s);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "no second question";
    // Three menu choices follow the Cancel. The first opens the dismissed sheet again, making 2
    // shown in total, and the other two find it open and raise it, making 2 raises.
    EXPECT_EQ(sheets.sheetsShown(), 2);
    EXPECT_EQ(sheets.raises(), 2);

    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return hasAlert(alerts, u"Update Complete"_s); }));
    // Two apps, two rebuilds: had one of the three menu choices started another run, the count
    // would be higher.
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(sheets.openSheets(), 0);
}

// Runs the same command with the switch on and off. The stored time is removed in both cases; what
// differs is the text, which may promise a check at the next launch only if the switch allows one.
TEST_F(UpdateFlowTest, TimerResetPromisesALaunchCheckOnlyWhileAutomaticUpdatesAreOn)
{
    UserDefaults& defaults = UserDefaults::standard();
    const struct
    {
        bool automaticUpdates;
        QString text;
    } cases[] = {
        {true, u"The automatic update timer has been reset. Apps will be checked for updates on the next "
               "launch."_s},
        {false, u"The automatic update timer has been reset. Automatic updates are off: turn on “Automatic "
                "App Updates” in Settings to have your apps checked at each launch."_s},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.automaticUpdates);
        defaults.setBool(u"automaticAppUpdates"_s, row.automaticUpdates);
        // Stores a time first, so that the key's absence after the command shows that the command
        // removed it.
        defaults.setObject(u"lastAutoUpdateCheck"_s, QDateTime::currentDateTimeUtc());
        AlertRecorder alerts;
        trigger(u"resetAutoUpdateTimer"_s);
        EXPECT_FALSE(defaults.object(u"lastAutoUpdateCheck"_s).isValid());
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, u"Auto-Update Timer Reset"_s);
        EXPECT_EQ(alerts.alerts().first().informativeText, row.text);
    }
}

// Chosen from the menu, the check runs now whatever the switch and the hour, and ends with
// what it found: the progress sheet and its closing notice, or "all up to date".
TEST_F(UpdateFlowTest, CheckNowChecksWhateverTheSwitchAndTheHourAndSaysWhatItFound)
{
    TestMainBundle::install();
    TestMainBundle::installBrowsers();
    VKAutoUpdateManager& manager = VKAutoUpdateManager::sharedManager();
    // Done by hand because this test does not go through the launch methods, which otherwise
    // connect the delegate to the manager. Without it the manager's reports would not reach the
    // sheet.
    manager.setDelegate(delegate.get());
    QStringList updated;
    QMutex mutex;
    manager.setUpdater([&](const QString& path, Error*) {
        QMutexLocker lock(&mutex);
        updated << path;
        return true;
    });
    UserDefaults& defaults = UserDefaults::standard();
    // Sets up both reasons for an automatic check to stay away: the switch is off and the last
    // check was a moment ago. The menu command must go ahead regardless.
    defaults.setBool(u"automaticAppUpdates"_s, false);
    defaults.setObject(u"lastAutoUpdateCheck"_s, QDateTime::currentDateTimeUtc());

    {
        AlertRecorder alerts;
        AlertSheetRecorder sheets;
        trigger(u"checkAutomaticUpdates"_s);
        // The order matters: first the queued check has to finish, then the event loop has to
        // deliver what it reported. Processing events first could run before there is anything to
        // deliver.
        manager.updateQueue().waitForDone();
        QCoreApplication::processEvents();
        ASSERT_EQ(alerts.alerts().size(), 1) << "nothing outdated";
        EXPECT_EQ(alerts.alerts().first().messageText, u"Automatic Update Check"_s);
        EXPECT_EQ(alerts.alerts().first().informativeText, u"All your apps are up to date!"_s);
        EXPECT_EQ(sheets.sheetsShown(), 0);
    }

    const QString bundle = createApp(Paths::defaultApplicationsFolder(), u"Alpha"_s);
    makeOutdated(bundle);
    AlertRecorder alerts;
    AlertSheetRecorder sheets;
    trigger(u"checkAutomaticUpdates"_s);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "no notice before the check has found anything";
    manager.updateQueue().waitForDone();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return hasAlert(alerts, u"Update Complete"_s); }));
    EXPECT_EQ(sheets.sheetsShown(), 1);
    ASSERT_FALSE(sheets.states().isEmpty());
    EXPECT_EQ(sheets.states().first().informativeText, u"Updating app 1 of 1..."_s);
    // The updater appends under this mutex, so the list is read under it too. The exact comparison
    // shows that the outdated bundle was handed over once, by its full path.
    QMutexLocker lock(&mutex);
    EXPECT_EQ(updated, QStringList{bundle});
}

// "name: why" of each app the updater fails for, in the order the updater takes them.
QStringList failureLines(const std::function<QString(const QString&)>& reasonFor)
{
    QStringList lines;
    for (const QString& path : VKAutoUpdateManager::sharedManager().getOutdatedApps()) {
        if (const QString reason = reasonFor(path); !reason.isEmpty())
            lines << QFileInfo(path).fileName() + u": "_s + reason;
    }
    return lines;
}

// A rebuild stand-in: succeeds unless the app's reason says "Update failed" (it returns
// false) or another reason (it throws that reason).
VKAutoUpdateManager::Updater failingWith(std::function<QString(const QString&)> reasonFor)
{
    // The reason function is moved into the returned lambda, which therefore keeps its own copy
    // and can outlive this call. The manager holds the updater for longer than that.
    return [reasonFor = std::move(reasonFor)](const QString& path, Error*) {
        const QString reason = reasonFor(path);
        if (reason.isEmpty())
            return true;
        if (reason == u"Update failed"_s)
            return false;
        // The text travels in the exception, and the tests expect to find it again as that app's
        // reason in the closing notice.
        throw std::runtime_error(reason.toStdString());
    };
}

// Installs the test bundle and its browsers and makes an app written by an older version for
// each name, in the user's applications folder; their bundle paths, in the order given.
QStringList outdatedApps(const QStringList& names)
{
    TestMainBundle::install();
    TestMainBundle::installBrowsers();
    QStringList bundles;
    for (const QString& name : names) {
        bundles << createApp(Paths::defaultApplicationsFolder(), name);
        // Made outdated after createApp has written the bundle, so the manager lists it as needing
        // an update.
        makeOutdated(bundles.last());
    }
    return bundles;
}

// Chosen from the menu, a run always closes with what happened: the count, and each app that
// could not be updated with the reason, even when none could.
TEST_F(UpdateFlowTest, ACheckChosenFromTheMenuAlwaysEndsWithWhatHappened)
{
    const QStringList bundles = outdatedApps({u"Alpha"_s, u"Bravo"_s});
    const QString alpha = bundles.value(0);
    const QString bravo = bundles.value(1);
    VKAutoUpdateManager& manager = VKAutoUpdateManager::sharedManager();
    manager.setDelegate(delegate.get());
    const QString failures = u"\n\nThese apps could not be updated:\n"_s;
    struct Case
    {
        const char* what;
        std::function<QString(const QString&)> reasonFor; ///< empty: the rebuild succeeds
        QString message;
        QString counted;
    };
    // The title depends on whether anything succeeded: 1 out of 2 is still "Update Complete", and
    // only 0 out of 2 becomes "Update Failed". The last row gives the two apps different reasons,
    // one by a false return and one by an exception, so a mixed-up pairing of name and reason
    // would show.
    const Case cases[] = {
        {"every app updated", [](const QString&) { return QString(); }, u"Update Complete"_s,
         u"Successfully updated 2 out of 2 app(s)."_s},
        {"one of two failed",
         [&](const QString& path) { return path == bravo ? u"Update failed"_s : QString(); },
         u"Update Complete"_s, u"Successfully updated 1 out of 2 app(s)."_s},
        {"none could be updated",
         [&](const QString& path) { return path == alpha ? u"Update failed"_s : u"No space left"_s; },
         u"Update Failed"_s, u"Successfully updated 0 out of 2 app(s)."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.setUpdater(failingWith(c.reasonFor));
        AlertRecorder alerts;
        AlertSheetRecorder sheets;
        trigger(u"checkAutomaticUpdates"_s);
        manager.updateQueue().waitForDone();
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return hasAlert(alerts, c.message); }))
            << messages(alerts).join(u", "_s).toStdString();
        const QStringList lines = failureLines(c.reasonFor);
        const Alert notice = alerts.alerts().first();
        EXPECT_EQ(notice.messageText, c.message);
        // With no failures the notice is the count alone, without the heading. When only Bravo
        // fails, the heading is followed by the single line "Bravo.app: Update failed".
        EXPECT_EQ(notice.informativeText,
                  lines.isEmpty() ? c.counted : c.counted + failures + lines.join(u'\n'));
        EXPECT_EQ(sheets.openSheets(), 0);
        EXPECT_FALSE(delegate->isUpdating());
        // The "Apps Updated" notice of a run that updated some.
        QCoreApplication::processEvents();
    }
}

// Chosen from the menu, a run whose real rebuilds fail lists each app with what stopped its
// rebuild, where it said no more than "Update failed".
TEST_F(UpdateFlowTest, CheckNowListsWhatStoppedEachRealRebuild)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& bundle)> breakIt; ///< before the run
        std::optional<rlim_t> fileSizeLimit;                ///< while the run writes
        QString reason;                                     ///< a pattern of the whole reason
    };
    const Case cases[] = {
        {"an unreadable launcher",
         [](const QString& bundle) {
             // Replaces the launcher by a folder of the same name. The path still exists, but
             // opening it as a file for reading fails.
             const QString script = bundle + u"/Contents/Resources/script"_s;
             ASSERT_TRUE(QFile::remove(script));
             ASSERT_TRUE(QDir().mkpath(script));
         },
         {},
         QRegularExpression::escape(u"Its launcher cannot be read."_s)},
        {"a missing engine builder",
         [](const QString&) {
             ASSERT_TRUE(QFile::remove(TestMainBundle::resources() + u"/createEngine.sh"_s));
         },
         {},
         QRegularExpression::escape(u"Tessavine's own “createEngine.sh” is missing."_s)},
        {"a full disk", [](const QString&) {}, rlim_t(4096),
         u"The new “Contents/[^”]+” could not be written: .*File too large"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs an undamaged start, since the row before may have removed a file from the
        // test bundle or the app. The new home and the fresh install in outdatedApps provide it.
        SetUp();
        const QString bundle = outdatedApps({u"Alpha"_s}).constFirst();
        VKAutoUpdateManager& manager = VKAutoUpdateManager::sharedManager();
        manager.setDelegate(delegate.get());
        c.breakIt(bundle);
        AlertRecorder alerts;
        AlertSheetRecorder sheets;
        {
            // The limit applies only inside this block. Waiting for the queue before the block
            // ends keeps the whole rebuild under it, and leaving the block lifts it again for
            // whatever the test writes afterwards. Rows without a limit leave the optional empty.
            std::optional<FileSizeLimit> full;
            if (c.fileSizeLimit)
                full.emplace(*c.fileSizeLimit);
            trigger(u"checkAutomaticUpdates"_s);
            manager.updateQueue().waitForDone();
        }
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return hasAlert(alerts, u"Update Failed"_s); }))
            << messages(alerts).join(u", "_s).toStdString();
        const QString notice = alerts.alerts().constFirst().informativeText;
        // Anchored at both ends, so additional text or a second listed app makes the match fail.
        // The fixed part is escaped because "app(s)" would otherwise be read as a group and match
        // "apps". The row's reason is inserted as a pattern, which is why the plain reasons in the
        // table are already escaped.
        const QRegularExpression expected(
            u"\\A"_s +
            QRegularExpression::escape(
                u"Successfully updated 0 out of 1 app(s).\n\nThese apps could not be updated:\nAlpha.app: "_s) +
            c.reason + u"\\z"_s);
        EXPECT_TRUE(expected.match(notice).hasMatch()) << notice.toStdString();
        EXPECT_EQ(sheets.openSheets(), 0);
    }
}

// Started at launch, a run in which nothing could be updated closes its sheet and says
// nothing; chosen from the menu while it is on, the same run ends with what happened, and
// no second run starts over the same apps.
TEST_F(UpdateFlowTest, ALaunchRunIsSilentUnlessTheCheckIsChosenWhileItRuns)
{
    outdatedApps({u"Alpha"_s});
    storeSetupComplete(false);
    VKAutoUpdateManager& manager = VKAutoUpdateManager::sharedManager();
    std::atomic<int> rebuilds{0};
    // Fails without touching the bundle, so Alpha is still outdated when the second round
    // launches.
    manager.setUpdater([&rebuilds](const QString&, Error*) {
        ++rebuilds;
        return false;
    });
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "chosen while it runs" : "left alone");
        // The launch starts a run when the switch is on and no recent check is stored. Both are
        // set again in each round, because the run of the first round may have stored a time.
        UserDefaults::standard().setBool(u"automaticAppUpdates"_s, true);
        UserDefaults::standard().removeObject(u"lastAutoUpdateCheck"_s);
        rebuilds = 0;
        // Dropped before its successor is made, so two delegates never exist side by side. A plain
        // assignment would build the new one first.
        delegate.reset();
        delegate = std::make_unique<VKAppDelegate>();
        AlertRecorder alerts;
        AlertSheetRecorder sheets;
        delegate->applicationWillFinishLaunching();
        delegate->applicationDidFinishLaunching();
        // No events have been processed yet, so the menu choice that follows is certain to meet a
        // run the delegate already knows about.
        ASSERT_TRUE(delegate->isUpdating()) << "the launch queued a run";
        if (chosen)
            trigger(u"checkAutomaticUpdates"_s);
        manager.updateQueue().waitForDone();
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !delegate->isUpdating(); }));
        // A notice may be posted in the same turn that ends the run. This further turn lets it
        // appear, so that the empty list in the silent round means something.
        QCoreApplication::processEvents();
        // One rebuild in both rounds: choosing the check joined the launch run and queued no
        // second one.
        EXPECT_EQ(rebuilds, 1);
        EXPECT_EQ(sheets.openSheets(), 0);
        if (!chosen) {
            EXPECT_TRUE(alerts.alerts().isEmpty()) << messages(alerts).join(u", "_s).toStdString();
            continue;
        }
        ASSERT_EQ(alerts.alerts().size(), 1) << messages(alerts).join(u", "_s).toStdString();
        EXPECT_EQ(alerts.alerts().first().messageText, u"Update Failed"_s);
        EXPECT_EQ(alerts.alerts().first().informativeText,
                  u"Successfully updated 0 out of 1 app(s).\n\nThese apps could not be updated:\n"
                  "Alpha.app: Update failed"_s);
    }
}

// The background updater's reports

TEST_F(UpdateFlowTest, ProgressSheetFollowsTheBackgroundRun)
{
    AlertSheetRecorder sheets;
    AlertRecorder alerts;
    LogCapture log;
    delegate->autoUpdateStarted(3);
    delegate->autoUpdateProgress(1, 3, u"A.app"_s);
    // The name contains markup, and the expected texts repeat it character for character: app
    // names are shown as they are, never interpreted as rich text.
    delegate->autoUpdateProgress(2, 3, u"<b>B</b>.app"_s);
    delegate->autoUpdateFailed(u"<b>B</b>.app"_s, u"Update failed"_s);
    delegate->autoUpdateProgress(3, 3, u"C.app"_s);
    EXPECT_EQ(sheets.sheetsShown(), 0) << "shown on a later turn only";
    EXPECT_TRUE(log.contains(u"Auto-update progress: 2/3 - <b>B</b>.app"_s));
    EXPECT_TRUE(log.contains(u"Auto-update failed for <b>B</b>.app: Update failed"_s));
    QCoreApplication::processEvents();

    ASSERT_NE(delegate->autoUpdateProgressAlert(), nullptr);
    ASSERT_NE(delegate->autoUpdateProgressIndicator(), nullptr);
    EXPECT_EQ(delegate->autoUpdateProgressIndicator()->maximum(), 3);
    EXPECT_EQ(delegate->autoUpdateProgressAlert()->alert().buttons, QStringList{u"Hide"_s});
    QList<QPair<QString, QVariant>> seen;
    for (const AlertSheetRecorder::State& state : sheets.states())
        seen << qMakePair(state.informativeText, state.accessoryValue);
    // The five reports give five states in the order they came, although they were all made before
    // the first turn of the event loop. The failure replaces the text but leaves the bar at 2; the
    // bar moves again with the next progress report.
    const QList<QPair<QString, QVariant>> expected{
        {u"Updating app 1 of 3..."_s, 0},
        {u"Updating A.app (1 of 3)..."_s, 1},
        {u"Updating <b>B</b>.app (2 of 3)..."_s, 2},
        {u"Failed to update <b>B</b>.app: Update failed"_s, 2},
        {u"Updating C.app (3 of 3)..."_s, 3},
    };
    EXPECT_EQ(seen, expected);

    delegate->autoUpdateCompleted(2, 3);
    QCoreApplication::processEvents();
    // Completion drops both the sheet and its bar, so the next run has to create its own.
    EXPECT_EQ(delegate->autoUpdateProgressAlert(), nullptr);
    EXPECT_EQ(delegate->autoUpdateProgressIndicator(), nullptr);
    EXPECT_EQ(sheets.openSheets(), 0);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"Update Complete"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText, u"Successfully updated 2 out of 3 app(s)."_s);
}

TEST_F(UpdateFlowTest, HiddenSheetKeepsTakingTextsAndAnEmptyRunShowsNothing)
{
    AlertSheetRecorder sheets;
    AlertRecorder alerts;
    LogCapture log;
    delegate->autoUpdateStarted(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheets.press(u"Hide"_s));
    EXPECT_TRUE(log.contains(u"Auto-update progress dialog hidden by user"_s));
    delegate->autoUpdateProgress(1, 2, u"A.app"_s);
    QCoreApplication::processEvents();
    ASSERT_NE(delegate->autoUpdateProgressAlert(), nullptr);
    // Hiding closes the sheet but keeps the object. Its text and bar go on following the run while
    // nothing is on screen.
    EXPECT_FALSE(delegate->autoUpdateProgressAlert()->isOpen());
    EXPECT_EQ(delegate->autoUpdateProgressAlert()->informativeText(), u"Updating A.app (1 of 2)..."_s);
    EXPECT_EQ(delegate->autoUpdateProgressIndicator()->value(), 1);
    EXPECT_EQ(sheets.openSheets(), 0) << "hidden stays hidden";
    // Every rebuild failed: the sheet goes and no notice follows.
    delegate->autoUpdateCompleted(0, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->autoUpdateProgressAlert(), nullptr);
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A run of none shows nothing, and its later reports change nothing on screen.
    delegate->autoUpdateStarted(0);
    delegate->autoUpdateProgress(1, 1, u"A.app"_s);
    delegate->autoUpdateFailed(u"A.app"_s, u"Update failed"_s);
    delegate->autoUpdateCompleted(0, 0);
    QCoreApplication::processEvents();
    // Still the 1 from the first run: starting with a total of zero creates no sheet, and the
    // reports after it find none to change.
    EXPECT_EQ(sheets.sheetsShown(), 1);
    EXPECT_EQ(delegate->autoUpdateProgressAlert(), nullptr);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(UpdateFlowTest, ARealBackgroundRunShowsUpdateCompleteBeforeAppsUpdated)
{
    const QString second = outdatedApps({u"Alpha"_s, u"Bravo"_s}).value(1);
    storeSetupComplete(false);
    UserDefaults::standard().setBool(u"automaticAppUpdates"_s, true);
    // Succeeds for Alpha and fails for Bravo, which gives 1 out of 2 in the closing notice and 1
    // in the "Apps Updated" notice.
    VKAutoUpdateManager::sharedManager().setUpdater(
        [&second](const QString& path, Error*) { return path != second; });
    AlertSheetRecorder sheets;
    AlertRecorder alerts;

    // The launch makes the delegate the updater's, starts the run and observes its notice.
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
    // Waits for both notices, since their order is what is being tested; stopping at the first
    // would leave the second unchecked.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return alerts.alerts().size() == 2; }));
    EXPECT_EQ(messages(alerts), (QStringList{u"Update Complete"_s, u"Apps Updated"_s}));
    EXPECT_EQ(alerts.alerts()[0].informativeText, u"Successfully updated 1 out of 2 app(s)."_s);
    EXPECT_EQ(alerts.alerts()[1].informativeText,
              u"1 app(s) have been automatically updated to the latest version."_s);
    EXPECT_TRUE(sheets.texts().contains(u"Failed to update Bravo.app: Update failed"_s));
}

TEST_F(UpdateFlowTest, AppsUpdatedNoticeOnlyForAPositiveCount)
{
    // The launch is what registers the delegate for the notification. The events it leaves are
    // processed before the first row, so they cannot add alerts to that row's recorder.
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
    QCoreApplication::processEvents();
    struct Case
    {
        const char* name;
        QVariantMap userInfo;
        int notices;
    };
    // A count that is absent, zero or not a number must lead to no notice. Only the 3 produces
    // one, and the number appears in its text.
    const Case cases[] = {
        {"missing", {}, 0},
        {"zero", {{u"updatedCount"_s, 0}}, 0},
        {"not a number", {{u"updatedCount"_s, u"many"_s}}, 0},
        {"three", {{u"updatedCount"_s, 3}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlertRecorder alerts;
        NotificationCenter::defaultCenter().post(VKAutoUpdateManager::AppsUpdatedNotification, {},
                                                 c.userInfo);
        EXPECT_TRUE(alerts.alerts().isEmpty()) << "on a later turn";
        QCoreApplication::processEvents();
        ASSERT_EQ(alerts.alerts().size(), c.notices);
        if (c.notices) {
            EXPECT_EQ(alerts.alerts().first().messageText, u"Apps Updated"_s);
            EXPECT_EQ(alerts.alerts().first().informativeText,
                      u"3 app(s) have been automatically updated to the latest version."_s);
        }
    }
}

// The offer

void writeBundle(const QString& path, const std::optional<QVariantMap>& info)
{
    QDir().mkpath(path + u"/Contents"_s);
    if (info) {
        ASSERT_TRUE(Plist::writeXml(path + u"/Contents/Info.plist"_s, *info));
    }
}

TEST_F(UpdateFlowTest, CountsOnlyGeneratedAppsInTheUsersApplicationsFolder)
{
    const QString folder = Paths::defaultApplicationsFolder();
    const QVariantMap generated{{u"CFBundleIdentifier"_s, u"com.Quenzel.TessavineMail"_s}};
    struct Case
    {
        const char* name;
        std::function<void()> make;
        int count;
    };
    // Each row but the first breaks one condition for being counted: the identifier, its type, the
    // Info.plist, being a folder, the .app ending, or lying directly in the user's applications
    // folder. The number 7 is a valid property list value, but not a text.
    const Case cases[] = {
        {"a generated app", [&] { writeBundle(folder + u"/Mail.app"_s, generated); }, 1},
        {"a foreign app",
         [&] {
             writeBundle(folder + u"/Other.app"_s,
                         QVariantMap{{u"CFBundleIdentifier"_s, u"org.example.Other"_s}});
         },
         0},
        {"an identifier that is no text",
         [&] {
             writeBundle(folder + u"/Odd.app"_s, QVariantMap{{u"CFBundleIdentifier"_s, 7}});
         },
         0},
        {"no Info.plist", [&] { writeBundle(folder + u"/Empty.app"_s, std::nullopt); }, 0},
        {"a plain file named like an app",
         [&] { TestEnvironment::writeFile(folder + u"/File.app"_s, "not a bundle"); }, 0},
        {"generated but not named .app", [&] { writeBundle(folder + u"/Mail"_s, generated); }, 0},
        {"generated, one level down", [&] { writeBundle(folder + u"/Sub/Mail.app"_s, generated); }, 0},
        {"generated in the system folder's stand-in elsewhere",
         [&] { writeBundle(TestEnvironment::home() + u"/Apps/Mail.app"_s, generated); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so the generated app of the first row cannot be counted in a later
        // one.
        TestEnvironment::resetHome();
        c.make();
        EXPECT_EQ(delegate->countUserCreatedApps(), c.count);
    }
    // After this reset nothing has created the applications folder. Counting then gives 0 and logs
    // the read error once, without failing.
    TestEnvironment::resetHome();
    LogCapture log;
    EXPECT_EQ(delegate->countUserCreatedApps(), 0);
    EXPECT_EQ(log.systemLines().filter(u"❌ Error reading Applications directory: "_s).size(), 1);
}

// Goes through the offer for both answers: not made while there is no app, made once when there is
// one, and not repeated after either answer.
TEST_F(UpdateFlowTest, OfferIsMadeOnceWhenThereIsAnAppAndStoresTheAnswer)
{
    struct Case
    {
        const char* answer;
        bool enabled;
    };
    for (const Case& c : {Case{"Enable", true}, Case{"Not Now", false}}) {
        SCOPED_TRACE(c.answer);
        TestEnvironment::resetHome();
        UserDefaults& defaults = UserDefaults::standard();
        AlertRecorder alerts({QString::fromUtf8(c.answer)});

        // No app yet: nothing asked, nothing stored, asked again later.
        delegate->showAutomaticUpdatesPromptIfNeeded();
        EXPECT_TRUE(alerts.alerts().isEmpty());
        // An unanswered offer must not be marked as seen, otherwise a user who creates a first app
        // later would never be asked.
        EXPECT_FALSE(defaults.object(u"hasSeenAutomaticUpdatesPrompt"_s).isValid());

        writeBundle(Paths::defaultApplicationsFolder() + u"/Mail.app"_s,
                    QVariantMap{{u"CFBundleIdentifier"_s, u"com.Quenzel.TessavineMail"_s}});
        LogCapture log;
        delegate->showAutomaticUpdatesPromptIfNeeded();
        // The second call finds the stored mark and asks nothing, which keeps the number of alerts
        // at 1.
        delegate->showAutomaticUpdatesPromptIfNeeded();
        ASSERT_EQ(alerts.alerts().size(), 1);
        const Alert offer = alerts.alerts().first();
        EXPECT_EQ(offer.messageText, u"Automatic App Updates"_s);
        EXPECT_EQ(
            offer.informativeText,
            u"Tessavine can automatically update your apps in the background when you launch Tessavine after "
            "an update. This helps keep your apps current without manual intervention.\n\nWould you like to "
            "enable automatic updates? You can change this setting later in Settings."_s);
        EXPECT_EQ(offer.buttons, (QStringList{u"Enable"_s, u"Not Now"_s}));
        EXPECT_EQ(ShownTexts::namingAnotherSystem({offer.messageText, offer.informativeText}), QStringList());
        // Reads the settings back in, so the two values below are checked as stored and not merely
        // as remembered in memory.
        defaults.reload();
        // "Not Now" is stored as an explicit false. An absent key would give an invalid value,
        // which differs from false, and the comparison would fail.
        EXPECT_EQ(defaults.object(u"automaticAppUpdates"_s), QVariant(c.enabled));
        EXPECT_EQ(defaults.object(u"hasSeenAutomaticUpdatesPrompt"_s), QVariant(true));
        EXPECT_TRUE(log.contains(
            u"✅ Showed automatic updates prompt (user choice: %1)"_s.arg(QString::fromUtf8(c.answer))));
    }
}

} // namespace
