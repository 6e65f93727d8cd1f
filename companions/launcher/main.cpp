// The generated app's executable (also when started through its desktop entry's link to it);
// when started through a link of its tool folder, the tool its launcher script calls under
// that link's name; when started as the program of its engine slot, the start of the app's
// browser.

#include "EngineStart.h"
#include "Launcher.h"
#include "StandInTools.h"

#include "platform/base/PosixFiles.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string invokedAs = argc > 0 ? argv[0] : std::string();
    if (const StandInTools::Tool tool =
            StandInTools::forInvocation(invokedAs, StandInTools::environment("PATH")))
        return tool(arguments);
    if (const std::string browser = EngineStart::browserFor(invokedAs); !browser.empty())
        return EngineStart::run(invokedAs, browser, arguments);

    // The path we were started by, not the resolved one: the bundle may be reached through a
    // linked folder, and the script must see the path its app was opened at.
    const std::string executable = invokedAs.find('/') == std::string::npos
                                       ? PosixFiles::canonical("/proc/self/exe")
                                       : Launcher::executableFor(invokedAs);
    return Launcher::run(executable, arguments);
}
