#include "Launcher.h"

#include "StandInTools.h"

#include "platform/base/BundleSettings.h"
#include "platform/base/LauncherScript.h"
#include "platform/base/LogLines.h"
#include "platform/base/PathNames.h"
#include "platform/base/PosixFiles.h"
#include "platform/base/WebLink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Launcher {

namespace {

constexpr const char* DefaultShell = "/bin/bash";
constexpr size_t MaxSettingsBytes = 64 * 1024;

// The bytes of the UTF-8 sequence that lead starts; 0 for a byte that starts none.
size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xe)
        return 3;
    return (lead >> 3) == 0x1e ? 4 : 0;
}

// At most 512 characters, control characters shown as "?" and bytes that are no UTF-8 as
// the replacement character, so a hostile argument cannot forge log lines.
std::string printable(std::string_view text)
{
    std::string result;
    size_t characters = 0;
    for (size_t i = 0; i < text.size() && characters < 512; ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = sequenceLength(lead);
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (!valid) {
            result += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        const bool control =
            lead < 0x20 || lead == 0x7f || (lead == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0);
        if (control)
            result += '?';
        else
            result.append(text.substr(i, length));
        i += length;
    }
    return result;
}

void log(const std::string& line)
{
    LogLines::nslog(line);
}

} // namespace

std::string executableFor(const std::string& invokedAs)
{
    // Far more than a desktop entry's link to the executable; a loop ends here too.
    constexpr int MaxLinks = 8;
    std::string path = invokedAs;
    for (int followed = 0; followed < MaxLinks; ++followed) {
        const std::string target = PosixFiles::readLink(path);
        if (target.empty())
            break;
        path = target.front() == '/' ? target : PathNames::folderOf(path) + '/' + target;
    }
    return path;
}

std::string acceptedLink(std::string_view link, const std::string& workingFolder)
{
    if (link.empty() || link.front() == '-')
        return {};
    // The desktop hands a file to its handlers (an app registered for web pages handles HTML
    // files) as its plain path.
    if (link.front() == '/')
        return WebLink::fileLink(link);
    if (const auto parsed = WebLink::parse(link, WebLink::Parsing::Tolerant)) {
        const bool web = parsed->scheme == "http" || parsed->scheme == "https";
        if ((web && !parsed->host.empty()) || parsed->scheme == "file")
            return WebLink::text(*parsed);
    }
    // The desktop's generic opener hands a file named on a command line as it was typed,
    // relative to the folder the command ran in, which is ours until the script's folder
    // is entered. Only what is there is taken: a word that names nothing is no file.
    if (workingFolder.empty() || workingFolder.front() != '/')
        return {};
    const std::string path = PathNames::clean(workingFolder + '/' + std::string(link));
    if (!PosixFiles::isFile(path) && !PosixFiles::isDirectory(path))
        return {};
    return WebLink::fileLink(path);
}

std::string refusedLinkLine(std::string_view link, const std::string& workingFolder)
{
    const bool fileName = !link.empty() && link.front() != '-' && !WebLink::hasScheme(link);
    const std::string refused = fileName ? "a relative path that names nothing in " + printable(workingFolder)
                                         : std::string("a link that is not an http, https or file address");
    return "Launcher: ignoring " + refused + ": " + printable(link);
}

std::string toolFolder(const std::string& bundlePath)
{
    return bundlePath + "/Contents/Resources/" + StandInTools::toolFolderName();
}

std::string searchPath(const std::string& toolFolder, std::string_view inherited)
{
    // An app opened from another app's engine inherits that app's tool folder; only its own
    // belongs in front.
    std::string result = toolFolder;
    bool inheritedAny = false;
    for (const std::string_view folder : PathNames::searchFolders(inherited)) {
        if (StandInTools::isToolFolder(folder))
            continue;
        result += ':';
        result.append(folder);
        inheritedAny = true;
    }
    if (!inheritedAny)
        result += ":/usr/bin:/bin";
    return result;
}

int run(const std::string& executablePath, const std::vector<std::string>& arguments)
{
    const std::string executable = PathNames::absolute(executablePath);
    const std::string bundle = PathNames::clean(PathNames::folderOf(executable) + "/../..");
    const std::string resources = bundle + "/Contents/Resources";
    const std::string settings = resources + "/AppSettings.plist";
    const std::string script = LauncherScript::path(resources);
    const std::string shell =
        BundleSettings::textOr(settings, "LauncherShell", DefaultShell, MaxSettingsBytes);
    if (!PosixFiles::isFile(script)) {
        log("Launcher: no launcher script at " + script);
        return 1;
    }

    // A relative path names a file in the caller's folder, which the script no longer sees.
    std::string link;
    if (!arguments.empty()) {
        const std::string callerFolder = PathNames::absolute(".");
        link = acceptedLink(arguments.front(), callerFolder);
        if (link.empty())
            log(refusedLinkLine(arguments.front(), callerFolder));
    }

    // Relative links keep working when the bundle is moved; the executable's name changes
    // with the app's name, and the folder follows.
    const std::string tools = toolFolder(bundle);
    if (!StandInTools::ensureToolFolder(tools, "../../MacOS/" + std::string(PathNames::fileName(executable))))
        log("Launcher: could not prepare the tool folder " + tools);
    ::setenv("PATH", searchPath(tools, StandInTools::environment("PATH")).c_str(), 1);
    // The script finds the engine through $PWD; bash keeps an inherited PWD that names the
    // working folder, so it reads the bundle's path as we know it.
    ::setenv("PWD", resources.c_str(), 1);
    if (::chdir(resources.c_str()) != 0) {
        log("Launcher: cannot enter " + resources + ": " + std::strerror(errno));
        return 1;
    }

    std::vector<std::string> scriptArguments{script};
    if (!link.empty())
        scriptArguments.push_back(link);
    StandInTools::execute(shell, scriptArguments);
    log("Launcher: cannot run " + shell + ": " + std::strerror(errno));
    return 1;
}

} // namespace Launcher
