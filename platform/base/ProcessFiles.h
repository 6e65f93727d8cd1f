#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

/// The running processes as /proc shows them, for programs that link no Qt (the launcher's
/// pgrep) and under the platform core's Workspace. Every read fails quietly (empty, nothing)
/// for a process that has ended or that this user may not look into.
namespace ProcessFiles {

/// The ids of the running processes in /proc order (ascending), this process left out.
std::vector<pid_t> processIds();

/// The user the process runs as (the owner of its /proc folder); nothing when it has ended.
std::optional<uid_t> owner(pid_t pid);

/// The first bytes of the process's command line, at most maxBytes: its arguments, each
/// ended by a NUL, unless the program rewrote it (a browser's title is one text).
std::string commandLine(pid_t pid, size_t maxBytes);
/// The real path of the running program; empty when it cannot be read.
std::string executable(pid_t pid);
/// The process's working folder, links resolved; empty when it cannot be read.
std::string workingFolder(pid_t pid);

/// The state and start of a process, from /proc/<pid>/stat.
struct Status
{
    char state = '?';
    /// The kernel's start time (clock ticks since boot): with the id, it names one process
    /// even after the id has been handed to another, and it orders processes by their start.
    std::uint64_t startTime = 0;

    /// An ended process that was not yet reaped, or one on its way out.
    bool hasEnded() const { return state == 'Z' || state == 'X'; }
};
std::optional<Status> status(pid_t pid);

} // namespace ProcessFiles
