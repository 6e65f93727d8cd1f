#include "OsascriptTool.h"

#include "BriefRun.h"
#include "EngineStart.h"
#include "StandInTools.h"

#include "platform/base/PathNames.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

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

// The xdotool arguments that list the process's windows, mapped or not: a minimised window,
// and one on another workspace, is unmapped by the window manager.
std::vector<std::string> windowsOfProcess(std::int64_t pid)
{
    // xdotool 3.20160805 (Debian 12) reads the first word after the options as the pattern
    // even with --pid alone, so "--pid <id> windowactivate" only listed the windows. The
    // empty name pattern with --all matches every window of the process in every version.
    return {"search", "--all", "--pid", std::to_string(pid), "--name", ""};
}

// The xdotool arguments that list the windows of that window class, mapped or not.
std::vector<std::string> windowsOfClass(const std::string& windowClass)
{
    // The class is letters, digits and "-" only (the appID's), so it means itself as a pattern.
    return {"search", "--class", "^" + windowClass + "$"};
}

// Where no window manager lists its windows, only the mapped ones can be told from the
// browser's other windows, and they are activated as found.
std::vector<std::string> activatingVisible(std::vector<std::string> search)
{
    search.insert(search.begin() + 1, "--onlyvisible");
    search.insert(search.end(), {"windowactivate", "--sync"});
    return search;
}

using WindowId = unsigned long long;

// The window ids in text, in that base, separated by blanks, line feeds or commas; up to
// the first word that is no number.
std::vector<WindowId> windowIdsIn(const std::string& text, int base)
{
    std::vector<WindowId> windows;
    const char* at = text.c_str();
    for (;;) {
        char* end = nullptr;
        const WindowId id = std::strtoull(at, &end, base);
        if (end == at)
            break;
        windows.push_back(id);
        at = end;
        while (*at == ',')
            ++at;
    }
    return windows;
}

// The ids of an xprop line "<name>(WINDOW): window id # 0x1a00003, 0x1c00001".
std::vector<WindowId> propertyWindows(std::string_view line)
{
    const size_t hash = line.find('#');
    return hash == std::string_view::npos ? std::vector<WindowId>()
                                          : windowIdsIn(std::string(line.substr(hash + 1)), 16);
}

// The windows the window manager manages (those a person can see, minimise and move between
// workspaces; a browser's unmapped group leader is none), bottom to top where it says so:
// the stacking list, else the plain client list. Empty where no window manager lists them.
std::vector<WindowId> managedWindows(const std::string& xprop)
{
    const BriefRun::Outcome listed =
        BriefRun::run(xprop, {"-root", "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"});
    if (listed.status != 0)
        return {};
    std::vector<WindowId> stacking;
    std::vector<WindowId> clients;
    std::string_view lines = listed.output;
    while (!lines.empty()) {
        const std::string_view line = lines.substr(0, lines.find('\n'));
        lines.remove_prefix(std::min(lines.size(), line.size() + 1));
        if (line.starts_with("_NET_CLIENT_LIST_STACKING("))
            stacking = propertyWindows(line);
        else if (line.starts_with("_NET_CLIENT_LIST("))
            clients = propertyWindows(line);
    }
    return stacking.empty() ? clients : stacking;
}

// Of the windows xdotool lists, the managed one highest in the stack; 0 when none is managed.
WindowId topmostManaged(const std::string& xdotool, const std::vector<std::string>& search,
                        const std::vector<WindowId>& managed)
{
    // xdotool lists one decimal id a line.
    const std::vector<WindowId> listed = windowIdsIn(BriefRun::run(xdotool, search).output, 10);
    for (auto window = managed.rbegin(); window != managed.rend(); ++window) {
        if (std::find(listed.begin(), listed.end(), *window) != listed.end())
            return *window;
    }
    return 0;
}

// The window class of the app that asks; empty when its launcher script names no appID.
std::string appWindowClass()
{
    // The script asks from its app's Contents/Resources, whose launcher script names the appID.
    return EngineStart::windowClassOfApp(PathNames::absolute("."));
}

// The window of the process, else (the browser may name another process, or none, as its
// windows' owner) the window of the app's own class.
void activateManaged(const std::string& xdotool, std::int64_t pid, const std::vector<WindowId>& managed)
{
    WindowId window = topmostManaged(xdotool, windowsOfProcess(pid), managed);
    if (window == 0) {
        const std::string windowClass = appWindowClass();
        if (!windowClass.empty())
            window = topmostManaged(xdotool, windowsOfClass(windowClass), managed);
    }
    // windowactivate sends _NET_ACTIVE_WINDOW as a pager does, which window managers honour
    // where they refuse an application's own request, and which makes them restore a
    // minimised window and switch to its workspace; --sync waits until it took effect.
    if (window != 0)
        BriefRun::run(xdotool, {"windowactivate", "--sync", std::to_string(window)});
}

// The same choice among the mapped windows alone. xdotool fails at once when no window
// matches; a raise that timed out found windows and is not tried again.
void activateVisible(const std::string& xdotool, std::int64_t pid)
{
    if (BriefRun::run(xdotool, activatingVisible(windowsOfProcess(pid))).status <= 0)
        return;
    const std::string windowClass = appWindowClass();
    if (!windowClass.empty())
        BriefRun::run(xdotool, activatingVisible(windowsOfClass(windowClass)));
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
    const std::string xdotool = StandInTools::findRealTool("xdotool", {});
    if (xdotool.empty() || StandInTools::environment("DISPLAY").empty())
        return 0;
    const std::string xprop = StandInTools::findRealTool("xprop", {});
    const std::vector<WindowId> managed = xprop.empty() ? std::vector<WindowId>() : managedWindows(xprop);
    if (managed.empty())
        activateVisible(xdotool, pid);
    else
        activateManaged(xdotool, pid, managed);
    return 0;
}

} // namespace OsascriptTool
