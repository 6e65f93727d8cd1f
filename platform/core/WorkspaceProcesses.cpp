// The running processes of application bundles, read from /proc.

#include "Workspace.h"

#include "platform/base/EngineProcess.h"
#include "platform/base/ProcessFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <optional>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Browsers' command lines run to a few kilobytes; anything far beyond is not one we look for.
constexpr size_t MaxCommandLineBytes = 256 * 1024;

bool liesInside(const QByteArray& path, const QByteArray& folder)
{
    return !folder.isEmpty() && path.startsWith(folder) &&
           (path.size() == folder.size() || path.at(folder.size()) == '/');
}

// The rule for a process that still shows how it was started: its program or its first
// argument lies inside the bundle, and with a named program it is that program.
bool startedFromBundle(pid_t pid, const std::string& line, const QByteArray& given,
                       const QByteArray& canonical, const QByteArray& givenProgram,
                       const QByteArray& canonicalProgram)
{
    const QByteArray first = QByteArray::fromStdString(line.substr(0, line.find('\0')));
    const QByteArray executable = QByteArray::fromStdString(ProcessFiles::executable(pid));
    if (!liesInside(executable, given) && !liesInside(executable, canonical) && !liesInside(first, given) &&
        !liesInside(first, canonical))
        return false;
    return givenProgram.isEmpty() || first == givenProgram || first == canonicalProgram ||
           (!canonicalProgram.isEmpty() && executable == canonicalProgram);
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
    // An engine slot's browser may have rewritten its command line, losing the program's
    // path; it is then known by the switches it keeps.
    const std::optional<EngineProcess::App> engine =
        givenProgram.isEmpty() ? std::nullopt : EngineProcess::appOfSlotProgram(givenProgram.toStdString());

    const uid_t user = ::getuid();
    std::optional<RunningProcess> found;
    for (const pid_t pid : ProcessFiles::processIds()) {
        if (ProcessFiles::owner(pid) != user)
            continue;
        const std::string line = ProcessFiles::commandLine(pid, MaxCommandLineBytes);
        // A browser's helper is no app of its own, by either rule.
        if (EngineProcess::isBrowserHelper(line))
            continue;
        if (!startedFromBundle(pid, line, given, canonical, givenProgram, canonicalProgram) &&
            !(engine && EngineProcess::isAppEngineNonHelperProcess(*engine, pid, line)))
            continue;
        const std::optional<ProcessFiles::Status> status = ProcessFiles::status(pid);
        if (!status || status->hasEnded())
            continue;
        // The earliest start, not the lowest id: a process started later from the same
        // program (a link's short-lived hand-off to the running engine) may have the lower id
        // once ids have wrapped, and watching it would take its quick end for the engine's.
        if (!found || status->startTime < found->startTime)
            found = RunningProcess{pid, status->startTime};
    }
    return found;
}

bool Workspace::isRunning(const RunningProcess& process)
{
    const std::optional<ProcessFiles::Status> status = ProcessFiles::status(pid_t(process.pid));
    return status && !status->hasEnded() && status->startTime == process.startTime;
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
