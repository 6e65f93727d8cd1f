#include "DetachedStart.h"

#include "ExecArguments.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DetachedStart {

namespace {

// Runs in the grandchild: only calls that are safe after fork.
[[noreturn]] void becomeProgram(char* const* argv, int reportFd)
{
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO)
            ::close(null);
    }
    ::execv(argv[0], argv);
    const int code = errno;
    (void)!::write(reportFd, &code, sizeof code);
    ::_exit(127);
}

} // namespace

bool start(const std::string& program, const std::vector<std::string>& arguments)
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
            becomeProgram(argv.argv(), report[1]);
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
