#include "StandInTools.h"

#include "DefaultsTool.h"
#include "OpenTool.h"
#include "OsascriptTool.h"
#include "PgrepTool.h"
#include "PlutilTool.h"
#include "SedTool.h"

#include "platform/core/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace StandInTools {

namespace {

struct Entry
{
    const char* name;
    int (*run)(const QStringList&);
};

// Folders are recognised by this name alone, which is how another app's tool folder is known too.
// With a different name, folders already made would no longer count.
const QString ToolFolderName = u"LauncherTools"_s;

// The property-list tools take their arguments as the bytes the kernel passed.
std::vector<std::string> bytesOf(const QStringList& arguments)
{
    std::vector<std::string> bytes;
    bytes.reserve(size_t(arguments.size()));
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument).toStdString());
    return bytes;
}

int runPlutil(const QStringList& arguments)
{
    return PlutilTool::run(bytesOf(arguments));
}

int runDefaults(const QStringList& arguments)
{
    return DefaultsTool::run(bytesOf(arguments));
}

// A row added here is also linked by ensureToolFolder and found by forInvocation, with no other
// list to keep in step.
const Entry Tools[] = {
    {"plutil", &runPlutil},   {"defaults", &runDefaults},
    {"open", &OpenTool::run}, {"osascript", &OsascriptTool::run},
    {"sed", &SedTool::run},   {"pgrep", &PgrepTool::run},
};

// Returns the text stored in the link, unresolved, and an empty string when the path is missing or
// isn't a link.
QString readLink(const QString& path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return length > 0 ? QFile::decodeName(QByteArray(buffer, int(length))) : QString();
}

QString selfExecutable()
{
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
}

} // namespace

Tool find(const QString& name)
{
    for (const Entry& entry : Tools)
        if (name == QLatin1String(entry.name))
            return entry.run;
    return {};
}

Tool forInvocation(const QString& invokedAs, const QString& searchPath)
{
    // A quick way out for ordinary app starts. The name alone isn't enough: an app whose
    // executable is called "open" passes here and is turned away by the folder check below.
    const QString name = QFileInfo(invokedAs).fileName();
    if (!find(name))
        return {};
    QString path = invokedAs;
    if (!invokedAs.contains(QLatin1Char('/'))) {
        // A shell passes the name as it was typed; find the file it ran the way it did.
        path.clear();
        for (const QString& folder : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString candidate = folder + QLatin1Char('/') + name;
            // Directories usually carry the execute permission as well, so access alone would
            // accept a folder of that name.
            if (::access(QFile::encodeName(candidate).constData(), X_OK) == 0 &&
                !QFileInfo(candidate).isDir()) {
                path = candidate;
                break;
            }
        }
    }
    // Only the first match on the search path counts. If that one lies outside a tool folder, this
    // is not a tool, even when a later folder holds a link of the same name.
    if (path.isEmpty() || !isToolFolder(QFileInfo(path).path()))
        return {};
    return find(name);
}

QString toolFolderName()
{
    return ToolFolderName;
}

bool isToolFolder(const QString& folder)
{
    // QDir cleans the path, so "…/LauncherTools/" counts as well.
    return QDir(folder).dirName() == ToolFolderName;
}

QStringList names()
{
    QStringList result;
    for (const Entry& entry : Tools)
        result << QString::fromLatin1(entry.name);
    return result;
}

bool ensureToolFolder(const QString& folder, const QString& target)
{
    if (!FileUtils::ensureDirectory(folder))
        return false;
    bool allInPlace = true;
    for (const QString& name : names()) {
        const QString link = folder + QLatin1Char('/') + name;
        // Compares the link's text and not where it leads, so a relative target must be stored
        // exactly as given. A missing link reads as empty and is made below.
        if (readLink(link) == target)
            continue;
        // Two apps starting at once may both get here; the link is replaced in one step, so
        // neither ever sees a half-made folder.
        if (!FileUtils::replaceSymbolicLink(link, target))
            allInPlace = false;
    }
    return allInPlace;
}

QString findRealTool(const QString& name, const QStringList& fallbacks)
{
    // The resolved path of this program, so that a link to it under any name or folder is
    // recognised below.
    const QString self = selfExecutable();
    const QStringList folders = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList candidates;
    for (const QString& folder : folders)
        candidates << folder + QLatin1Char('/') + name;
    // The fallbacks come last and pass the same checks as the folders on PATH.
    candidates << fallbacks;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.isFile() || !info.isExecutable())
            continue;
        // Another app's tool folder may be on PATH too (an app opened from an app's engine):
        // its links are stand-ins as well, and two stand-ins must never call each other.
        if (info.canonicalFilePath() == self || isToolFolder(info.absolutePath()))
            continue;
        // Left unresolved on purpose of the name: a program that serves several tools through
        // links, as BusyBox does, chooses by the name in argv[0], which execute takes from this
        // path.
        return info.absoluteFilePath();
    }
    return {};
}

void execute(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> storage;
    storage.reserve(size_t(arguments.size()) + 1);
    storage.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    // execv wants a null-terminated array of writable pointers. They point into storage, so
    // storage must be complete before they are collected and must outlive the call.
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    ::execv(argv.front(), argv.data());
}

void writeOut(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Leaves nothing in the stdio buffer, which a later execv would discard.
    std::fflush(stdout);
}

void writeError(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void writeOut(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// Needs no flush, as standard error is unbuffered by default.
void writeError(std::string_view line)
{
    std::string bytes(line);
    bytes += '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

} // namespace StandInTools
