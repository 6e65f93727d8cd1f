#pragma once

#include <QString>
#include <QStringList>

/// The stand-in for open: "open [-n] [-g] -a <application> [--args ...]" starts the
/// application detached, with its full path as argv[0]; "open <address>" hands an http,
/// https or mailto address to the desktop.
namespace OpenTool {

int run(const QStringList& arguments);

/// The executable that "-a" names: an executable file, or a bundle folder's
/// Contents/MacOS/<CFBundleExecutable>. Empty when there is none.
QString executableOf(const QString& application);

} // namespace OpenTool
