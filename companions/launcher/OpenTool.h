#pragma once

#include <string>
#include <vector>

/// The stand-in for open: "open [-n] [-g] -a <application> [--args ...]" starts the
/// application detached, with its full path as argv[0]; "open <address>" hands an http,
/// https or mailto address to the desktop.
namespace OpenTool {

int run(const std::vector<std::string>& arguments);

/// The executable that "-a" names: an executable file, or a bundle folder's
/// Contents/MacOS/<CFBundleExecutable>. Empty when there is none.
std::string executableOf(const std::string& application);

} // namespace OpenTool
