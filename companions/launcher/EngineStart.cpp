/*
 * Turns the launcher process into the browser behind an engine slot. browserFor tells whether the
 * program was started as a slot program; run then builds the argument list, adding the window
 * class derived from the app's launcher script, and replaces the process image.
 */
#include "EngineStart.h"

#include "platform/base/EngineProcess.h"
#include "platform/base/ExecArguments.h"
#include "platform/base/LauncherScript.h"
#include "platform/base/LogLines.h"
#include "platform/base/PathNames.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace EngineStart {

namespace {

constexpr const char* NoSandboxSwitch = "--no-sandbox";
constexpr const char* WindowClassSwitch = "--class=";
// The prefix of our desktop entries' names, which the window class shares.
constexpr const char* WindowClassPrefix = "tessavine-";

} // namespace

std::string windowClassOfApp(const std::string& resources)
{
    const std::string appID = resources.empty() ? std::string() : LauncherScript::appIDOfApp(resources);
    return appID.empty() ? std::string() : WindowClassPrefix + appID;
}

std::string windowClassFor(const std::string& invokedAs)
{
    return windowClassOfApp(EngineProcess::resourcesOfSlotProgram(PathNames::absolute(invokedAs)));
}

std::string browserFor(const std::string& invokedAs)
{
    // A bare name, as a PATH lookup leaves it, does not say which folder the program lies in, so
    // it never counts as a slot program.
    if (invokedAs.find('/') == std::string::npos)
        return {};
    return EngineProcess::browserBehind(PathNames::absolute(invokedAs));
}

std::vector<std::string> browserArguments(const std::vector<std::string>& arguments, bool asRoot,
                                          const std::string& windowClass)
{
    std::vector<std::string> result = arguments;
    // Removes every exact occurrence. For an ordinary user, "--no-sandbox --app=x" with class
    // "tessavine-ab" becomes "--app=x --class=tessavine-ab".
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
    // Reached only when execv failed, since a successful call does not return.
    LogLines::nslog("Launcher: cannot start the engine " + browser + ": " + std::strerror(errno));
    return 1;
}

} // namespace EngineStart
