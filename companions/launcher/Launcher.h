#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The executable of every generated app. It runs the bundle's Contents/Resources/script with
/// bash, in Contents/Resources, with the link the app was opened with as $1 and the
/// launcher's private tool folder first on PATH, and becomes that shell (exec), so the
/// script's own exec of the engine replaces the app's first process.
namespace Launcher {

/// The bundle executable a start by invokedAs (a path with a "/") stands for: that path, or,
/// when it is a symbolic link (the program of the app's desktop entry, outside the bundle),
/// where the link leads, as the links name it. Folders on the way are kept as named: the
/// bundle may be reached through a linked folder.
std::string executableFor(const std::string& invokedAs);

/// Runs as the launcher of the bundle that holds executablePath; returns only on failure.
int run(const std::string& executablePath, const std::vector<std::string>& arguments);

/// The link as the script may receive it: an http, https or file URL, re-serialised
/// percent-encoded (no blanks, quotes, backslashes or control characters), an absolute path
/// as the file URL of that file, or a relative path that names a file or folder in
/// workingFolder (an absolute path) as the file URL of that. Empty when the link is anything
/// else.
std::string acceptedLink(std::string_view link, const std::string& workingFolder);

/// The log line for a link that acceptedLink refused: it says what was refused (a path
/// that names nothing in workingFolder, or a link of the wrong kind) and the text as given.
std::string refusedLinkLine(std::string_view link, const std::string& workingFolder);

/// <bundle>/Contents/Resources/LauncherTools: the folder of tool links.
std::string toolFolder(const std::string& bundlePath);
/// The PATH the script gets: the tool folder first, then the inherited folders without
/// any other launcher's tool folder.
std::string searchPath(const std::string& toolFolder, std::string_view inherited);

} // namespace Launcher

#ifdef QT_CORE_LIB
// The same calls in Qt's types, for Qt-linked callers (tests, benchmarks).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace Launcher {

inline QByteArray acceptedLink(const QString& link, const QString& workingFolder)
{
    return QByteArray::fromStdString(
        acceptedLink(link.toUtf8().toStdString(), QFile::encodeName(workingFolder).toStdString()));
}

inline QString searchPath(const QString& toolFolder, const QString& inherited)
{
    return QFile::decodeName(QByteArray::fromStdString(
        searchPath(QFile::encodeName(toolFolder).toStdString(), QFile::encodeName(inherited).toStdString())));
}

} // namespace Launcher
#endif
