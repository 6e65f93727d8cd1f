#include "OsascriptTool.h"

#include "EngineStart.h"
#include "StandInTools.h"

#include "platform/base/ExecArguments.h"
#include "platform/base/PathNames.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace OsascriptTool {

namespace {

constexpr std::string_view Phrase = "unix id is";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The id after the first "unix id is" in text that is followed by digits (up to ten of them).
std::int64_t processIdInLine(std::string_view text)
{
    for (size_t at = text.find(Phrase); at != std::string_view::npos; at = text.find(Phrase, at + 1)) {
        size_t i = at + Phrase.size();
        while (i < text.size() && isBlank(text[i]))
            ++i;
        std::int64_t id = 0;
        size_t digits = 0;
        while (i < text.size() && digits < 10 && text[i] >= '0' && text[i] <= '9') {
            id = id * 10 + (text[i++] - '0');
            ++digits;
        }
        if (digits > 0)
            return id;
    }
    return -1;
}

// Runs the tool with no streams of ours and returns its exit status; one that does not
// finish in time is killed (-1), as raising a window is never worth holding up the launch.
int runBriefly(const std::string& tool, const std::vector<std::string>& arguments)
{
    const ExecArguments argv(tool, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.program(), &actions, nullptr, argv.argv(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// The xdotool arguments that activate the first visible window of the process.
std::vector<std::string> raiseByProcess(std::int64_t pid)
{
    // xdotool 3.20160805 (Debian 12) reads the first word after the options as the pattern
    // even with --pid alone, so "--pid <id> windowactivate" only listed the windows. The
    // empty name pattern with --all matches every window of the process in every version.
    // windowactivate sends _NET_ACTIVE_WINDOW as a pager does, which window managers honour
    // where they refuse an application's own request; --sync waits until it took effect.
    return {"search", "--all", "--onlyvisible",  "--pid", std::to_string(pid),
            "--name", "",      "windowactivate", "--sync"};
}

// The xdotool arguments that activate the first visible window of that window class.
std::vector<std::string> raiseByClass(const std::string& windowClass)
{
    // The class is letters, digits and "-" only (the appID's), so it means itself as a pattern.
    return {"search", "--onlyvisible", "--class", "^" + windowClass + "$", "windowactivate", "--sync"};
}

} // namespace

std::int64_t processIdIn(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        const std::int64_t id = processIdInLine(argument);
        if (id >= 0)
            return id;
    }
    return 0;
}

int run(const std::vector<std::string>& arguments)
{
    const std::int64_t pid = processIdIn(arguments);
    if (pid <= 0)
        return 0;
    // X11 desktops let a window tool raise the windows of a process; without one there is
    // nothing portable to ask.
    const std::string tool = StandInTools::findRealTool("xdotool", {});
    if (tool.empty() || StandInTools::environment("DISPLAY").empty())
        return 0;
    // xdotool fails at once when no window matches; the browser may name another process
    // (or none) as its windows' owner, so the app's own window class is asked next. A raise
    // that timed out found windows and is not tried again.
    if (runBriefly(tool, raiseByProcess(pid)) <= 0)
        return 0;
    // The script asks from its app's Contents/Resources, whose launcher script names the appID.
    const std::string windowClass = EngineStart::windowClassOfApp(PathNames::absolute("."));
    if (!windowClass.empty())
        runBriefly(tool, raiseByClass(windowClass));
    return 0;
}

} // namespace OsascriptTool
