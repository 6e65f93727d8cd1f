#include "LauncherScript.h"

#include "BundleSettings.h"
#include "PosixFiles.h"

#include <algorithm>

namespace LauncherScript {

namespace {

constexpr const char* DefaultScript = "script";
constexpr size_t MaxSettingsBytes = 64 * 1024;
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

std::string path(const std::string& resources)
{
    return resources + '/' +
           BundleSettings::textOr(resources + "/AppSettings.plist", "LauncherScript", DefaultScript,
                                  MaxSettingsBytes);
}

std::string appIDOf(std::string_view scriptText)
{
    // As the app's record is read back from its script: the first registry line that sets
    // the bundle's path, within one line. The registry lines begin with the command; the
    // app's name, which the lines before them carry, never begins a line (a name holds no
    // line break), so a name that holds the same words is not taken for them.
    for (size_t lineStart = 0; lineStart < scriptText.size();) {
        const size_t lineEnd = std::min(scriptText.find('\n', lineStart), scriptText.size());
        std::string_view line = scriptText.substr(lineStart, lineEnd - lineStart);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.starts_with(RegistryCommand)) {
            line.remove_prefix(RegistryCommand.size());
            if (const size_t key = line.find(RegistryPathKey); key != std::string_view::npos) {
                const std::string_view appID = line.substr(0, key);
                return isOurAppID(appID) ? std::string(appID) : std::string();
            }
        }
        lineStart = lineEnd + 1;
    }
    return {};
}

std::string appIDOfApp(const std::string& resources)
{
    return appIDOf(PosixFiles::readCapped(path(resources), MaxScriptBytes));
}

} // namespace LauncherScript
