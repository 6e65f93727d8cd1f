#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The stand-in for osascript, for the one script launchers run: bring the process with a
/// given id to the front. On an X11 display it activates, through xdotool, the process's
/// window that the window manager manages (restoring it when minimised, showing its
/// workspace), or, when the process has none, the window of the app's own class (the app
/// whose Contents/Resources is the working folder). Where the desktop offers no way to do
/// that, it does nothing and still succeeds, as the launcher only asks.
namespace OsascriptTool {

int run(const std::vector<std::string>& arguments);

/// The first process id named by "... unix id is <id> ..." in the script lines; 0 when none.
std::int64_t processIdIn(const std::vector<std::string>& arguments);

} // namespace OsascriptTool

#ifdef QT_CORE_LIB
#include "StandInTools.h"

namespace OsascriptTool {

inline qint64 processIdIn(const QStringList& arguments)
{
    return processIdIn(StandInTools::argumentsOf(arguments));
}

} // namespace OsascriptTool
#endif
