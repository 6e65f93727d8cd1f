#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

/// The macOS tools that launcher scripts call, re-created for Linux inside the launcher
/// program itself. The program runs as a tool when it is started under the tool's name
/// (through a symbolic link in the launcher's private tool folder).
namespace StandInTools {

/// Runs one tool with its arguments (without the program name) and returns its exit status.
using Tool = std::function<int(const QStringList& arguments)>;

/// The tool of that name ("plutil", "defaults", "open", "osascript", "sed", "pgrep"), else
/// nothing.
Tool find(const QString& name);

/// The tool this program is when started as invokedAs (its argv[0]), else nothing. The
/// program is a tool only when it was started from a tool folder: a path whose folder is
/// one, or a bare name that searchPath (the PATH it was found on) resolves to a link there.
/// Under any other path it is an app's executable, whatever that app is called.
Tool forInvocation(const QString& invokedAs, const QString& searchPath);

/// The name of the folder that holds a launcher's tool links ("LauncherTools").
QString toolFolderName();

/// Whether folder is a launcher's tool folder (this app's or another's), however PATH spells it.
bool isToolFolder(const QString& folder);

/// The names of all tools.
QStringList names();

/// Makes sure that folder holds one symbolic link per tool, each pointing at target (made
/// relative to the folder by the caller when it should survive moves). Links already right
/// are left alone; wrong ones are replaced in one step. True when every link is in place.
bool ensureToolFolder(const QString& folder, const QString& target);

/// The first program of that name on PATH that is not this program, else the fallbacks.
QString findRealTool(const QString& name, const QStringList& fallbacks);

/// Replaces this process with program, its own path as argv[0] and then arguments. Returns
/// only when that failed, with errno set.
void execute(const QString& program, const QStringList& arguments);

/// Writes text to standard output or standard error, unformatted.
void writeOut(const QByteArray& bytes);
void writeError(const QString& line);
/// The same without Qt types, for the tools built on the platform base.
void writeOut(std::string_view bytes);
void writeError(std::string_view line);

} // namespace StandInTools
