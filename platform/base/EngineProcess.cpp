#include "EngineProcess.h"

#include "LauncherScript.h"
#include "PathNames.h"
#include "PosixFiles.h"
#include "ProcessFiles.h"

#include <algorithm>

namespace EngineProcess {

namespace {

constexpr std::string_view ProfileSwitch = "--user-data-dir=";
constexpr std::string_view ClassSwitch = "--class=";
constexpr std::string_view HelperSwitch = "--type=";
// The prefix of the window class the launcher program gives every app's engine.
constexpr std::string_view WindowClassPrefix = "tessavine-";

// The command line without the NULs that end it (one after each argument, or the padding
// of a rewritten one).
std::string_view withoutTrailingNuls(std::string_view line)
{
    while (!line.empty() && line.back() == '\0')
        line.remove_suffix(1);
    return line;
}

// A browser that rewrote its command line leaves one text: no NUL between its arguments.
bool isOneText(std::string_view line)
{
    return line.find('\0') == std::string_view::npos;
}

// Whether an argument starts at this offset: at the start, after a NUL and, in one text,
// after a blank.
bool startsArgument(std::string_view line, size_t at, bool oneText)
{
    return at == 0 || line[at - 1] == '\0' || (oneText && line[at - 1] == ' ');
}

// The offset after the last argument that starts with the switch; npos when none does.
size_t lastValueOf(std::string_view line, std::string_view switchName, bool oneText)
{
    for (size_t at = line.rfind(switchName); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : line.rfind(switchName, at - 1)) {
        if (startsArgument(line, at, oneText))
            return at + switchName.size();
    }
    return std::string_view::npos;
}

// What the value that starts at this offset may be. An argument of its own runs to its NUL.
// In one text the blanks that joined the arguments are indistinguishable from blanks inside
// a value, so each stretch up to a blank is a reading, the last one ending before the next
// switch (or at the end).
std::vector<std::string_view> readingsOf(std::string_view line, size_t valueStart, bool oneText)
{
    if (!oneText)
        return {line.substr(valueStart, std::min(line.find('\0', valueStart), line.size()) - valueStart)};
    std::vector<std::string_view> readings;
    for (size_t end = valueStart;; ++end) {
        end = std::min(line.find(' ', end), line.size());
        readings.push_back(line.substr(valueStart, end - valueStart));
        if (end == line.size() || line.substr(end + 1).starts_with("--"))
            break;
    }
    return readings;
}

std::vector<std::string_view> readingsOfLast(std::string_view line, std::string_view switchName, bool oneText)
{
    const size_t value = lastValueOf(line, switchName, oneText);
    return value == std::string_view::npos ? std::vector<std::string_view>()
                                           : readingsOf(line, value, oneText);
}

std::string profileOf(const std::string& resources)
{
    return PathNames::folderOf(resources) + "/Profile";
}

// The folder a profile switch names, read from the process's working folder when relative;
// empty when a relative one cannot be placed.
std::string resolvedFolder(std::string_view value, std::string_view workingFolder)
{
    if (value.starts_with('/'))
        return PathNames::clean(value);
    if (workingFolder.empty() || value.empty())
        return {};
    return PathNames::clean(std::string(workingFolder) + '/' + std::string(value));
}

bool namesProfile(std::string_view line)
{
    return line.find(ProfileSwitch) != std::string_view::npos;
}

// The engine rule for a command line that is no browser helper's.
bool isEngineOfApp(const App& app, std::string_view commandLine, std::string_view workingFolder)
{
    const std::string_view line = withoutTrailingNuls(commandLine);
    const bool oneText = isOneText(line);
    const std::vector<std::string_view> profiles = readingsOfLast(line, ProfileSwitch, oneText);
    const bool ownProfile = std::any_of(profiles.begin(), profiles.end(), [&](std::string_view value) {
        const std::string folder = resolvedFolder(value, workingFolder);
        return !folder.empty() &&
               std::any_of(app.resourcesFolders.begin(), app.resourcesFolders.end(),
                           [&](const std::string& resources) { return folder == profileOf(resources); });
    });
    if (!ownProfile)
        return false;
    const std::string folder = workingFolder.empty() ? std::string() : PathNames::clean(workingFolder);
    if (std::find(app.resourcesFolders.begin(), app.resourcesFolders.end(), folder) !=
        app.resourcesFolders.end())
        return true;
    if (app.appID.empty())
        return false;
    const std::string windowClass = std::string(WindowClassPrefix) + app.appID;
    const std::vector<std::string_view> classes = readingsOfLast(line, ClassSwitch, oneText);
    return std::find(classes.begin(), classes.end(), windowClass) != classes.end();
}

} // namespace

std::string browserBehind(std::string_view slotProgram)
{
    const std::string programFolder = PathNames::folderOf(slotProgram);
    const std::string contents = PathNames::folderOf(programFolder);
    if (slotProgram.empty() || slotProgram.front() != '/' || PathNames::fileName(programFolder) != "MacOS" ||
        PathNames::fileName(contents) != "Contents")
        return {};
    const std::string browser = contents + "/Engine/" + std::string(PathNames::fileName(slotProgram));
    // A link whose browser has gone is still this slot's: starting it then fails with a reason.
    if (PosixFiles::readLink(browser).empty() && !PosixFiles::isFile(browser))
        return {};
    return browser;
}

std::string resourcesOfSlotProgram(std::string_view slotProgram)
{
    // <bundle>/Contents/Resources/<slot>.app/Contents/MacOS/<name>
    const std::string slot = PathNames::folderOf(PathNames::folderOf(PathNames::folderOf(slotProgram)));
    const std::string resources = PathNames::folderOf(slot);
    if (PathNames::fileName(resources) != "Resources" ||
        PathNames::fileName(PathNames::folderOf(resources)) != "Contents")
        return {};
    return resources;
}

std::optional<App> appOfSlotProgram(std::string_view slotProgram)
{
    const std::string program = PathNames::clean(slotProgram);
    const std::string resources = resourcesOfSlotProgram(program);
    if (resources.empty() || browserBehind(program).empty())
        return std::nullopt;
    App app;
    app.resourcesFolders.push_back(resources);
    if (const std::string resolved = PosixFiles::canonical(resources);
        !resolved.empty() && resolved != resources)
        app.resourcesFolders.push_back(resolved);
    app.appID = LauncherScript::appIDOfApp(resources);
    return app;
}

bool isBrowserHelper(std::string_view commandLine)
{
    // Helpers rewrite their command line into one text as well, so there the switch may
    // follow a blank. Among arguments as started a blank is part of an argument: an app's
    // name that holds the switch's words lies in the engine's first argument.
    const std::string_view line = withoutTrailingNuls(commandLine);
    const bool oneText = isOneText(line);
    for (size_t at = line.find(HelperSwitch); at != std::string_view::npos;
         at = line.find(HelperSwitch, at + 1)) {
        if (startsArgument(line, at, oneText))
            return true;
    }
    return false;
}

bool isAppEngineCommandLine(const App& app, std::string_view commandLine, std::string_view workingFolder)
{
    return !isBrowserHelper(commandLine) && isEngineOfApp(app, commandLine, workingFolder);
}

bool isAppEngineNonHelperProcess(const App& app, pid_t pid, std::string_view commandLine)
{
    // Every process of a browser names its profile; only those have their working folder read.
    if (!namesProfile(commandLine))
        return false;
    return isEngineOfApp(app, commandLine, ProcessFiles::workingFolder(pid));
}

} // namespace EngineProcess
