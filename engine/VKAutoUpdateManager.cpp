/*
 * Finds registered generated apps whose version differs from the running application's and
 * rebuilds them on a background queue. A check runs on the caller's thread, passes the enabled
 * setting and the minimum interval, and queues a job only if something is outdated. The job lists
 * the apps afresh, calls the updater for one after another and sends its reports to the delegate
 * on the main thread. The check time is stored when a check finds nothing or a job finishes, and
 * it holds back the next check. The updater and clock are replaceable and should be set before a
 * check starts.
 */
#include "VKAutoUpdateManager.h"

#include "GeneratedAppInfo.h"
#include "TypedValue.h"
#include "VKAppTracker.h"
#include "VKUpdaterHelper.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

using namespace Qt::StringLiterals;

const QString VKAutoUpdateManager::QueueName = u"com.quenzel.tessavine.autoupdate"_s;
const QString VKAutoUpdateManager::AppsUpdatedNotification = u"TessavineAppsUpdated"_s;

namespace {

const QString EnabledKey = u"automaticAppUpdates"_s;
const QString LastCheckKey = u"lastAutoUpdateCheck"_s;

/// A registered generated app as its Info.plist describes it.
struct GeneratedApp
{
    QString path;
    QString version; ///< empty when the Info.plist has none
};

/// The registered generated apps, in registry order; what cannot be read is skipped.
QList<GeneratedApp> generatedApps()
{
    // The registry is a sorted map, so the order is that of the appIDs. Two records naming the
    // same bundle yield two entries.
    QList<GeneratedApp> apps;
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (it.value().metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariant path = it.value().toMap().value(u"appPath"_s);
        if (path.metaType().id() != QMetaType::QString || path.toString().isEmpty() ||
            !QFileInfo::exists(path.toString()))
            continue;
        bool ok = false;
        const QVariantMap info = GeneratedAppInfo::read(path.toString(), &ok);
        // The identifier test keeps a bundle that merely sits at a registered path, but was not
        // generated, from being rebuilt.
        if (!ok || !GeneratedAppInfo::isGeneratedIdentifier(info.value(u"CFBundleIdentifier"_s)))
            continue;
        apps.append({path.toString(), TypedValue::string(info, u"CFBundleShortVersionString"_s)});
    }
    return apps;
}

bool isOutdated(const GeneratedApp& app, const QString& currentVersion)
{
    // Any other version, older or newer, was written by another generator.
    return app.version.isEmpty() || app.version != currentVersion;
}

QString bundleName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

VKAutoUpdateManager& VKAutoUpdateManager::sharedManager()
{
    static VKAutoUpdateManager manager;
    return manager;
}

VKAutoUpdateManager::VKAutoUpdateManager()
    : m_updateQueue(std::make_unique<SerialQueue>(QueueName)),
      m_updater([](const QString& path, Error* error) { return VKUpdaterHelper::updateApp(path, error); }),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{}

VKAutoUpdateManager::~VKAutoUpdateManager()
{
    // Queued jobs hold a bare this, so they must end before the members they use are destroyed.
    m_updateQueue->waitForDone();
}

bool VKAutoUpdateManager::isAutomaticUpdatesEnabled()
{
    return UserDefaults::standard().boolForKey(EnabledKey);
}

// The lock is released before the caller uses the raw pointer, so it is reliable only on the
// thread where the delegate is destroyed.
QObject* VKAutoUpdateManager::delegate() const
{
    return delegatePointer().data();
}

// The delegate is not owned; its destruction leaves a null guard, which toDelegate passes over.
void VKAutoUpdateManager::setDelegate(QObject* delegate)
{
    QMutexLocker lock(&m_mutex);
    m_delegate = delegate;
}

QPointer<QObject> VKAutoUpdateManager::delegatePointer() const
{
    QMutexLocker lock(&m_mutex);
    return m_delegate;
}

void VKAutoUpdateManager::setUpdater(Updater updater)
{
    // The mutex does not cover this member, and the queued job calls it, so it must not be
    // replaced while a job may run.
    m_updater = std::move(updater);
}

void VKAutoUpdateManager::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// Returns true only when a job was queued. Being disabled or too early leaves the stored check
// time as it was.
bool VKAutoUpdateManager::checkAndUpdateAppsInBackground()
{
    Log::nslog(u"Auto-update: Starting automatic update check"_s);
    if (!isAutomaticUpdatesEnabled()) {
        Log::nslog(u"Auto-update: Automatic updates are disabled"_s);
        return false;
    }
    const QVariant lastCheck = UserDefaults::standard().object(LastCheckKey);
    // A missing or non-date value counts as never checked, and the check goes on.
    if (lastCheck.metaType().id() == QMetaType::QDateTime) {
        const qint64 elapsed = lastCheck.toDateTime().secsTo(m_clock());
        // A check time in the future means the clock was set back; it must not stop updates.
        if (elapsed >= 0 && elapsed < CheckInterval) {
            Log::nslog(u"Auto-update: Skipping check - last update was less than 1 hour ago"_s);
            return false;
        }
    }
    if (hasOutdatedApps()) {
        Log::nslog(u"Auto-update: Found outdated apps, starting background update"_s);
        m_updateQueue->async([this] { performBackgroundUpdates(); });
        return true;
    }
    Log::nslog(u"Auto-update: No outdated apps found"_s);
    // No job will run to store the time, so it is stored here; otherwise each call would scan all
    // apps again.
    storeCheckTime();
    return false;
}

bool VKAutoUpdateManager::hasOutdatedApps() const
{
    return !getOutdatedApps().isEmpty();
}

QStringList VKAutoUpdateManager::getOutdatedApps() const
{
    const QString current = MainBundle::shortVersionString();
    QStringList outdated;
    for (const GeneratedApp& app : generatedApps()) {
        if (!isOutdated(app, current))
            continue;
        outdated << app.path;
        Log::nslog(u"Auto-update: Found outdated app %1 (version: %2, current: %3)"_s.arg(
            bundleName(app.path), app.version, current));
    }
    return outdated;
}

// Applies the same rule as getOutdatedApps but logs nothing. With current version 2.0 and apps at
// 2.0, 1.9 and none, totalApps is 3, outdatedCount is 2 and the last app's version reads
// "Unknown".
QVariantMap VKAutoUpdateManager::getAppVersionInfo() const
{
    const QString current = MainBundle::shortVersionString();
    QVariantList apps;
    QVariantList outdated;
    for (const GeneratedApp& app : generatedApps()) {
        const bool needsUpdate = isOutdated(app, current);
        apps << QVariantMap{
            {u"path"_s, app.path},
            {u"name"_s, bundleName(app.path)},
            {u"version"_s, app.version.isEmpty() ? u"Unknown"_s : app.version},
            {u"needsUpdate"_s, needsUpdate},
        };
        if (needsUpdate)
            outdated << app.path;
    }
    return {
        {u"apps"_s, apps},
        {u"outdatedApps"_s, outdated},
        {u"currentVersion"_s, current},
        {u"totalApps"_s, qint64(apps.size())},
        {u"outdatedCount"_s, qint64(outdated.size())},
    };
}

void VKAutoUpdateManager::performBackgroundUpdates()
{
    // The list is read again because apps may have been updated or removed since the check that
    // queued this job. If it is now empty, the delegate still hears of a start and a completion
    // with zero apps.
    const QStringList paths = getOutdatedApps();
    const int total = int(paths.size());
    Log::nslog(u"Auto-update: Starting update of %1 apps"_s.arg(total));
    Log::nslog(u"Auto-update: Note: User data (extensions, history, etc.) will be preserved during "
               "updates"_s);
    toDelegate([total](VKAutoUpdateManagerDelegate& delegate) { delegate.autoUpdateStarted(total); });

    int updated = 0;
    for (int i = 0; i < total; ++i) {
        const QString path = paths.at(i);
        const QString name = bundleName(path);
        // Sent before the rebuild and counted from 1, so the first of three apps is reported as 1
        // of 3 while its work begins. Values are captured by copy because the report runs on
        // another thread.
        toDelegate([i, total, name](VKAutoUpdateManagerDelegate& delegate) {
            delegate.autoUpdateProgress(i + 1, total, name);
        });
        try {
            // A fresh Error for each app keeps one app's reason from being reported for the next.
            Error error;
            if (m_updater(path, &error)) {
                ++updated;
                Log::nslog(u"Auto-update: Successfully updated %1"_s.arg(name));
            } else {
                Log::nslog(u"Auto-update: Failed to update %1"_s.arg(name));
                // The rebuild's own reason tells the user what to mend; only a rebuild that
                // gave none is a bare failure.
                const QString reason =
                    error.localizedDescription.isEmpty()
                        ? QCoreApplication::translate("VKAutoUpdateManager", "Update failed")
                        : error.localizedDescription;
                toDelegate([name, reason](VKAutoUpdateManagerDelegate& delegate) {
                    delegate.autoUpdateFailed(name, reason);
                });
            }
        } catch (const std::exception& exception) {
            const QString reason = QString::fromUtf8(exception.what());
            Log::nslog(u"Auto-update: Exception while updating %1: %2"_s.arg(name, reason));
            toDelegate([name, reason](VKAutoUpdateManagerDelegate& delegate) {
                delegate.autoUpdateFailed(name, reason);
            });
        }
    }

    // Stored even when some apps failed, so they are not tried again until the interval has
    // passed.
    storeCheckTime();
    Log::nslog(u"Auto-update: Completed. Updated %1 out of %2 apps"_s.arg(updated).arg(total));
    toDelegate([updated, total](VKAutoUpdateManagerDelegate& delegate) {
        delegate.autoUpdateCompleted(updated, total);
    });
    // Observers are called on the posting thread, hence the move to the main thread. Nothing is
    // posted when no app was updated.
    Dispatch::main([updated] {
        if (updated >= 1)
            NotificationCenter::defaultCenter().post(AppsUpdatedNotification, QVariant(),
                                                     {{u"updatedCount"_s, qint64(updated)}});
    });
}

void VKAutoUpdateManager::toDelegate(std::function<void(VKAutoUpdateManagerDelegate&)> report)
{
    // The guard is taken now but only looked through on the main thread, where the delegate
    // lives and goes.
    Dispatch::main([target = delegatePointer(), report = std::move(report)] {
        // The cast gives null both for a delegate that is gone and for an object without the
        // delegate interface; the report is then dropped.
        if (auto* delegate = dynamic_cast<VKAutoUpdateManagerDelegate*>(target.data()))
            report(*delegate);
    });
}

void VKAutoUpdateManager::storeCheckTime()
{
    // Uses the same clock as the interval test, so a replaced clock governs both sides of the
    // comparison.
    UserDefaults::standard().setObject(LastCheckKey, m_clock());
}
