#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

/// Which running process is a generated app's engine. The launcher starts the engine as the
/// slot's program, <Resources>/<app name>.app/Contents/MacOS/<engine name> (argv[0]; the
/// launcher program behind that path execs the browser keeping it), in the app's Resources
/// folder, with the app's profile ("--user-data-dir=./../Profile") and the app's window class
/// ("--class=tessavine-<appID>"). Chromium-family browsers may rewrite their command line
/// into one text of blank-joined arguments that begins with the installed program (Debian's
/// Chromium does so once a session bus runs), so the slot's path is gone from it; what every
/// such browser keeps is its switches. This rule reads them from either shape of a command
/// line; callers keep their own rule for a process that still shows the slot's path.
namespace EngineProcess {

/// The app whose engine is looked for.
struct App
{
    /// The app's Contents/Resources folder as given and, when it differs, with links
    /// resolved: a process's working folder is always the resolved one, an absolute profile
    /// may be either.
    std::vector<std::string> resourcesFolders;
    /// The appID its launcher script registers; empty when it names none (then only the
    /// working folder tells).
    std::string appID;
};

/// The browser behind an engine slot's program: for <slot>/Contents/MacOS/<name> (an
/// absolute path), <slot>/Contents/Engine/<name>, when that link or file is there; empty
/// for any other path. Only an engine slot holds one: the slot's program is the launcher
/// program, which starts that browser.
std::string browserBehind(std::string_view slotProgram);

/// <bundle>/Contents/Resources for the slot program
/// <bundle>/Contents/Resources/<slot>.app/Contents/MacOS/<name>; empty for a path of another
/// shape.
std::string resourcesOfSlotProgram(std::string_view slotProgram);

/// The app whose engine the engine slot's program (an absolute path) starts; nothing when
/// the path is no engine slot's program (browserBehind is empty) or does not lie in an app's
/// Contents/Resources.
std::optional<App> appOfSlotProgram(std::string_view slotProgram);

/// Whether the command line (as /proc gives it: NUL-ended arguments, or one text padded
/// with NULs) is a browser's helper process: a renderer, the zygote, the GPU process carry
/// "--type=…" as an argument of its own (in one text: after a blank).
bool isBrowserHelper(std::string_view commandLine);

/// Whether any process with this command line (either shape) and working folder is the
/// app's engine: not a browser helper, its last "--user-data-dir=" names the app's profile
/// (<bundle>/Contents/Profile; a relative one is read from the working folder), and either
/// the working folder is the app's Resources or its last "--class=" is
/// "tessavine-<appID>". In one text a value runs to a blank; a value that may hold blanks
/// (a profile's absolute path) is also read up to each later blank before the next switch.
bool isAppEngineCommandLine(const App& app, std::string_view commandLine, std::string_view workingFolder);

/// The same rule for a running process that its caller has already told is no browser's
/// helper (isBrowserHelper, which the callers' other rules need as well, so the command line
/// is searched for the helper's switch once): a helper is not refused here. Its working
/// folder is read only when the command line names a profile.
bool isAppEngineNonHelperProcess(const App& app, pid_t pid, std::string_view commandLine);

} // namespace EngineProcess
