#pragma once

#include "platform/core/Error.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class SerialQueue;

/// What a background update run reports, always on the main thread and in this order:
/// started, then per app its progress (and a failure when it failed), then completed.
/// Every method is optional: the defaults ignore the report.
class VKAutoUpdateManagerDelegate
{
public:
    virtual ~VKAutoUpdateManagerDelegate() = default;
    /// The number of outdated apps this run updates.
    virtual void autoUpdateStarted(int count) { Q_UNUSED(count) }
    /// Sent before the app's update starts; position counts from 1; appName ends in ".app".
    virtual void autoUpdateProgress(int position, int total, const QString& appName)
    {
        Q_UNUSED(position)
        Q_UNUSED(total)
        Q_UNUSED(appName)
    }
    virtual void autoUpdateCompleted(int updated, int total)
    {
        Q_UNUSED(updated)
        Q_UNUSED(total)
    }
    /// error is the reason the rebuild gave, "Update failed" when it gave none, or the reason
    /// of the exception that stopped the update.
    virtual void autoUpdateFailed(const QString& appName, const QString& error)
    {
        Q_UNUSED(appName)
        Q_UNUSED(error)
    }
};

/// Finds the registered apps written by another version of this application and, when the
/// user switched automatic app updates on, rebuilds them one after another on a serial
/// background queue. Announces a run that rebuilt at least one app with "TessavineAppsUpdated".
class VKAutoUpdateManager final
{
public:
    /// The shortest time between two checks, in seconds.
    static constexpr qint64 CheckInterval = 3600;
    static const QString QueueName;               ///< "com.quenzel.tessavine.autoupdate"
    static const QString AppsUpdatedNotification; ///< "TessavineAppsUpdated"

    /// The process's one manager.
    static VKAutoUpdateManager& sharedManager();
    VKAutoUpdateManager();
    ~VKAutoUpdateManager();
    VKAutoUpdateManager(const VKAutoUpdateManager&) = delete;
    VKAutoUpdateManager& operator=(const VKAutoUpdateManager&) = delete;

    /// The setting "automaticAppUpdates".
    static bool isAutomaticUpdatesEnabled();

    /// Starts a background run when updates are on, the last check is at least an hour old
    /// (or lies in the future) and an app is outdated. Runs its checks on the calling thread.
    /// True when it queued a run.
    bool checkAndUpdateAppsInBackground();
    bool hasOutdatedApps() const;
    /// Bundle paths of the outdated apps, in registry order.
    QStringList getOutdatedApps() const;
    /// "apps", "outdatedApps", "currentVersion", "totalApps", "outdatedCount".
    QVariantMap getAppVersionInfo() const;
    /// Rebuilds every outdated app; runs on the update queue.
    void performBackgroundUpdates();

    /// The delegate must be a QObject implementing VKAutoUpdateManagerDelegate; it is not
    /// owned, and reports meant for a delegate that has gone are dropped.
    QObject* delegate() const;
    void setDelegate(QObject* delegate);
    SerialQueue& updateQueue() const { return *m_updateQueue; }

    /// The rebuild of one app by its bundle path; a failure may leave its reason in error.
    /// Tests replace it.
    using Updater = std::function<bool(const QString& bundlePath, Error* error)>;
    void setUpdater(Updater updater);
    /// The current time. Tests replace it.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock);

private:
    void toDelegate(std::function<void(VKAutoUpdateManagerDelegate&)> report);
    void storeCheckTime();
    QPointer<QObject> delegatePointer() const;

    mutable QMutex m_mutex; // guards the delegate, which the update queue reads
    QPointer<QObject> m_delegate;
    std::unique_ptr<SerialQueue> m_updateQueue;
    Updater m_updater;
    Clock m_clock;
};
