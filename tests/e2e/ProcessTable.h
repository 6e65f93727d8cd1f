#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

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
    /// Every process of this user that still runs (zombies are left out).
    static QList<ProcessInfo> snapshot();
    /// The running process whose first argument is exactly this path, if there is one.
    static QList<ProcessInfo> withFirstArgument(const QString& path);
    /// The running processes whose program is this file.
    static QList<ProcessInfo> withExecutable(const QString& path);
    /// Kills every process inside the folder and everything in their sessions, until none
    /// is left or the deadline passes. Returns how many processes were killed.
    static int killEverythingInside(const QString& folder);

    ProcessTable() = delete;
};
