#pragma once

#include "PrivateMounts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

/// Process ids as they fall once the kernel's ids have wrapped, without touching the
/// machine: a child gets a process-id namespace of its own (inside the private mount and, when
/// not run as root, user namespace of PrivateMounts) with its own /proc, where the test chooses the id of
/// each process it starts, so a process started later may have the lower id. Everything started there ends
/// with the body (the namespace's first process).
namespace PrivatePids {

namespace detail {

inline bool writeText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// Clock ticks since boot, as /proc/<pid>/stat counts a process's start.
inline unsigned long long ticksNow()
{
    std::ifstream uptime("/proc/uptime");
    double seconds = 0;
    uptime >> seconds;
    return static_cast<unsigned long long>(seconds * double(::sysconf(_SC_CLK_TCK)));
}

inline unsigned long long startTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    size_t at = nameEnd + 1;
    for (int field = 0; field < 19 && at != std::string::npos; ++field)
        at = text.find(' ', at + 1);
    return at == std::string::npos ? 0 : std::strtoull(text.c_str() + at + 1, nullptr, 10);
}

/// Mounts the namespace's own /proc and runs body: what the first process of a private
/// process-id namespace does. Its exit code.
inline int runAsFirstProcess(const std::function<int()>& body)
{
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        std::fprintf(stderr, "no private /proc: %s\n", std::strerror(errno));
        return 125;
    }
    const int code = body();
    std::fflush(nullptr);
    return code;
}

} // namespace detail

/// Runs body as the first process of a private process-id namespace with its own /proc, in
/// a child with a private mount namespace (PrivateMounts::runInChild), and returns its exit
/// code; nothing when the namespaces cannot be had here (code 125 is kept for that). body
/// reports through its exit code and standard error, never into the test framework.
inline std::optional<int> runInChild(const std::function<int()>& body)
{
    return PrivateMounts::runInChild([&] {
        if (::unshare(CLONE_NEWPID) != 0) {
            std::fprintf(stderr, "no private process ids: %s\n", std::strerror(errno));
            return 125;
        }
        // The namespace's first process is the next child; everything it starts ends with it.
        const pid_t first = ::fork();
        if (first == 0)
            ::_exit(detail::runAsFirstProcess(body));
        int status = 0;
        const bool ended = first > 0 && ::waitpid(first, &status, 0) == first && WIFEXITED(status);
        return ended ? WEXITSTATUS(status) : 126;
    });
}

/// Inside runInChild: starts the program (argv[0] is the path it is started as) with that
/// process id, in folder, reading its input from the descriptor. The id it got (check it),
/// or -1.
inline pid_t startWithId(pid_t id, const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, int input)
{
    if (!detail::writeText("/proc/sys/kernel/ns_last_pid", std::to_string(id - 1)))
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (::chdir(folder.c_str()) != 0 || ::dup2(input, STDIN_FILENO) < 0)
            ::_exit(127);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

/// Inside runInChild: waits until the process runs the program it was started with (its
/// command line begins with the given first argument) and the clock has ticked since it
/// started, so that a process started next has a later start time; false after ten seconds.
inline bool waitUntilStartedAndTicked(pid_t pid, const std::string& firstArgument)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string line;
        std::getline(file, line, '\0');
        const unsigned long long started = detail::startTicks(pid);
        if (line == firstArgument && started != 0 && detail::ticksNow() > started)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

/// Two processes of the program as an engine and a link's hand-off to it stand once ids have
/// wrapped: the engine started first, the hand-off later but with the lower id.
struct WrappedStarts
{
    pid_t engine = 0;
    pid_t handOff = 0;
};

/// Inside runInChild: starts the program in folder as the engine (id 300, "--args") and then
/// as the hand-off (id 100, with a link), both reading an input that stays open; nothing when
/// either did not start so.
inline std::optional<WrappedStarts> startEngineThenHandOff(const std::string& program,
                                                           const std::string& folder)
{
    int input[2];
    if (::pipe(input) != 0)
        return std::nullopt;
    const pid_t engine = startWithId(300, program, {program, "--args"}, folder, input[0]);
    if (engine != 300 || !waitUntilStartedAndTicked(engine, program))
        return std::nullopt;
    const pid_t handOff = startWithId(100, program, {program, "https://x.example/"}, folder, input[0]);
    if (handOff != 100 || !waitUntilStartedAndTicked(handOff, program))
        return std::nullopt;
    return WrappedStarts{engine, handOff};
}

/// Runs check in a private process-id namespace (runInChild) once the program has started in
/// folder as an engine and then as its hand-off with the lower id (startEngineThenHandOff);
/// check's code, 2 when the two did not start so, nothing without the namespaces.
inline std::optional<int> runWithEngineThenHandOff(const std::string& program, const std::string& folder,
                                                   const std::function<int(const WrappedStarts&)>& check)
{
    return runInChild([&] {
        const std::optional<WrappedStarts> started = startEngineThenHandOff(program, folder);
        return started ? check(*started) : 2;
    });
}

} // namespace PrivatePids
