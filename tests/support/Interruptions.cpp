#include "Interruptions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Interruptions {

namespace {

// How long a thread that has ended may take to leave the process.
constexpr int ThreadExitWaitMs = 5000;

int threadCount()
{
    return int(QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Waits until the test runs on its main thread alone, or for at most ThreadExitWaitMs.
void waitUntilAlone()
{
    const timespec pause{0, 1000000};
    for (int waited = 0; threadCount() > 1 && waited < ThreadExitWaitMs; ++waited)
        ::nanosleep(&pause, nullptr);
}

pid_t startChild(const std::function<void()>& work, bool traced)
{
    const pid_t child = forkAlone();
    if (child != 0)
        return child;
    // The child never returns into the test; it leaves without the exit handlers (leak checks,
    // Qt's clean-up) of a process that is not its own.
    if (traced) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(3);
        ::raise(SIGSTOP);
    }
    work();
    ::_exit(0);
}

/// Waits for the child's end; true when a signal ended it.
bool reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFSIGNALED(status);
}

// Whether the descriptor of the traced process is a file (not a pipe, socket or terminal).
bool isFile(pid_t child, unsigned long long fd)
{
    if (fd <= 2)
        return false;
    const QByteArray link = "/proc/" + QByteArray::number(child) + "/fd/" + QByteArray::number(fd);
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 && target[0] == '/' && !QByteArray(target, int(length)).startsWith("/dev/");
}

bool opensForWriting(unsigned long long flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

// Whether the system call about to run changes the file system.
bool changesFiles(pid_t child, const user_regs_struct& regs)
{
#if defined(__x86_64__)
    switch (regs.orig_rax) {
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlink:
    case SYS_unlinkat:
    case SYS_rmdir:
    case SYS_mkdir:
    case SYS_mkdirat:
    case SYS_link:
    case SYS_linkat:
    case SYS_symlink:
    case SYS_symlinkat:
    case SYS_chmod:
    case SYS_fchmod:
    case SYS_fchmodat:
    case SYS_truncate:
    case SYS_ftruncate:
    case SYS_fallocate:
    case SYS_creat:
        return true;
    case SYS_open:
        return opensForWriting(regs.rsi);
    case SYS_openat:
        return opensForWriting(regs.rdx);
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_copy_file_range:
        return isFile(child, regs.orig_rax == SYS_copy_file_range ? regs.rdx : regs.rdi);
    default:
        return false;
    }
#else
    Q_UNUSED(child)
    Q_UNUSED(regs)
    return false;
#endif
}

// Follows the traced child's main thread from system call to system call. Kills it at the
// entry of change number killAt (never, with 0) and returns how many changes it saw.
std::optional<int> follow(pid_t child, int killAt)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        reap(child);
        return std::nullopt;
    }
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        ::kill(child, SIGKILL);
        reap(child);
        return std::nullopt;
    }
    int changes = 0;
    bool entering = true;
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(intptr_t(signal))) != 0)
            break;
        signal = 0;
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
            return changes;
        if (!WIFSTOPPED(status))
            continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal for the child itself: pass it on.
            signal = WSTOPSIG(status);
            continue;
        }
        if (entering) {
            user_regs_struct regs{};
            if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) == 0 && changesFiles(child, regs)) {
                ++changes;
                if (changes == killAt) {
                    ::kill(child, SIGKILL);
                    reap(child);
                    return changes;
                }
            }
        }
        entering = !entering;
    }
    ::kill(child, SIGKILL);
    reap(child);
    return changes;
}

} // namespace

pid_t forkAlone()
{
    // A child has only the forking thread. Threads of the shared pool that it would believe it
    // still has (Qt scales and encodes images on them) would leave its work waiting forever:
    // the pool lets them all end first, so that the child starts threads of its own. And a
    // thread that has ended still gives back what it held as it leaves (the sanitizers'
    // allocator takes its locks then): a child forked in that moment inherits a lock that no
    // thread of its own ever releases, and waits forever at its next allocation.
    QThreadPool::globalInstance()->waitForDone();
    waitUntilAlone();
    std::fflush(nullptr);
    return ::fork();
}

qint64 durationInChildUs(const std::function<void()>& work)
{
    // From the fork, as a kill's delay counts, to the end of the work: the child's exit, which
    // gives back its memory, is no part of it. The child sends the moment its work ended.
    int ends[2];
    if (::pipe(ends) != 0)
        return 0;
    const auto now = [] {
        timespec time{};
        ::clock_gettime(CLOCK_MONOTONIC, &time);
        return qint64(time.tv_sec) * 1000000 + time.tv_nsec / 1000;
    };
    const pid_t child = forkAlone();
    const qint64 forkedAt = now();
    if (child == 0) {
        ::close(ends[0]);
        work();
        const qint64 endedAt = now();
        const ssize_t written = ::write(ends[1], &endedAt, sizeof endedAt);
        ::_exit(written == sizeof endedAt ? 0 : 1);
    }
    ::close(ends[1]);
    qint64 endedAt = forkedAt;
    if (child > 0 && ::read(ends[0], &endedAt, sizeof endedAt) != sizeof endedAt)
        endedAt = forkedAt;
    ::close(ends[0]);
    if (child > 0)
        reap(child);
    return endedAt - forkedAt;
}

bool killAfter(qint64 delayUs, const std::function<void()>& work)
{
    const pid_t child = startChild(work, false);
    if (child < 0)
        return false;
    // The point of interruption is a moment, not a condition to wait for.
    const timespec delay{time_t(delayUs / 1000000), long(delayUs % 1000000) * 1000};
    ::nanosleep(&delay, nullptr);
    ::kill(child, SIGKILL);
    return reap(child);
}

std::optional<int> countChanges(const std::function<void()>& work)
{
    const pid_t child = startChild(work, true);
    if (child < 0)
        return std::nullopt;
    return follow(child, 0);
}

bool killBeforeChange(int n, const std::function<void()>& work)
{
    const pid_t child = startChild(work, true);
    if (child < 0)
        return false;
    return follow(child, n) == n;
}

int randomKillRuns()
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("TESSAVINE_KILL_RUNS", &ok);
    return ok && runs >= 0 ? runs : 20;
}

quint32 seed()
{
    bool ok = false;
    const uint asked = qEnvironmentVariable("TESSAVINE_KILL_SEED").toUInt(&ok);
    return ok ? asked : 55;
}

} // namespace Interruptions
