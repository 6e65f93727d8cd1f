/*
 * Loads the list of generated apps and rebuilds the outdated ones in a batch, doing the slow work
 * on a background thread and posting each state change back to the main thread. loadApps fetches a
 * version report that applyVersionInfo turns into rows. updateAllApps takes a snapshot of the
 * outdated rows and hands it to performUpdates, which ends by showing the summary and loading
 * again. A load holds the store weakly, while a batch shares ownership of it.
 */
#include "AppUpdaterStore.h"

#include "engine/TypedValue.h"
#include "engine/VKAutoUpdateManager.h"
#include "engine/VKUpdaterHelper.h"
#include "platform/core/MainBundle.h"

#include "platform/core/Dispatch.h"
#include "platform/gui/Alert.h"

#include <QVariantList>

#include <thread>

using namespace Qt::StringLiterals;

// Call this on the main thread: a QObject belongs to the thread that creates it, and deleteLater
// deletes it there.
std::shared_ptr<AppUpdaterStore> AppUpdaterStore::create()
{
    // The last holder may be the batch's thread; a QObject must go on its own thread.
    return std::shared_ptr<AppUpdaterStore>(new AppUpdaterStore, [](AppUpdaterStore* store) {
        if (Dispatch::isMainThread())
            delete store;
        else
            store->deleteLater();
    });
}

AppUpdaterStore::AppUpdaterStore()
    : m_currentVersion(MainBundle::shortVersionString()),
      m_updater([](const QString& path) { return VKUpdaterHelper::updateApp(path); }),
      m_pause([](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); })
{}

// A batch copies the updater when it starts, so a replacement takes effect from the next batch;
// the same goes for the pause.
void AppUpdaterStore::setUpdater(Updater updater)
{
    m_updater = std::move(updater);
}

void AppUpdaterStore::setPause(Pause pause)
{
    m_pause = std::move(pause);
}

AppUpdateInfoList AppUpdaterStore::appsFromVersionInfo(const QVariantMap& info)
{
    AppUpdateInfoList apps;
    // A report without "apps" yields an empty list here, and so no rows.
    for (const QVariant& entry : info.value(u"apps"_s).toList()) {
        const QVariantMap app = entry.toMap();
        const QString path = TypedValue::string(app, u"path"_s);
        if (path.isEmpty())
            continue;
        // The id is new on every load, so it can't be used to match a row with the same app after
        // a reload; the path can.
        apps << AppUpdateInfo{QUuid::createUuid(), TypedValue::string(app, u"name"_s),
                              TypedValue::string(app, u"version"_s), path,
                              TypedValue::boolean(app, u"needsUpdate"_s)};
    }
    return apps;
}

void AppUpdaterStore::loadApps()
{
    // Counts overlapping loads: with two running, the first result takes this to 1 and loading
    // stays true; the second takes it to 0 and ends it.
    ++m_loadsRunning;
    setIsLoading(true);
    const std::weak_ptr<AppUpdaterStore> weak = weak_from_this();
    Dispatch::global([weak] {
        const QVariantMap info = VKAutoUpdateManager::sharedManager().getAppVersionInfo();
        Dispatch::main([weak, info] {
            if (const std::shared_ptr<AppUpdaterStore> store = weak.lock())
                store->applyVersionInfo(info);
        });
    });
}

void AppUpdaterStore::applyVersionInfo(const QVariantMap& info)
{
    setApps(appsFromVersionInfo(info));
    const QString version = TypedValue::string(info, u"currentVersion"_s);
    // A report without a version leaves the one already known in place.
    if (!version.isEmpty())
        setCurrentVersion(version);
    // A later load that is still running decides what is shown.
    m_loadsRunning = std::max(0, m_loadsRunning - 1);
    if (m_loadsRunning == 0)
        setIsLoading(false);
}

