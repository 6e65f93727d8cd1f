#pragma once

#include "HelperTiming.h"

#include "platform/core/Guarded.h"
#include "platform/core/Workspace.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class Kessling;

/// The browser-watch helper. Started by a generated app's launcher beside the engine, it
/// finds the engine copy's running process, waits for it to end, then tells the app's host
/// to quit, deletes the engine copy and puts a fresh Nestlet copy carrying the app's icon (when it has one)
/// in the engine slot <Resources>/<app name>.app. Each run serves one run of the app: its
/// engine, and the one that takes over from it as it quits.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    static inline const QString PkillTool = QStringLiteral("/usr/bin/pkill");
    static inline const QString CodesignTool = QStringLiteral("/usr/bin/codesign");
    static inline const QString XattrTool = QStringLiteral("/usr/bin/xattr");
    static inline const QString TouchTool = QStringLiteral("/usr/bin/touch");

    /// arguments: the process's arguments, the program first, then the app name and the
    /// browser's display name. resourcesPath: the folder that holds the helper's own bundle.
    AppDelegate(QStringList arguments, QString resourcesPath, HelperTiming timing = {},
                QObject* parent = nullptr);
    /// Waits for the helper's threads, which end by themselves soon after a termination request.
    ~AppDelegate() override;
    Q_DISABLE_COPY_MOVE(AppDelegate)

    /// The start-up: startUp(), then the engine search on a thread of its own.
    void applicationDidFinishLaunching();
    /// Stops watching and waits for the helper's threads.
    void applicationWillTerminate();

    /// Records the engine slot and makes the channel to the host. False (with termination
    /// requested) when the app name is missing or cannot name an item of <Resources>.
    bool startUp();
    /// Looks for the engine's process for the search window and hands it to the main thread
    /// to be watched; requests termination when there is none.
    void startMonitoring();
    /// The end signal: the engine's process has ended. On a thread of its own, looks once more
    /// for the app's engine and watches the one that runs on, else cleans up.
    void cleanUpViaNotif();
    /// Deletes the engine copy, tells the host to quit and rebuilds the engine slot; acts once
    /// per process and requests termination when done or stopped.
    void cleanUp();
    /// Asks the application to end.
    void terminateApp();

    /// The engine slot, once the start-up has recorded it.
    std::optional<QString> appNameBundlePath() const { return m_appNameBundlePath.read(); }
    /// Whether the start-up could make the channel to the host.
    bool hasChannel() const { return m_kessling != nullptr; }

    /// An app name that names exactly one item of <Resources> (`PathComponent::isSingle`).
    static bool isUsableAppName(const QString& name);
    /// text as an extended regular expression that matches exactly that text.
    static QString literalPattern(const QString& text);

Q_SIGNALS:
    /// terminateApp() ran; the process's entry ends the application.
    void terminationRequested();

private:
    void requestTermination();
    void startThread(void (AppDelegate::*work)());
    void watchEngine(const RunningProcess& process);
    /// Looks for the engine for the window; the one found is watched from the main thread.
    bool watchEngineFoundWithin(std::chrono::milliseconds window);
    void followSuccessorOrCleanUp();
    bool rebuildEngineSlot();
    void quitHost(const QString& resourcesPath);

    const QStringList m_arguments;
    const QString m_resourcesPath;
    const HelperTiming m_timing;

    // Written by the search thread before the watch starts, read only afterwards.
    QString m_applicationPath;
    std::optional<RunningProcess> m_runningApplication;
    Guarded<bool> m_cleanUpRunning{false};
    std::unique_ptr<Kessling> m_kessling;
    Guarded<std::optional<QString>> m_appNameBundlePath;

    // Lets a search in progress end early when the helper ends for another reason.
    std::atomic<bool> m_stopping{false};
    // Started and joined on the main thread only.
    std::vector<std::thread> m_threads;
};
