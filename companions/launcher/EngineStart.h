#pragma once

#include <string>
#include <vector>

/// The launcher program as the engine of a generated app. The engine slot's program
/// (<slot>/Contents/MacOS/<name>) is a link to the launcher program, and the browser it
/// stands for is <slot>/Contents/Engine/<name>. The launcher script starts the engine with
/// --no-sandbox, which the browser needs only as root (it refuses to start sandboxed there);
/// for everyone else the browser starts with its sandbox. The browser runs with the slot
/// program's path as argv[0], which is how the launcher script and the helper find it.
namespace EngineStart {

/// The browser that the program started as invokedAs (its argv[0]) stands for, when that is
/// an engine slot's program; empty otherwise.
std::string browserFor(const std::string& invokedAs);

/// The browser's arguments: those given, without "--no-sandbox" unless asRoot.
std::vector<std::string> browserArguments(const std::vector<std::string>& arguments, bool asRoot);

/// Replaces this process with the browser, argv[0] kept as invokedAs, with the arguments
/// browserArguments gives for the effective user. Returns only on failure (status 1, logged).
int run(const std::string& invokedAs, const std::string& browser, const std::vector<std::string>& arguments);

} // namespace EngineStart
