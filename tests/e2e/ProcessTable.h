#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <unistd.h>

/// One process of this user as /proc shows it.
struct ProcessInfo
{
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t session = 0;
    QStringList arguments;
    /// The real path of the running program ("/proc/<pid>/exe").
    QString executable;
    QString workingDirectory;

    /// Whether the program, its first argument or its working folder lies inside the folder.
    bool isInside(const QString& folder) const;
    /// Whether this is a browser's own helper process (renderer, zygote, utility).
    bool isBrowserHelper() const;
};

/// The processes of the machine, for tests that follow programs they did not start
/// themselves (a browser's native-messaging host, a helper started detached).
class ProcessTable final
{
public:
    /// Every process of that user (by default this one) that still runs (zombies are left out).
    static QList<ProcessInfo> snapshot(uid_t user = ::getuid());
    /// The running process of that user whose first argument is exactly this path, if there
    /// is one.
    static QList<ProcessInfo> withFirstArgument(const QString& path, uid_t user = ::getuid());
    /// The running processes whose program is this file.
    static QList<ProcessInfo> withExecutable(const QString& path);
    /// The running browser of that user started as this path (an app's engine, which runs as
    /// the slot's program: the launcher program, until it has started the browser).
    static QList<ProcessInfo> browserStartedAs(const QString& path, const QString& browserBinary,
                                               uid_t user = ::getuid());
    /// The running processes that descend from that one, whoever they run as (a sandboxed
    /// browser process is not dumpable, so the system shows it as root's).
    static QList<ProcessInfo> descendantsOf(pid_t ancestor);
    /// Kills every process of that user inside the folder and everything in their sessions,
    /// until none is left or the deadline passes. Returns how many processes were killed.
    static int killEverythingInside(const QString& folder, uid_t user = ::getuid());

    ProcessTable() = delete;
};
