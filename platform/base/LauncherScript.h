#pragma once

#include <string>
#include <string_view>

/// What other programs read from a generated app's launcher script without running it: where
/// it lies and which app it registers. The launcher program, its stand-in tools and the
/// helper share these reads.
namespace LauncherScript {

/// The launcher script of the bundle whose Contents/Resources folder this is: "script", or
/// the name the bundle's AppSettings.plist gives under "LauncherScript".
std::string path(const std::string& resources);

/// The appID that a launcher script's registry lines name: the first line that begins
/// (after blanks) with "plutil -replace <appID>.appPath -string"; empty when there is none
/// or its appID is no window class's part (letters, digits and "-", at most 64). Every
/// reader of a launcher's appID goes through this one; the engine further takes only the
/// appIDs its registry makes.
std::string appIDOf(std::string_view scriptText);

/// The appID of the app whose Contents/Resources folder this is, as its launcher script
/// names it; empty when the script cannot be read or names none.
std::string appIDOfApp(const std::string& resources);

} // namespace LauncherScript
