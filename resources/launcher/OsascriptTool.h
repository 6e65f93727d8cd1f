#pragma once

#include <QStringList>

/// The stand-in for osascript, for the one script launchers run: bring the process with a
/// given id to the front. Where the desktop offers no way to do that, it does nothing and
/// still succeeds, as the launcher only asks.
namespace OsascriptTool {

int run(const QStringList& arguments);

/// The first process id named by "... unix id is <id> ..." in the script lines; 0 when none.
qint64 processIdIn(const QStringList& arguments);

} // namespace OsascriptTool
