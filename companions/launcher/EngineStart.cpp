#include "EngineStart.h"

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

} // namespace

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

std::vector<std::string> browserArguments(const std::vector<std::string>& arguments, bool asRoot)
{
    std::vector<std::string> result = arguments;
    if (!asRoot)
        std::erase(result, std::string(NoSandboxSwitch));
    return result;
}

int run(const std::string& invokedAs, const std::string& browser, const std::vector<std::string>& arguments)
{
    const ExecArguments argv(invokedAs, browserArguments(arguments, ::geteuid() == 0));
    ::execv(browser.c_str(), argv.argv());
    LogLines::nslog("Launcher: cannot start the engine " + browser + ": " + std::strerror(errno));
    return 1;
}

} // namespace EngineStart
