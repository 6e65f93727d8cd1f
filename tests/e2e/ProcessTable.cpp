#include "ProcessTable.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <optional>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// /proc files are tiny; a command line longer than this is cut, which no test relies on.
constexpr qint64 MaxProcFileBytes = 1024 * 1024;

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // In small pieces: /proc files tell no size, and a buffer of the whole cap for each file of
    // each process made a look at the table take long enough to slow the programs it watches.
    constexpr qint64 PieceBytes = 4096;
    QByteArray bytes;
    while (bytes.size() < MaxProcFileBytes) {
        const QByteArray piece = file.read(qMin(PieceBytes, MaxProcFileBytes - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return bytes;
}

bool pathIsInside(const QString& path, const QString& folder)
{
    return !path.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

} // namespace

bool ProcessInfo::isInside(const QString& folder) const
{
    return pathIsInside(executable, folder) || pathIsInside(arguments.value(0), folder) ||
           pathIsInside(workingDirectory, folder);
}

bool ProcessInfo::isBrowserHelper() const
{
    // A browser that rewrote its command line shows it as one text, the switch inside it.
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--type=")) || argument.contains(QLatin1String(" --type=")))
            return true;
    }
    return false;
}

namespace {

// Every running process, or those owned by that user.
QList<ProcessInfo> readProcesses(std::optional<uid_t> owner)
{
    QList<ProcessInfo> processes;
    for (const QString& name : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const pid_t pid = name.toInt(&isNumber);
        if (!isNumber)
            continue;
        const QString base = u"/proc/"_s + name;
        if (owner && QFileInfo(base).ownerId() != *owner)
            continue;
        // "<pid> (<name>) <state> <parent> <group> <session> ..."; the name may hold blanks.
        const QByteArray stat = readProcFile(base + u"/stat"_s);
        const qsizetype nameEnd = stat.lastIndexOf(')');
        if (nameEnd < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        if (fields.size() < 4 || fields.at(0) == "Z" || fields.at(0) == "X")
            continue;
        ProcessInfo info;
        info.pid = pid;
        info.parent = fields.at(1).toInt();
        info.session = fields.at(3).toInt();
        for (const QByteArray& argument : readProcFile(base + u"/cmdline"_s).split('\0'))
            info.arguments << QString::fromLocal8Bit(argument);
        if (!info.arguments.isEmpty() && info.arguments.last().isEmpty())
            info.arguments.removeLast();
        info.executable = QFileInfo(base + u"/exe"_s).symLinkTarget();
        info.workingDirectory = QFileInfo(base + u"/cwd"_s).symLinkTarget();
        processes << info;
    }
    return processes;
}

} // namespace

QList<ProcessInfo> ProcessTable::snapshot(uid_t user)
{
    return readProcesses(user);
}

QList<ProcessInfo> ProcessTable::descendantsOf(pid_t ancestor)
{
    const QList<ProcessInfo> all = readProcesses(std::nullopt);
    QSet<pid_t> family{ancestor};
    QList<ProcessInfo> found;
    // Parents come before their children only by chance: look again until nothing is added.
    for (bool added = true; added;) {
        added = false;
        for (const ProcessInfo& process : all) {
            if (!family.contains(process.pid) && family.contains(process.parent)) {
                family.insert(process.pid);
                found << process;
                added = true;
            }
        }
    }
    return found;
}

QList<ProcessInfo> ProcessTable::withFirstArgument(const QString& path, uid_t user)
{
    QList<ProcessInfo> found;
    for (const ProcessInfo& process : snapshot(user)) {
        if (process.arguments.value(0) == path && !process.isBrowserHelper())
            found << process;
    }
    return found;
}

QList<ProcessInfo> ProcessTable::browserStartedAs(const QString& path, const QString& browserBinary,
                                                  uid_t user)
{
    const QString browser = QFileInfo(browserBinary).canonicalFilePath();
    QList<ProcessInfo> found;
    for (const ProcessInfo& process : withFirstArgument(path, user)) {
        if (process.executable == browser)
            found << process;
    }
    return found;
}

QList<ProcessInfo> ProcessTable::withExecutable(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    QList<ProcessInfo> found;
    for (const ProcessInfo& process : snapshot()) {
        if (!target.isEmpty() && process.executable == target)
            found << process;
    }
    return found;
}

int ProcessTable::killEverythingInside(const QString& folder, uid_t user)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    int killed = 0;
    // A process may start others while it is being killed: look again until none is left.
    TestEnvironment::processEventsUntil(
        [&] {
            const QList<ProcessInfo> processes = snapshot(user);
            QSet<pid_t> sessions;
            for (const ProcessInfo& process : processes) {
                if (process.pid != ::getpid() && (process.isInside(folder) || process.isInside(canonical)))
                    sessions.insert(process.session);
            }
            // The test's own session is never a target; only what it started in sessions of their own.
            sessions.remove(::getsid(0));
            QList<pid_t> targets;
            for (const ProcessInfo& process : processes) {
                if (process.pid == ::getpid())
                    continue;
                if (sessions.contains(process.session) || process.isInside(folder) ||
                    process.isInside(canonical))
                    targets << process.pid;
            }
            for (const pid_t pid : std::as_const(targets)) {
                if (::kill(pid, SIGKILL) == 0)
                    ++killed;
            }
            return targets.isEmpty();
        },
        20'000);
    return killed;
}
