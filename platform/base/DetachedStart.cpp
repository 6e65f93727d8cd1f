#include "DetachedStart.h"

#include "ExecArguments.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DetachedStart {

namespace {

// What follows runs between fork and exec: only calls that are safe there, no allocation.

bool parseDescriptor(const char* name, int* fd)
{
    if (*name == '\0')
        return false;
    int value = 0;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9')
            return false;
        value = value * 10 + (*name - '0');
    }
    *fd = value;
    return true;
}

// For kernels without close_range's close-on-exec flag.
bool closeOnExecListedDescriptors()
{
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    alignas(dirent64) char buffer[4096];
    ssize_t got = 0;
    bool marked = true;
    while ((got = ::getdents64(folder, buffer, sizeof buffer)) > 0) {
        for (ssize_t offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            int fd = -1;
            if (parseDescriptor(entry->d_name, &fd) && fd > STDERR_FILENO && fd != folder)
                marked = ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 && marked;
        }
    }
    ::close(folder);
    return got == 0 && marked;
}

// Every descriptor above the standard streams, whoever opened it and however, is closed by
// the exec: the program holds nothing of ours. Marked rather than closed, so that the
// report pipe still tells a failed exec.
bool closeOnExecAboveStandardStreams()
{
    return ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0 || closeOnExecListedDescriptors();
}

[[noreturn]] void reportFailure(int reportFd)
{
    const int code = errno;
    (void)!::write(reportFd, &code, sizeof code);
    ::_exit(127);
}

// Runs in the grandchild.
[[noreturn]] void becomeProgram(char* const* argv, const char* workingDirectory, int reportFd)
{
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0)
        reportFailure(reportFd);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO)
        ::close(null);
    if (!closeOnExecAboveStandardStreams())
        reportFailure(reportFd);
    if (*workingDirectory != '\0' && ::chdir(workingDirectory) != 0)
        reportFailure(reportFd);
    ::execv(argv[0], argv);
    reportFailure(reportFd);
}

} // namespace

bool start(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& workingDirectory)
{
    const ExecArguments argv(program, arguments);

    // The grandchild tells an exec failure through the pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        const int code = errno;
        ::close(report[0]);
        ::close(report[1]);
        errno = code;
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        // The second fork leaves the program without a parent to wait for it and unable to
        // take a terminal again.
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            becomeProgram(argv.argv(), workingDirectory.c_str(), report[1]);
        if (grandchild < 0) {
            const int code = errno;
            (void)!::write(report[1], &code, sizeof code);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int code = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &code, sizeof code);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got == ssize_t(sizeof code)) {
        errno = code;
        return false;
    }
    return true;
}

} // namespace DetachedStart