void AppUpdaterStore::updateAllApps()
{
    AppUpdateInfoList outdated;
    // The batch works on this copy, so a reload that replaces the rows meanwhile does not change
    // what it rebuilds.
    for (const AppUpdateInfo& app : m_apps) {
        if (app.needsUpdate)
            outdated << app;
    }
    if (outdated.isEmpty())
        return;
    // The batch's state is reset before the work is queued, so a previous batch's count can't leak
    // into this one.
    setIsUpdating(true);
    setTotalAppsToUpdate(int(outdated.size()));
    setUpdatedCount(0);
    setUpdateProgress(0);
    // shared_from_this needs a store already held by a shared_ptr, as create() provides. The
    // updater and pause are copied so the background thread does not read the members, and the
    // lambda is mutable so that the store can be moved out of it.
    Dispatch::global([store = shared_from_this(), outdated, updater = m_updater, pause = m_pause]() mutable {
        performUpdates(std::move(store), outdated, updater, pause);
    });
}

void AppUpdaterStore::performUpdates(std::shared_ptr<AppUpdaterStore> store, const AppUpdateInfoList& apps,
                                     const Updater& updater, const Pause& pause)
{
    const qsizetype total = apps.size();
    for (qsizetype i = 0; i < total; ++i) {
        const AppUpdateInfo& app = apps.at(i);
        // Counts the apps before this one: a batch of four reports 0, 0.25, 0.5 and 0.75, and does
        // not reach 1.
        const double progress = double(i) / double(total);
        Dispatch::main([store, name = app.name, progress] {
            store->setCurrentUpdatingApp(name);
            store->setUpdateProgress(progress);
        });
        if (updater(app.path)) {
            // The count is read and raised within one main-thread step, so the background thread
            // does not touch it. A failed rebuild leaves it as it is.
            Dispatch::main([store] { store->setUpdatedCount(store->updatedCount() + 1); });
        }
        pause(PauseAfterEachApp);
    }
    // This thread lets go of the store here, so its last holder is the main thread.
    Dispatch::main([store = std::move(store)] {
        // Cleared before the alert, which blocks until answered; otherwise the batch would still
        // read as running behind it. The reload waits for the answer too.
        store->setIsUpdating(false);
        store->showUpdateCompleteAlert();
        // Each app's result shows: rebuilt ones now read as current, failed ones still not.
        store->loadApps();
    });
}

void AppUpdaterStore::showUpdateCompleteAlert()
{
    Alert alert;
    alert.style = Alert::Style::Informational;
    alert.messageText = tr("Update Complete");
    // Reads the counts as they stand when the alert is built: three successes in a batch of four
    // give "3 out of 4".
    alert.informativeText =
        tr("Successfully updated %1 out of %2 app(s).").arg(m_updatedCount).arg(m_totalAppsToUpdate);
    alert.addButtonWithTitle(tr("OK"));
    alert.runModal();
}

void AppUpdaterStore::setApps(const AppUpdateInfoList& apps)
{
    m_apps = apps;
    Q_EMIT appsChanged();
}

void AppUpdaterStore::setCurrentVersion(const QString& version)
{
    m_currentVersion = version;
    Q_EMIT currentVersionChanged();
}

void AppUpdaterStore::setIsLoading(bool loading)
{
    // An overlapping load sets true again, and this check spares listeners a repeated signal; the
    // other setters here emit on every call.
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void AppUpdaterStore::setIsUpdating(bool updating)
{
    m_isUpdating = updating;
    Q_EMIT isUpdatingChanged();
}

void AppUpdaterStore::setUpdateProgress(double progress)
{
    m_updateProgress = progress;
    Q_EMIT updateProgressChanged();
}

void AppUpdaterStore::setCurrentUpdatingApp(const QString& name)
{
    m_currentUpdatingApp = name;
    Q_EMIT currentUpdatingAppChanged();
}

void AppUpdaterStore::setTotalAppsToUpdate(int total)
{
    m_totalAppsToUpdate = total;
    Q_EMIT totalAppsToUpdateChanged();
}

void AppUpdaterStore::setUpdatedCount(int count)
{
    m_updatedCount = count;
    Q_EMIT updatedCountChanged();
}
