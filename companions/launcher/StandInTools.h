#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The macOS tools that launcher scripts call, re-created for Linux inside the launcher
/// program itself. The program runs as a tool when it is started under the tool's name
/// (through a symbolic link in the launcher's private tool folder). It links no Qt: a
/// launch starts it about ten times, and a Qt-linked start cost more than the tool's work.
/// Paths and arguments are bytes, as the kernel passes them.
namespace StandInTools {

/// A tool's arguments, without the program name.
using Arguments = std::vector<std::string>;

/// Runs one tool with its arguments and returns its exit status.
using Tool = int (*)(const Arguments& arguments);

/// The tool of that name ("plutil", "defaults", "open", "osascript", "sed", "pgrep"), else
/// nothing.
Tool find(std::string_view name);

/// The tool this program is when started as invokedAs (its argv[0]), else nothing. The
/// program is a tool only when it was started from a tool folder: a path whose folder is
/// one, or a bare name that searchPath (the PATH it was found on) resolves to a link there.
/// Under any other path it is an app's executable, whatever that app is called.
Tool forInvocation(const std::string& invokedAs, const std::string& searchPath);

/// The name of the folder that holds a launcher's tool links ("LauncherTools").
const char* toolFolderName();

/// Whether folder is a launcher's tool folder (this app's or another's), however PATH spells it.
bool isToolFolder(std::string_view folder);

/// The names of all tools.
std::span<const char* const> names();

/// Makes sure that folder holds one symbolic link per tool, each pointing at target (made
/// relative to the folder by the caller when it should survive moves). Links already right
/// are left alone; wrong ones are replaced in one step. True when every link is in place.
bool ensureToolFolder(const std::string& folder, const std::string& target);

/// The first program of that name on PATH that is not this program, else the fallbacks.
std::string findRealTool(const std::string& name, const std::vector<std::string>& fallbacks);

/// Replaces this process with program, its own path as argv[0] and then arguments. Returns
/// only when that failed, with errno set.
void execute(const std::string& program, const Arguments& arguments);

/// Writes bytes to standard output, unformatted; a line to standard error.
void writeOut(std::string_view bytes);
void writeError(std::string_view line);
inline void writeError(const char* line)
{
    writeError(std::string_view(line));
}

/// The value of an environment variable; "" when it is not set.
std::string environment(const char* name);

} // namespace StandInTools

#ifdef QT_CORE_LIB
// The same calls in Qt's types, for Qt-linked callers (tests, benchmarks); the program
// itself never compiles these.
#include <QFile>
#include <QStringList>

namespace StandInTools {

inline Tool forInvocation(const QString& invokedAs, const QString& searchPath)
{
    return forInvocation(QFile::encodeName(invokedAs).toStdString(),
                         QFile::encodeName(searchPath).toStdString());
}

inline bool ensureToolFolder(const QString& folder, const QString& target)
{
    return ensureToolFolder(QFile::encodeName(folder).toStdString(), QFile::encodeName(target).toStdString());
}

inline Arguments argumentsOf(const QStringList& arguments)
{
    Arguments result;
    result.reserve(size_t(arguments.size()));
    for (const QString& argument : arguments)
        result.push_back(QFile::encodeName(argument).toStdString());
    return result;
}

inline QStringList stringListOf(const Arguments& arguments)
{
    QStringList result;
    for (const std::string& argument : arguments)
        result << QFile::decodeName(QByteArray::fromStdString(argument));
    return result;
}

} // namespace StandInTools
#endif
