// Background updates of outdated apps: registry fixtures of generated bundles, a fake
// rebuild, a fixed clock and a delegate that records what reaches it, and on which thread.

#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/VKAppTracker.h"
#include "engine/VKAutoUpdateManager.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The manager's clock is fixed to this moment, so a stored check time can be compared exactly and
// the cases can place an earlier check to the second.
const QDateTime Now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Each callback becomes one line of text in a single list, so a test compares the order across
// different callbacks as well as their arguments.
class RecordingDelegate final : public QObject, public VKAutoUpdateManagerDelegate
{
public:
    QStringList calls;
    // Once a single call arrives on another thread this stays false, whatever follows.
    bool allOnMainThread = true;

    void autoUpdateStarted(int count) override { record(u"started %1"_s.arg(count)); }
    void autoUpdateProgress(int position, int total, const QString& appName) override
    {
        record(u"progress %1 %2 %3"_s.arg(position).arg(total).arg(appName));
    }
    void autoUpdateCompleted(int updated, int total) override
    {
        record(u"completed %1 %2"_s.arg(updated).arg(total));
    }
    void autoUpdateFailed(const QString& appName, const QString& error) override
    {
        record(u"failed %1 %2"_s.arg(appName, error));
    }

    // Public because the fixture's notification observer writes here too, which puts the
    // notification in the same sequence as the delegate calls.
    void record(const QString& call)
    {
        allOnMainThread = allOnMainThread && Dispatch::isMainThread();
        calls << call;
    }
};

class AutoUpdateTest : public ::testing::Test
{
protected:
    // RebuildsOnlyOutsideTheWindow also calls this by hand before each case. It resets the home
    // but not m_rebuilt or the recorded calls, so that loop clears them itself.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_manager.setClock([] { return Now; });
        // The fake rebuild picks its outcome from the start of the bundle's name: Throws raises an
        // exception, Explains fails with an error, Fails fails without one, and other names
        // succeed. The path is noted first, so m_rebuilt lists attempts, not successes.
        m_manager.setUpdater([this](const QString& path, Error* error) {
            m_rebuilt << path;
            const QString name = QFileInfo(path).fileName();
            if (name.startsWith(QLatin1String("Throws")))
                throw std::runtime_error("disk full");
            if (name.startsWith(QLatin1String("Explains"))) {
                setError(error, {u"com.vesk"_s, 0, u"Its launcher cannot be read."_s});
                return false;
            }
            return !name.startsWith(QLatin1String("Fails"));
        });
        m_manager.setDelegate(&m_delegate);
        // The count is recorded through the delegate's list so that a test can see the
        // notification come after the completed call, or not come at all.
        NotificationCenter::defaultCenter().addObserver(
            VKAutoUpdateManager::AppsUpdatedNotification, &m_context, [this](const Notification& note) {
                m_delegate.record(
                    u"notification %1"_s.arg(note.userInfo.value(u"updatedCount"_s).toLongLong()));
            });
    }

    /// A registered bundle whose Info.plist carries the identifier and, when given, the version.
    QString addApp(const QString& name, const QVariant& version,
                   const QString& identifier = u"com.Quenzel.Tessavine.app"_s)
    {
        const QString path = TestEnvironment::home() + u"/Applications/"_s + name;
        QVariantMap info{{u"CFBundleIdentifier"_s, identifier}};
        // An invalid version leaves the key out of the plist altogether, which is a different case
        // from an empty string.
        if (version.isValid())
            info.insert(u"CFBundleShortVersionString"_s, version);
        // The Contents folder has to exist before the plist can be written into it.
        QDir().mkpath(path + u"/Contents"_s);
        EXPECT_TRUE(Plist::writeXml(path + u"/Contents/Info.plist"_s, info));
        VKAppTracker::addAppTracker(path);
        return path;
    }

    /// Runs a check and waits for the run and every report it queued for the main thread.
    void check()
    {
        // The order matters: the check queues its work, waitForDone lets the worker finish and
        // post its reports, and only then can the event loop deliver them here. The second pass
        // picks up whatever handling the first batch queues in turn.
        m_manager.checkAndUpdateAppsInBackground();
        m_manager.updateQueue().waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Without an argument the check time stays unset, which is the state of a user for whom no
    // check has run yet.
    void enable(const QVariant& lastCheck = {})
    {
        UserDefaults::standard().setBool(u"automaticAppUpdates"_s, true);
        if (lastCheck.isValid())
            UserDefaults::standard().setObject(u"lastAutoUpdateCheck"_s, lastCheck);
    }

    QVariant lastCheck() const { return UserDefaults::standard().object(u"lastAutoUpdateCheck"_s); }

    VKAutoUpdateManager m_manager;
    RecordingDelegate m_delegate;
    QObject m_context;
    // Paths handed to the fake rebuild, in order, failed ones included. Tests read it after
    // check() has waited for the queue.
    QStringList m_rebuilt;
};

