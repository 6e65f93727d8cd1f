#pragma once

#include "ui/export/store/AppUpdateInfo.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

/// The batch update window's state: the generated apps with the version each was built with,
/// the running version, and a batch that rebuilds every outdated app, one after another, on
/// the shared background pool. No widgets; its fields change on the main thread only.
///
/// A running batch keeps its store alive: the window may close, and the batch still ends
/// with its summary. Stores are therefore made by create() and shared.
class AppUpdaterStore final : public QObject, public std::enable_shared_from_this<AppUpdaterStore>
{
    Q_OBJECT
    Q_PROPERTY(AppUpdateInfoList apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY currentVersionChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isUpdating READ isUpdating NOTIFY isUpdatingChanged)
    Q_PROPERTY(double updateProgress READ updateProgress NOTIFY updateProgressChanged)
    Q_PROPERTY(QString currentUpdatingApp READ currentUpdatingApp NOTIFY currentUpdatingAppChanged)
    Q_PROPERTY(int totalAppsToUpdate READ totalAppsToUpdate NOTIFY totalAppsToUpdateChanged)
    Q_PROPERTY(int updatedCount READ updatedCount NOTIFY updatedCountChanged)

public:
    /// The pause after every app of a batch, whatever its outcome.
    static constexpr std::chrono::milliseconds PauseAfterEachApp{500};

    /// Rebuilds one app by its bundle path; true on success.
    using Updater = std::function<bool(const QString& bundlePath)>;
    /// Waits for the duration on the batch's thread.
    using Pause = std::function<void(std::chrono::milliseconds)>;

    /// A new, empty store; it is deleted on the main thread once nothing holds it.
    static std::shared_ptr<AppUpdaterStore> create();

    const AppUpdateInfoList& apps() const { return m_apps; }
    /// The running application's version, known from the start.
    QString currentVersion() const { return m_currentVersion; }
    /// True while loadApps() reads the apps.
    bool isLoading() const { return m_isLoading; }
    bool isUpdating() const { return m_isUpdating; }
    /// The share of the batch's apps started before the current one, 0 to 1.
    double updateProgress() const { return m_updateProgress; }
    QString currentUpdatingApp() const { return m_currentUpdatingApp; }
    int totalAppsToUpdate() const { return m_totalAppsToUpdate; }
    int updatedCount() const { return m_updatedCount; }

    /// Reads the apps and the running version in the background and shows them when they
    /// arrive (dropped when the store has gone by then).
    void loadApps();
    /// Starts a batch over the outdated apps, in list order; does nothing when none is.
    void updateAllApps();
    /// Says how many apps of the last batch were rebuilt; returns when it is answered.
    void showUpdateCompleteAlert();

    /// The rows of the engine's version report ("apps", each with "name", "version", "path",
    /// "needsUpdate"); entries without a path are left out.
    static AppUpdateInfoList appsFromVersionInfo(const QVariantMap& info);

    /// Replaces the rebuild (the engine's by default). For tests and benchmarks.
    void setUpdater(Updater updater);
    /// Replaces the pause between apps (a real wait by default). For tests and benchmarks.
    void setPause(Pause pause);

Q_SIGNALS:
    void appsChanged();
    void currentVersionChanged();
    void isLoadingChanged();
    void isUpdatingChanged();
    void updateProgressChanged();
    void currentUpdatingAppChanged();
    void totalAppsToUpdateChanged();
    void updatedCountChanged();

private:
    AppUpdaterStore();

    static void performUpdates(std::shared_ptr<AppUpdaterStore> store, const AppUpdateInfoList& apps,
                               const Updater& updater, const Pause& pause);
    void applyVersionInfo(const QVariantMap& info);
    void setApps(const AppUpdateInfoList& apps);
    void setCurrentVersion(const QString& version);
    void setIsLoading(bool loading);
    void setIsUpdating(bool updating);
    void setUpdateProgress(double progress);
    void setCurrentUpdatingApp(const QString& name);
    void setTotalAppsToUpdate(int total);
    void setUpdatedCount(int count);

    AppUpdateInfoList m_apps;
    QString m_currentVersion;
    bool m_isLoading = false;
    int m_loadsRunning = 0;
    bool m_isUpdating = false;
    double m_updateProgress = 0;
    QString m_currentUpdatingApp;
    int m_totalAppsToUpdate = 0;
    int m_updatedCount = 0;
    Updater m_updater;
    Pause m_pause;
};
