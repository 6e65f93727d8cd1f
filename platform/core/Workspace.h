#pragma once

#include "Error.h"

#include <QUrl>

#include <functional>
#include <optional>

class QObject;

/// One running process: its id and the kernel's start time, which together still name the
/// same process after the id has been handed to another one.
struct RunningProcess
{
    qint64 pid = 0;
    quint64 startTime = 0;

    bool operator==(const RunningProcess&) const = default;
};

/// The desktop's handlers for links, documents and applications, and the running processes
/// of application bundles.
class Workspace final
{
public:
    /// How watchProcessExit notices the end of a process.
    enum class ExitWatch
    {
        /// A process handle (pidfd) where the kernel offers one, else polling.
        Automatic,
        /// Polling only; the way taken on kernels without process handles.
        Polling,
    };
    /// The pause between two looks at a process that is watched by polling.
    static constexpr int ExitPollIntervalMs = 50;

    /// Opens an http, https or mailto link with the user's default handler (xdg-open,
    /// started detached and never through a shell). Other schemes are refused.
    static bool openURL(const QUrl& url, Error* error = nullptr);

    /// The tool that hands links to the desktop.
    static QString openTool();

    /// Shows the item at the absolute path selected in the file manager: asks the desktop's
    /// file manager over the session bus (freedesktop FileManager1 ShowItems, through
    /// busTool()); without a session bus or that tool, opens the folder that holds the item
    /// (openFolder). Started detached and never through a shell. Refused when nothing is at
    /// the path.
    static bool revealFile(const QString& path, Error* error = nullptr);

    /// Opens a folder in the file manager through openTool(), detached. The platform's
    /// applications folder ("/Applications") means Paths::resolveApplicationsFolder's folder.
    /// Refused unless the folder exists.
    static bool openFolder(const QString& folder, Error* error = nullptr);

    /// The tool that sends messages on the session bus.
    static QString busTool();

    /// Starts the application bundle's executable, Contents/MacOS/<CFBundleExecutable>,
    /// detached, without arguments and never through a shell. Refused unless the bundle has a
    /// readable Contents/Info.plist whose CFBundleExecutable is a text without "/" that names
    /// a regular executable file.
    static bool openApplication(const QString& bundlePath, Error* error = nullptr);
    /// Starts the application bundle's executable as openApplication does, with the address as
    /// its one argument, so that the application itself opens it (a browser's own pages, which
    /// no other handler knows). The same refusals as openApplication.
    static bool openURLWithApplication(const QString& address, const QString& bundlePath,
                                       Error* error = nullptr);

    /// The main process of the application bundle at bundlePath among this user's processes:
    /// one whose executable or first argument lies inside the bundle. A browser's helper
    /// processes (an argument "--type=…") are not the application. With an executable name,
    /// only a process started as <bundle>/Contents/MacOS/<executableName> counts (another
    /// program of the same bundle does not); when that program is an engine slot's, the app's
    /// engine also counts by the switches its browser keeps when it rewrites its command line
    /// (EngineProcess::isAppEngineCommandLine). Of several, the earliest-started. nullopt when none runs.
    static std::optional<RunningProcess> findApplicationProcess(const QString& bundlePath,
                                                                const QString& executableName = {});

    /// Whether the process still runs (a process that has ended but was not yet reaped by its
    /// parent does not).
    static bool isRunning(const RunningProcess& process);

    /// Calls onExit once, on context's thread, when the process has ended; queued at once when
    /// it has ended already. The watch ends with context. context's thread needs an event loop.
    static void watchProcessExit(const RunningProcess& process, QObject* context,
                                 std::function<void()> onExit, ExitWatch method = ExitWatch::Automatic);

    Workspace() = delete;
};
