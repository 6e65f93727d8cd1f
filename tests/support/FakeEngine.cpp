// A stand-in for a browser binary, for tests that start generated apps: it answers
// "--version" as a browser does; otherwise it records how it was started in the file that
// ENGINE_LOG names (see FakeEngineRecord.h) and stays until its standard input closes, as a
// running engine stays. A compiled program, not a script: a script loses the argv[0] it
// was started with, by which the launcher and the helper know an app's engine.
//
// Two habits of real browsers, on request:
// - ENGINE_TITLE=one-text: before it records its start, it rewrites its command line as
//   Chromium-family browsers do once a session bus runs: one text, the installed program
//   (this binary's real path) first, then the switches, then the other arguments, padded
//   with NULs. The slot's path is then gone from it.
// - ENGINE_HANDOFF_MS=<ms>: a start on a profile (--user-data-dir, read from the working
//   folder) that another instance already runs hands over to it: it records its start and
//   ends that many milliseconds later, as a browser passes a link to its running instance
//   (with its command line as started: it ends before it would rewrite it).

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool writeRecord(const char* logPath, const std::vector<std::string>& arguments)
{
    std::string record = std::to_string(::getpid());
    record += '\0';
    char folder[4096];
    record += ::getcwd(folder, sizeof folder) ? folder : "";
    record += '\0';
    for (const std::string& argument : arguments) {
        record += argument;
        record += '\0';
    }
    // Whole or not at all: the test reads the file as soon as it appears.
    const std::string temporary = std::string(logPath) + ".tmp." + std::to_string(::getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    return std::fclose(file) == 0 && written && std::rename(temporary.c_str(), logPath) == 0;
}

// The kernel shows the bytes from argv[0] to the end of the last argument as the command line;
// rewriting them in place is how a program retitles itself.
void rewriteTitle(int argc, char** argv, const std::vector<std::string>& arguments)
{
    char program[PATH_MAX];
    std::string title = ::realpath("/proc/self/exe", program) ? program : arguments.front();
    for (const bool switches : {true, false}) {
        for (size_t i = 1; i < arguments.size(); ++i) {
            if (arguments[i].starts_with('-') == switches)
                title += ' ' + arguments[i];
        }
    }
    char* start = argv[0];
    const size_t area = size_t(argv[argc - 1] + std::strlen(argv[argc - 1]) - start);
    const size_t kept = std::min(title.size(), area);
    std::memcpy(start, title.data(), kept);
    std::memset(start + kept, 0, area + 1 - kept);
}

// Whether another instance runs on this start's profile; this one holds the profile's lock
// from here on when none does.
bool profileIsTaken(const std::vector<std::string>& arguments)
{
    constexpr std::string_view Switch = "--user-data-dir=";
    std::string profile;
    for (const std::string& argument : arguments) {
        if (argument.starts_with(Switch))
            profile = argument.substr(Switch.size());
    }
    if (profile.empty())
        return false;
    const int fd = ::open((profile + "/fake-engine.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Kept open for the process's life: the lock ends with it.
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::puts("Google Chrome 120.0.6099.109");
        return 0;
    }
    const std::vector<std::string> arguments(argv, argv + argc);
    const char* handOff = std::getenv("ENGINE_HANDOFF_MS");
    const bool handsOver = handOff && profileIsTaken(arguments);
    // A hand-off passes its link on and ends before the browser would retitle itself.
    if (const char* title = std::getenv("ENGINE_TITLE");
        title && std::string_view(title) == "one-text" && !handsOver)
        rewriteTitle(argc, argv, arguments);
    if (const char* logPath = std::getenv("ENGINE_LOG"); logPath && !writeRecord(logPath, arguments))
        return 1;
    if (handsOver) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(handOff)));
        return 0;
    }
    // Bounded, so that a test that fails half-way leaves nothing running for long.
    ::alarm(600);
    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