TEST_F(AutoUpdateTest, RebuildsOnlyOutsideTheWindow)
{
    struct Case
    {
        const char* label;
        bool enabled;
        QVariant lastCheck;
        bool rebuilds;
    };
    // The window is 3,600 seconds and its end is open: at 3,599 the check is skipped, at 3,600 it
    // runs. A stored value that is no date counts as no earlier check.
    const std::vector<Case> cases{
        {"disabled", false, {}, false},
        {"never checked", true, {}, true},
        {"3,599 s ago", true, Now.addSecs(-3599), false},
        {"3,600 s ago", true, Now.addSecs(-3600), true},
        // A clock set back must not stop updates for good.
        {"in the future", true, Now.addSecs(600), true},
        {"not a date", true, u"yesterday"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        m_rebuilt.clear();
        m_delegate.calls.clear();
        // The name has none of the prefixes the fake rebuild reacts to, so a rebuild of this app
        // succeeds.
        const QString app = addApp(u"Old.app"_s, u"1.0"_s);
        if (c.enabled)
            enable(c.lastCheck);
        LogCapture log;

        check();

        EXPECT_EQ(m_rebuilt, c.rebuilds ? QStringList{app} : QStringList());
        if (!c.enabled) {
            EXPECT_EQ(log.systemLines(), (QStringList{u"Auto-update: Starting automatic update check"_s,
                                                      u"Auto-update: Automatic updates are disabled"_s}));
            // A disabled check must not leave a time behind, or switching updates on soon
            // afterwards would be met by the window.
            EXPECT_FALSE(lastCheck().isValid());
        } else if (!c.rebuilds) {
            EXPECT_TRUE(
                log.contains(u"Auto-update: Skipping check - last update was less than 1 hour ago"_s));
            // A skipped check keeps the old time. Storing the new one would let frequent checks
            // push the next update ahead of them forever.
            EXPECT_EQ(lastCheck(), c.lastCheck);
        } else {
            // A run replaces the future time and the text that is no date as well, so the next
            // check starts from a usable value.
            EXPECT_EQ(lastCheck(), QVariant(Now));
        }
    }
}

TEST_F(AutoUpdateTest, ReportsEachAppInOrderOnTheMainThread)
{
    const QString first = addApp(u"Fails.app"_s, u"1.0"_s);
    addApp(u"Current.app"_s, QString::fromUtf8(TestMainBundle::Version));
    // A version above the generator's own counts as outdated too.
    const QString second = addApp(u"Newer.app"_s, u"99.0"_s);
    const QString third = addApp(u"Throws.app"_s, {});
    addApp(u"Other.app"_s, u"1.0"_s, u"org.example.other"_s);
    enable();
    LogCapture log;

    check();

    // The registry yields its appIDs in key order; the run follows it.
    const QStringList order = m_manager.getOutdatedApps();
    // The fake rebuild leaves each Info.plist as it was, so asking after the run still finds all
    // three. This must stop the test on failure because the loop below indexes into the list.
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(QSet<QString>(order.cbegin(), order.cend()), (QSet<QString>{first, second, third}));
    EXPECT_EQ(m_rebuilt, order);
    // Each app adds a progress line, and a failed one adds its reason right after it. Newer.app
    // succeeds and adds nothing more, so its success shows only in the final count of 1 out of 3.
    QStringList expected{u"started 3"_s};
    for (int i = 0; i < 3; ++i) {
        const QString name = QFileInfo(order.at(i)).fileName();
        expected << u"progress %1 3 %2"_s.arg(i + 1).arg(name);
        if (name == QLatin1String("Fails.app"))
            expected << u"failed Fails.app Update failed"_s;
        if (name == QLatin1String("Throws.app"))
            expected << u"failed Throws.app disk full"_s;
    }
    expected << u"completed 1 3"_s << u"notification 1"_s;
    EXPECT_EQ(m_delegate.calls, expected);
    EXPECT_TRUE(m_delegate.allOnMainThread);
    // The time is stored although two of the three apps failed.
    EXPECT_EQ(lastCheck(), QVariant(Now));
    // An app without a version is logged with an empty one, while getAppVersionInfo reports it as
    // Unknown.
    for (const char* line :
         {"Auto-update: Found outdated apps, starting background update",
          "Auto-update: Starting update of 3 apps", "Auto-update: Successfully updated Newer.app",
          "Auto-update: Failed to update Fails.app",
          "Auto-update: Exception while updating Throws.app: disk full",
          "Auto-update: Found outdated app Throws.app (version: , current: 2.5.1)",
          "Auto-update: Completed. Updated 1 out of 3 apps"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
}

TEST_F(AutoUpdateTest, NoNotificationWhenNothingWasRebuilt)
{
    addApp(u"Fails.app"_s, u"1.0"_s);
    enable();

    check();

    // "Update failed" is the text for a rebuild that returns false and leaves the error unset. The
    // run still ends with a completed call, but no notification follows a count of zero.
    EXPECT_EQ(m_delegate.calls, (QStringList{u"started 1"_s, u"progress 1 1 Fails.app"_s,
                                             u"failed Fails.app Update failed"_s, u"completed 0 1"_s}));
    EXPECT_EQ(lastCheck(), QVariant(Now));
}

// The user is told what the rebuild found wrong, not only that it failed.
TEST_F(AutoUpdateTest, AFailedRebuildReportsItsOwnReason)
{
    addApp(u"Explains.app"_s, u"1.0"_s);
    enable();

    check();

    EXPECT_EQ(m_delegate.calls,
              (QStringList{u"started 1"_s, u"progress 1 1 Explains.app"_s,
                           u"failed Explains.app Its launcher cannot be read."_s, u"completed 0 1"_s}));
}

TEST_F(AutoUpdateTest, NoOutdatedAppsOnlyStoresTheCheckTime)
{
    addApp(u"Current.app"_s, QString::fromUtf8(TestMainBundle::Version));
    enable();
    LogCapture log;

    check();

    // With nothing to do the delegate hears nothing, not even a start with a count of zero.
    EXPECT_TRUE(m_rebuilt.isEmpty());
    EXPECT_TRUE(m_delegate.calls.isEmpty());
    EXPECT_TRUE(log.contains(u"Auto-update: No outdated apps found"_s));
    EXPECT_EQ(lastCheck(), QVariant(Now));
}

TEST_F(AutoUpdateTest, VersionInfoListsGeneratedAppsOnly)
{
    const QString unknown = addApp(u"Unknown.app"_s, {});
    const QString current = addApp(u"Current.app"_s, QString::fromUtf8(TestMainBundle::Version));
    addApp(u"Other.app"_s, u"1.0"_s, u"org.example.other"_s);
    // Tracked, but with no bundle on disk. Neither this entry nor the one with the foreign
    // identifier may count, which leaves a total of 2.
    VKAppTracker::addAppTracker(TestEnvironment::home() + u"/Applications/Gone.app"_s);

    const QVariantMap info = m_manager.getAppVersionInfo();

    EXPECT_EQ(info.value(u"currentVersion"_s).toString(), QString::fromUtf8(TestMainBundle::Version));
    EXPECT_EQ(info.value(u"totalApps"_s).toLongLong(), 2);
    EXPECT_EQ(info.value(u"outdatedCount"_s).toLongLong(), 1);
    EXPECT_EQ(info.value(u"outdatedApps"_s).toList(), QVariantList{unknown});
    // The entries may come in either order, so each is recognised by its path and then compared
    // with what that app should show.
    for (const QVariant& entry : info.value(u"apps"_s).toList()) {
        const QVariantMap app = entry.toMap();
        const bool isUnknown = app.value(u"path"_s).toString() == unknown;
        EXPECT_EQ(app.value(u"name"_s).toString(), isUnknown ? u"Unknown.app"_s : u"Current.app"_s);
        EXPECT_EQ(app.value(u"version"_s).toString(),
                  isUnknown ? u"Unknown"_s : QString::fromUtf8(TestMainBundle::Version));
        EXPECT_EQ(app.value(u"needsUpdate"_s).toBool(), isUnknown);
        EXPECT_TRUE(isUnknown || app.value(u"path"_s).toString() == current);
    }
}

} // namespace
