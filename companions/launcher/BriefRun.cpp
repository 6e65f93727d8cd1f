/*
 * Runs a tool with its standard output on a non-blocking pipe and collects what it writes. The
 * loop in run alternates between checking for the tool's exit and draining the pipe, so neither a
 * silent tool nor a chatty one hides the deadline check for long.
 */
#include "BriefRun.h"

#include "platform/base/ExecArguments.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace BriefRun {

namespace {

// Appends what the pipe holds now; false once the writer has closed it.
bool readAvailable(int fd, std::string& output)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return false;
        // An empty pipe or an interrupted read still counts as open, so the caller tries again on
        // its next pass; other errors count as closed.
        if (got < 0)
            return errno == EAGAIN || errno == EINTR;
        // Bytes past the limit are read and dropped, so the pipe keeps draining. With 65000 bytes
        // held and 4096 read, 536 are kept. The inner min keeps the unsigned subtraction from
        // wrapping.
        output.append(buffer,
                      std::min(size_t(got), MaxOutputBytes - std::min(output.size(), MaxOutputBytes)));
    }
}

pid_t spawn(const std::string& tool, const std::vector<std::string>& arguments, int outputFd)
{
    const ExecArguments argv(tool, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.program(), &actions, nullptr, argv.argv(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

} // namespace

Outcome run(const std::string& tool, const std::vector<std::string>& arguments)
{
    Outcome outcome;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return outcome;
    // The parent's copy of the write end is closed right after the spawn; while it stayed open,
    // the reader would never see end of file.
    const pid_t pid = spawn(tool, arguments, pipeFds[1]);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LimitMs);
    bool open = true;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // Whatever the tool wrote is in the pipe by now; a descendant that keeps it open
            // is not waited for.
            if (open)
                readAvailable(pipeFds[0], outcome.output);
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        // A killed tool is still reaped, so no zombie remains; the status stays -1 and the output
        // read so far is returned.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        if (open) {
            pollfd ready{pipeFds[0], POLLIN, 0};
            ::poll(&ready, 1, 5);
            open = readAvailable(pipeFds[0], outcome.output);
        } else {
            // Polling a pipe whose writers are gone returns at once, so a plain sleep keeps this
            // loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::close(pipeFds[0]);
    return outcome;
}

} // namespace BriefRun
