// The running processes of application bundles, read from /proc.

#include "Workspace.h"

#include "platform/base/PosixFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Browsers' command lines run to a few kilobytes; anything far beyond is not one we look for.
constexpr qsizetype MaxCommandLineBytes = 256 * 1024;
constexpr qsizetype MaxStatBytes = 4096;

// The first bytes of a file of /proc, up to cap; empty when it cannot be read.
QByteArray readProcFile(const QByteArray& path, qsizetype cap)
{
    return QByteArray::fromStdString(PosixFiles::readCapped(path.toStdString(), size_t(cap)));
}

QByteArray readProcLink(const QByteArray& path)
{
    return QByteArray::fromStdString(PosixFiles::readLink(path.toStdString()));
}

struct ProcessStatus
{
    char state = '?';
    quint64 startTime = 0;
};

// /proc/<pid>/stat. The command name in parentheses may hold blanks and parentheses itself,
// so the fields are counted from the last ")".
std::optional<ProcessStatus> readStatus(qint64 pid)
{
    const QByteArray stat = readProcFile("/proc/" + QByteArray::number(pid) + "/stat", MaxStatBytes);
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    // Field 3 (the state) is the first after the name, field 22 (the start time) the 20th.
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 20 || fields.at(0).isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint64 startTime = fields.at(19).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return ProcessStatus{fields.at(0).at(0), startTime};
}

bool hasEnded(const ProcessStatus& status)
{
    return status.state == 'Z' || status.state == 'X';
}

bool liesInside(const QByteArray& path, const QByteArray& folder)
{
    return !folder.isEmpty() && path.startsWith(folder) &&
           (path.size() == folder.size() || path.at(folder.size()) == '/');
}

// Chromium's helpers (renderers, the zygote, the GPU process) carry "--type=…"; some rewrite
// their command line into one text with blanks, so the switch may sit inside the first entry.
bool isBrowserHelper(const QList<QByteArray>& arguments)
{
    for (const QByteArray& argument : arguments)
        if (argument.startsWith("--type=") || argument.contains(" --type="))
            return true;
    return false;
}

} // namespace

std::optional<RunningProcess> Workspace::findApplicationProcess(const QString& bundlePath,
                                                                const QString& executableName)
{
    const QString cleaned = QDir::cleanPath(bundlePath);
    if (cleaned.isEmpty() || cleaned == QLatin1String("/"))
        return std::nullopt;
    // The kernel reports the executable by its real path; the first argument is whatever the
    // starter passed. Both spellings of the bundle are compared.
    const QByteArray given = QFile::encodeName(cleaned);
    const QByteArray canonical = QFile::encodeName(QFileInfo(cleaned).canonicalFilePath());
    // A named program: the file itself, in both spellings of its bundle.
    const QByteArray programPart = "/Contents/MacOS/" + QFile::encodeName(executableName);
    const QByteArray givenProgram = executableName.isEmpty() ? QByteArray() : given + programPart;
    const QByteArray canonicalProgram =
        executableName.isEmpty() || canonical.isEmpty() ? QByteArray() : canonical + programPart;

    DIR* proc = ::opendir("/proc");
    if (!proc)
        return std::nullopt;
    const uid_t user = ::getuid();
    const pid_t self = ::getpid();
    std::optional<RunningProcess> found;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        struct stat owner;
        if (::fstatat(::dirfd(proc), entry->d_name, &owner, 0) != 0 || owner.st_uid != user)
            continue;
        const QByteArray folder = "/proc/" + QByteArray(entry->d_name);
        QList<QByteArray> arguments = readProcFile(folder + "/cmdline", MaxCommandLineBytes).split('\0');
        if (isBrowserHelper(arguments))
            continue;
        const QByteArray executable = readProcLink(folder + "/exe");
        const QByteArray& first = arguments.first();
        if (!liesInside(executable, given) && !liesInside(executable, canonical) &&
            !liesInside(first, given) && !liesInside(first, canonical))
            continue;
        if (!givenProgram.isEmpty() && first != givenProgram && first != canonicalProgram &&
            (canonicalProgram.isEmpty() || executable != canonicalProgram))
            continue;
        const std::optional<ProcessStatus> status = readStatus(pid);
        if (!status || hasEnded(*status))
            continue;
        found = RunningProcess{pid, status->startTime};
        break;
    }
    ::closedir(proc);
    return found;
}

bool Workspace::isRunning(const RunningProcess& process)
{
    const std::optional<ProcessStatus> status = readStatus(process.pid);
    return status && !hasEnded(*status) && status->startTime == process.startTime;
}

void Workspace::watchProcessExit(const RunningProcess& process, QObject* context,
                                 std::function<void()> onExit, ExitWatch method)
{
    auto finish =
        std::make_shared<std::function<void()>>([onExit = std::move(onExit), done = false]() mutable {
            if (done)
                return;
            done = true;
            onExit();
        });
    const auto finishLater = [context, finish] {
        QMetaObject::invokeMethod(
            context, [finish] { (*finish)(); }, Qt::QueuedConnection);
    };

#ifdef SYS_pidfd_open
    if (method == ExitWatch::Automatic) {
        const int fd = int(::syscall(SYS_pidfd_open, pid_t(process.pid), 0));
        if (fd < 0 && errno == ESRCH)
            return finishLater();
        if (fd >= 0) {
            // The id may have passed to another process since it was found.
            if (!isRunning(process)) {
                ::close(fd);
                return finishLater();
            }
            // A process handle becomes readable when the process ends.
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, context);
            QObject::connect(notifier, &QObject::destroyed, [fd] { ::close(fd); });
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, finish] {
                notifier->setEnabled(false);
                notifier->deleteLater();
                (*finish)();
            });
            return;
        }
        // No process handles on this kernel (or not allowed here): poll.
    }
#endif

    if (!isRunning(process))
        return finishLater();
    auto* timer = new QTimer(context);
    timer->setInterval(ExitPollIntervalMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, process, finish] {
        if (isRunning(process))
            return;
        timer->stop();
        timer->deleteLater();
        (*finish)();
    });
    timer->start();
}
