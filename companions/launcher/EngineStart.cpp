#include "EngineStart.h"

#include "Launcher.h"

#include "platform/base/ExecArguments.h"
#include "platform/base/LogLines.h"
#include "platform/base/PathNames.h"
#include "platform/base/PosixFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace EngineStart {

namespace {

constexpr const char* NoSandboxSwitch = "--no-sandbox";
constexpr const char* WindowClassSwitch = "--class=";
// The prefix of our desktop entries' names, which the window class shares.
constexpr const char* WindowClassPrefix = "tessavine-";
constexpr std::string_view RegistryCommand = "plutil -replace ";
constexpr std::string_view RegistryPathKey = ".appPath -string";
constexpr size_t MaxAppIDLength = 64;
// Launcher scripts are a few kilobytes; far beyond that the file is not one.
constexpr size_t MaxScriptBytes = 1024 * 1024;

bool isOurAppID(std::string_view appID)
{
    if (appID.empty() || appID.size() > MaxAppIDLength)
        return false;
    return std::all_of(appID.begin(), appID.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    });
}

} // namespace

std::string appIDOfScript(std::string_view scriptText)
{
    // As the app's record is read back from its script: the first registry line that sets
    // the bundle's path, within one line.
    for (size_t command = scriptText.find(RegistryCommand); command != std::string_view::npos;
         command = scriptText.find(RegistryCommand, command + 1)) {
        const size_t start = command + RegistryCommand.size();
        const size_t lineEnd = std::min(scriptText.find('\n', start), scriptText.size());
        const size_t key = scriptText.find(RegistryPathKey, start);
        if (key == std::string_view::npos || key > lineEnd)
            continue;
        const std::string_view appID = scriptText.substr(start, key - start);
        return isOurAppID(appID) ? std::string(appID) : std::string();
    }
    return {};
}

std::string windowClassFor(const std::string& invokedAs)
{
    // <Resources>/<app name>.app/Contents/MacOS/<engine name>
    const std::string contents = PathNames::folderOf(PathNames::folderOf(PathNames::absolute(invokedAs)));
    const std::string resources = PathNames::folderOf(PathNames::folderOf(contents));
    const std::string appID =
        appIDOfScript(PosixFiles::readCapped(Launcher::scriptPath(resources), MaxScriptBytes));
    return appID.empty() ? std::string() : WindowClassPrefix + appID;
}

std::string browserFor(const std::string& invokedAs)
{
    if (invokedAs.find('/') == std::string::npos)
        return {};
    const std::string program = PathNames::absolute(invokedAs);
    const std::string programFolder = PathNames::folderOf(program);
    const std::string contents = PathNames::folderOf(programFolder);
    if (PathNames::fileName(programFolder) != "MacOS" || PathNames::fileName(contents) != "Contents")
        return {};
    const std::string browser = contents + "/Engine/" + std::string(PathNames::fileName(program));
    // A link whose browser has gone is still this slot's: starting it then fails with a reason.
    if (PosixFiles::readLink(browser).empty() && !PosixFiles::isFile(browser))
        return {};
    return browser;
}

std::vector<std::string> browserArguments(const std::vector<std::string>& arguments, bool asRoot,
                                          const std::string& windowClass)
{
    std::vector<std::string> result = arguments;
    if (!asRoot)
        std::erase(result, std::string(NoSandboxSwitch));
    if (!windowClass.empty())
        result.push_back(WindowClassSwitch + windowClass);
    return result;
}

int run(const std::string& invokedAs, const std::string& browser, const std::vector<std::string>& arguments)
{
    const ExecArguments argv(invokedAs,
                             browserArguments(arguments, ::geteuid() == 0, windowClassFor(invokedAs)));
    ::execv(browser.c_str(), argv.argv());
    LogLines::nslog("Launcher: cannot start the engine " + browser + ": " + std::strerror(errno));
    return 1;
}

} // namespace EngineStart
