/*
 * Starts a program or hands links to the desktop, as the command line asks. run sorts the words
 * into an application, loose addresses and the words after --args. With an application,
 * executableOf resolves it to a program path that gets both lists as arguments; without one, the
 * addresses go one by one through openAddress. Failures end in an error text and status 1.
 */
#include "OpenTool.h"

#include "StandInTools.h"

#include "platform/base/BundleSettings.h"
#include "platform/base/DetachedStart.h"
#include "platform/base/PathNames.h"
#include "platform/base/PosixFiles.h"
#include "platform/base/WebLink.h"

namespace OpenTool {

namespace {

constexpr const char* OpenToolPath = "/usr/bin/xdg-open";
constexpr size_t MaxInfoPlistBytes = 1024 * 1024;

int usage()
{
    StandInTools::writeError("usage: open [-n] [-g] -a <application> [--args arguments...]\n"
                             "       open <http, https or mailto address>");
    return 1;
}

// http, https and mailto links only, fully encoded, so the handler sees exactly one
// well-formed argument.
int openAddress(const std::string& text)
{
    const auto link = WebLink::parse(text, WebLink::Parsing::Strict);
    const bool allowed =
        link && (link->scheme == "http" || link->scheme == "https" || link->scheme == "mailto");
    if (!allowed) {
        // A link that parsed is shown re-serialised; text that did not parse has nothing to show,
        // so the message ends at the colon.
        StandInTools::writeError("open: Only http, https and mailto links are opened: " +
                                 (link ? WebLink::text(*link) : std::string()));
        return 1;
    }
    if (!DetachedStart::start(OpenToolPath, {WebLink::text(*link)})) {
        StandInTools::writeError(std::string("open: Could not start ") + OpenToolPath);
        return 1;
    }
    return 0;
}

} // namespace

std::string executableOf(const std::string& application)
{
    if (PosixFiles::isExecutableFile(application))
        return PathNames::absolute(application);
    if (!PosixFiles::isDirectory(application))
        return {};
    const std::string bundle = PathNames::absolute(application);
    std::string name(PathNames::completeBaseName(bundle));
    const auto declared =
        BundleSettings::textValue(bundle + "/Contents/Info.plist", "CFBundleExecutable", MaxInfoPlistBytes);
    // A declared name with a slash could lead out of Contents/MacOS, so the bundle's base name
    // stays in use, as it does when no name is declared.
    if (declared && declared->find('/') == std::string::npos)
        name = *declared;
    const std::string executable = bundle + "/Contents/MacOS/" + name;
    return PosixFiles::isExecutableFile(executable) ? PathNames::absolute(executable) : std::string();
}

int run(const std::vector<std::string>& arguments)
{
    std::string application;
    std::vector<std::string> programArguments;
    std::vector<std::string> addresses;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--args") {
            // Everything after --args belongs to the program, even words that look like options:
            // "-a X --args -n u" passes "-n" and "u". When --args comes last, the range is empty.
            programArguments.assign(arguments.begin() + long(i) + 1, arguments.end());
            break;
        }
        if (argument == "-a") {
            // Stepping onto the value here keeps the loop from reading it again as an address. A
            // later -a replaces an earlier one.
            if (++i >= arguments.size())
                return usage();
            application = arguments[i];
        } else if (argument == "-n" || argument == "-g") {
            // Every start is a new instance in the background here.
        } else if (!argument.empty() && argument.front() == '-') {
            return usage();
        } else {
            addresses.push_back(argument);
        }
    }

    if (application.empty()) {
        if (addresses.empty())
            return usage();
        int status = 0;
        // A failed address does not stop the ones after it; the status is 1 if at least one
        // failed.
        for (const std::string& address : addresses)
            status |= openAddress(address);
        return status;
    }

    const std::string executable = executableOf(application);
    if (executable.empty()) {
        StandInTools::writeError("Unable to find application named '" + application + "'");
        return 1;
    }
    // Addresses come before the --args words: "open -a X u --args v" starts X with "u" and "v".
    std::vector<std::string> startArguments = addresses;
    startArguments.insert(startArguments.end(), programArguments.begin(), programArguments.end());
    if (!DetachedStart::start(executable, startArguments)) {
        StandInTools::writeError("open: could not start " + executable);
        return 1;
    }
    return 0;
}

} // namespace OpenTool
