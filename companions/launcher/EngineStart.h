#pragma once

#include <string>
#include <vector>

/// The launcher program as the engine of a generated app. The engine slot's program
/// (<slot>/Contents/MacOS/<name>) is a link to the launcher program, and the browser it
/// stands for is <slot>/Contents/Engine/<name>. The launcher script starts the engine with
/// --no-sandbox, which the browser needs only as root (it refuses to start sandboxed there);
/// for everyone else the browser starts with its sandbox. The browser runs with the slot
/// program's path as argv[0], which is how the launcher script and the helper find it.
///
/// Every app's windows carry a window class of their own, "tessavine-<appID>", which its
/// desktop entry names too: left to itself the browser gives every app on one address, or
/// every tabbed app, the same class, and the desktop groups them under the browser's icon.
/// The switch is added here so that the launcher script's text stays as it is.
namespace EngineStart {

/// The browser that the program started as invokedAs (its argv[0]) stands for, when that is
/// an engine slot's program; empty otherwise.
std::string browserFor(const std::string& invokedAs);

/// "tessavine-<appID>" for the app whose Contents/Resources folder this is, the appID being
/// its launcher script's; empty when the script cannot be read or names none.
std::string windowClassOfApp(const std::string& resources);

/// "tessavine-<appID>" for the app whose engine slot's program invokedAs is, the appID
/// being its launcher script's (LauncherScript::appIDOfApp); empty when the script cannot be read or names
/// none.
std::string windowClassFor(const std::string& invokedAs);

/// The browser's arguments: those given, without "--no-sandbox" unless asRoot, then
/// "--class=<windowClass>" when there is one (the last of a switch given twice counts).
std::vector<std::string> browserArguments(const std::vector<std::string>& arguments, bool asRoot,
                                          const std::string& windowClass = {});

/// Replaces this process with the browser, argv[0] kept as invokedAs, with the arguments
/// browserArguments gives for the effective user and the app's window class. Returns only on failure (status
/// 1, logged).
int run(const std::string& invokedAs, const std::string& browser, const std::vector<std::string>& arguments);

} // namespace EngineStart
