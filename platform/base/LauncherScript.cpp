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

std::string appIDOfApp(const std::string& resources)
{
    return appIDOf(PosixFiles::readCapped(path(resources), MaxScriptBytes));
}

} // namespace LauncherScript
