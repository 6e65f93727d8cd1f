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

namespace {

const QDateTime Now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

class RecordingDelegate final : public QObject, public VKAutoUpdateManagerDelegate
{
public:
    QStringList calls;
    bool allOnMainThread = true;

    void autoUpdateStarted(int count) override { record(QStringLiteral("started %1").arg(count)); }
    void autoUpdateProgress(int position, int total, const QString& appName) override
    {
        record(QStringLiteral("progress %1 %2 %3").arg(position).arg(total).arg(appName));
    }
    void autoUpdateCompleted(int updated, int total) override
    {
        record(QStringLiteral("completed %1 %2").arg(updated).arg(total));
    }
    void autoUpdateFailed(const QString& appName, const QString& error) override
    {
        record(QStringLiteral("failed %1 %2").arg(appName, error));
    }

    void record(const QString& call)
    {
        allOnMainThread = allOnMainThread && Dispatch::isMainThread();
        calls << call;
    }
};

class AutoUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_manager.setClock([] { return Now; });
        m_manager.setUpdater([this](const QString& path) {
            m_rebuilt << path;
            const QString name = QFileInfo(path).fileName();
            if (name.startsWith(QLatin1String("Throws")))
                throw std::runtime_error("disk full");
            return !name.startsWith(QLatin1String("Fails"));
        });
        m_manager.setDelegate(&m_delegate);
        NotificationCenter::defaultCenter().addObserver(
            VKAutoUpdateManager::AppsUpdatedNotification, &m_context, [this](const Notification& note) {
                m_delegate.record(QStringLiteral("notification %1")
                                      .arg(note.userInfo.value(QStringLiteral("updatedCount")).toLongLong()));
            });
    }

    /// A registered bundle whose Info.plist carries the identifier and, when given, the version.
    QString addApp(const QString& name, const QVariant& version,
                   const QString& identifier = QStringLiteral("com.Quenzel.Tessavine.app"))
    {
        const QString path = TestEnvironment::home() + QStringLiteral("/Applications/") + name;
        QVariantMap info{{QStringLiteral("CFBundleIdentifier"), identifier}};
        if (version.isValid())
            info.insert(QStringLiteral("CFBundleShortVersionString"), version);
        QDir().mkpath(path + QStringLiteral("/Contents"));
        EXPECT_TRUE(Plist::writeXml(path + QStringLiteral("/Contents/Info.plist"), info));
        VKAppTracker::addAppTracker(path);
        return path;
    }

    /// Runs a check and waits for the run and every report it queued for the main thread.
    void check()
    {
        m_manager.checkAndUpdateAppsInBackground();
        m_manager.updateQueue().waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void enable(const QVariant& lastCheck = {})
    {
        UserDefaults::standard().setBool(QStringLiteral("automaticAppUpdates"), true);
        if (lastCheck.isValid())
            UserDefaults::standard().setObject(QStringLiteral("lastAutoUpdateCheck"), lastCheck);
    }

    QVariant lastCheck() const
    {
        return UserDefaults::standard().object(QStringLiteral("lastAutoUpdateCheck"));
    }

    VKAutoUpdateManager m_manager;
    RecordingDelegate m_delegate;
    QObject m_context;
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
    const std::vector<Case> cases{
        {"disabled", false, {}, false},
        {"never checked", true, {}, true},
        {"3,599 s ago", true, Now.addSecs(-3599), false},
        {"3,600 s ago", true, Now.addSecs(-3600), true},
        // A clock set back must not stop updates for good.
        {"in the future", true, Now.addSecs(600), true},
        {"not a date", true, QStringLiteral("yesterday"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        m_rebuilt.clear();
        m_delegate.calls.clear();
        const QString app = addApp(QStringLiteral("Old.app"), QStringLiteral("1.0"));
        if (c.enabled)
            enable(c.lastCheck);
        LogCapture log;

        check();

        EXPECT_EQ(m_rebuilt, c.rebuilds ? QStringList{app} : QStringList());
        if (!c.enabled) {
            EXPECT_EQ(log.systemLines(),
                      (QStringList{QStringLiteral("Auto-update: Starting automatic update check"),
                                   QStringLiteral("Auto-update: Automatic updates are disabled")}));
            EXPECT_FALSE(lastCheck().isValid());
        } else if (!c.rebuilds) {
            EXPECT_TRUE(log.contains(
                QStringLiteral("Auto-update: Skipping check - last update was less than 1 hour ago")));
            EXPECT_EQ(lastCheck(), c.lastCheck);
        } else {
            EXPECT_EQ(lastCheck(), QVariant(Now));
        }
    }
}

TEST_F(AutoUpdateTest, ReportsEachAppInOrderOnTheMainThread)
{
    const QString first = addApp(QStringLiteral("Fails.app"), QStringLiteral("1.0"));
    addApp(QStringLiteral("Current.app"), QString::fromUtf8(TestMainBundle::Version));
    const QString second = addApp(QStringLiteral("Newer.app"), QStringLiteral("99.0"));
    const QString third = addApp(QStringLiteral("Throws.app"), {});
    addApp(QStringLiteral("Other.app"), QStringLiteral("1.0"), QStringLiteral("org.example.other"));
    enable();
    LogCapture log;

    check();

    // The registry yields its appIDs in key order; the run follows it.
    const QStringList order = m_manager.getOutdatedApps();
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(QSet<QString>(order.cbegin(), order.cend()), (QSet<QString>{first, second, third}));
    EXPECT_EQ(m_rebuilt, order);
    QStringList expected{QStringLiteral("started 3")};
    for (int i = 0; i < 3; ++i) {
        const QString name = QFileInfo(order.at(i)).fileName();
        expected << QStringLiteral("progress %1 3 %2").arg(i + 1).arg(name);
        if (name == QLatin1String("Fails.app"))
            expected << QStringLiteral("failed Fails.app Update failed");
        if (name == QLatin1String("Throws.app"))
            expected << QStringLiteral("failed Throws.app disk full");
    }
    expected << QStringLiteral("completed 1 3") << QStringLiteral("notification 1");
    EXPECT_EQ(m_delegate.calls, expected);
    EXPECT_TRUE(m_delegate.allOnMainThread);
    EXPECT_EQ(lastCheck(), QVariant(Now));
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
    addApp(QStringLiteral("Fails.app"), QStringLiteral("1.0"));
    enable();

    check();

    EXPECT_EQ(
        m_delegate.calls,
        (QStringList{QStringLiteral("started 1"), QStringLiteral("progress 1 1 Fails.app"),
                     QStringLiteral("failed Fails.app Update failed"), QStringLiteral("completed 0 1")}));
    EXPECT_EQ(lastCheck(), QVariant(Now));
}

TEST_F(AutoUpdateTest, NoOutdatedAppsOnlyStoresTheCheckTime)
{
    addApp(QStringLiteral("Current.app"), QString::fromUtf8(TestMainBundle::Version));
    enable();
    LogCapture log;

    check();

    EXPECT_TRUE(m_rebuilt.isEmpty());
    EXPECT_TRUE(m_delegate.calls.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Auto-update: No outdated apps found")));
    EXPECT_EQ(lastCheck(), QVariant(Now));
}

TEST_F(AutoUpdateTest, VersionInfoListsGeneratedAppsOnly)
{
    const QString unknown = addApp(QStringLiteral("Unknown.app"), {});
    const QString current = addApp(QStringLiteral("Current.app"), QString::fromUtf8(TestMainBundle::Version));
    addApp(QStringLiteral("Other.app"), QStringLiteral("1.0"), QStringLiteral("org.example.other"));
    VKAppTracker::addAppTracker(TestEnvironment::home() + QStringLiteral("/Applications/Gone.app"));

    const QVariantMap info = m_manager.getAppVersionInfo();

    EXPECT_EQ(info.value(QStringLiteral("currentVersion")).toString(),
              QString::fromUtf8(TestMainBundle::Version));
    EXPECT_EQ(info.value(QStringLiteral("totalApps")).toLongLong(), 2);
    EXPECT_EQ(info.value(QStringLiteral("outdatedCount")).toLongLong(), 1);
    EXPECT_EQ(info.value(QStringLiteral("outdatedApps")).toList(), QVariantList{unknown});
    for (const QVariant& entry : info.value(QStringLiteral("apps")).toList()) {
        const QVariantMap app = entry.toMap();
        const bool isUnknown = app.value(QStringLiteral("path")).toString() == unknown;
        EXPECT_EQ(app.value(QStringLiteral("name")).toString(),
                  isUnknown ? QStringLiteral("Unknown.app") : QStringLiteral("Current.app"));
        EXPECT_EQ(app.value(QStringLiteral("version")).toString(),
                  isUnknown ? QStringLiteral("Unknown") : QString::fromUtf8(TestMainBundle::Version));
        EXPECT_EQ(app.value(QStringLiteral("needsUpdate")).toBool(), isUnknown);
        EXPECT_TRUE(isUnknown || app.value(QStringLiteral("path")).toString() == current);
    }
}

} // namespace
