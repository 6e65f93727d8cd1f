#include "ToolRunner.h"

#include "FileUtils.h"
#include "Guarded.h"
#include "Log.h"

#include "platform/base/DetachedStart.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString CodesignPath = u"/usr/bin/codesign"_s;
const QString XattrPath = u"/usr/bin/xattr"_s;
const QString ChmodPath = u"/bin/chmod"_s;

// A static inside a function is built on first use, so an interceptor can be set even while other
// files' global objects are being constructed.
Guarded<ToolRunner::Interceptor>& currentInterceptor()
{
    static Guarded<ToolRunner::Interceptor> interceptor;
    return interceptor;
}

std::optional<ToolResult> intercept(const ToolRunner::Call& call)
{
    // The function is copied out and called on the copy, so another thread may replace the
    // interceptor while this call is still running.
    const ToolRunner::Interceptor interceptor = currentInterceptor().read();
    return interceptor ? interceptor(call) : std::nullopt;
}

// The file test matters because folders usually carry the execute bit too.
bool isRunnable(const QString& program)
{
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

QStringList listAttributes(const QByteArray& path)
{
    // The first call asks for the size alone, the second fetches the names. If the list grows in
    // between, the second call fails and the result is empty. The "l" form looks at a symbolic
    // link itself, not at its target.
    const ssize_t size = llistxattr(path.constData(), nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray names(size, '\0');
    const ssize_t read = llistxattr(path.constData(), names.data(), size_t(names.size()));
    if (read <= 0)
        return {};
    QStringList result;
    // Each name ends with a NUL byte: "user.a" and "user.b" arrive as 14 bytes, and the split
    // yields a third, empty piece that is left out.
    for (const QByteArray& name : names.left(read).split('\0'))
        if (!name.isEmpty())
            result << QString::fromUtf8(name);
    return result;
}

void removeAttributes(const QString& path, bool clearAll, const QString& name)
{
    const QByteArray encoded = QFile::encodeName(path);
    const QStringList names = clearAll ? listAttributes(encoded) : QStringList{name};
    // The return value is not looked at, so an attribute that is absent does not stop the others.
    // With clearAll set, name plays no part.
    for (const QString& attribute : names)
        lremovexattr(encoded.constData(), attribute.toUtf8().constData());
}

// The subset of xattr(1) that the system uses: -c (clear all), -d <name>, -r (recursive),
// also combined as "-cr" or "-rd".
ToolResult runXattrInProcess(const QStringList& arguments)
{
    bool recursive = false;
    bool clearAll = false;
    bool deleteOne = false;
    QString name;
    QStringList paths;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Options count just up to the first path; a later argument with a leading "-" is taken as
        // a path. Letters may be combined: "-rd", "user.tag", "/a" sets recursive and deleteOne,
        // takes "user.tag" as the name by stepping i once more, and leaves "/a" as the path.
        if (argument.startsWith(QLatin1Char('-')) && paths.isEmpty()) {
            recursive |= argument.contains(QLatin1Char('r'));
            clearAll |= argument.contains(QLatin1Char('c'));
            if (argument.contains(QLatin1Char('d'))) {
                deleteOne = true;
                if (i + 1 < arguments.size())
                    name = arguments.at(++i);
            }
        } else {
            paths << argument;
        }
    }
    // Forms that name neither action, such as a plain listing, change nothing and answer exit code
    // 0 with empty output.
    if (!clearAll && !deleteOne)
        return {true, 0, {}, {}};
    for (const QString& path : paths) {
        removeAttributes(path, clearAll, name);
        // isDir follows links, so without the second test a link to a folder would lead the walk
        // into its target. The iterator does not descend through links by itself either.
        if (recursive && QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
            QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                removeAttributes(it.next(), clearAll, name);
        }
    }
    return {true, 0, {}, {}};
}

// "chmod -R <octal mode> <paths>" without starting the tool; other forms run it.
std::optional<ToolResult> runChmodInProcess(const QStringList& arguments)
{
    static const QRegularExpression octal(u"^[0-7]{1,4}$"_s);
    // At least "-R", a mode and one path are needed. A symbolic mode such as "u+x" fails the match
    // and is left to the real tool.
    if (arguments.size() < 3 || arguments.at(0) != QLatin1String("-R") ||
        !octal.match(arguments.at(1)).hasMatch())
        return std::nullopt;
    // All paths are checked before the first change, so a call handed on to the real tool has not
    // been half carried out here.
    for (qsizetype i = 2; i < arguments.size(); ++i)
        if (arguments.at(i).startsWith(QLatin1Char('-')))
            return std::nullopt;
    // Read in base 8: "755" becomes 493. Four digits also cover the set-user-ID, set-group-ID and
    // sticky bits.
    const mode_t mode = mode_t(arguments.at(1).toUInt(nullptr, 8));
    ToolResult result{true, 0, {}, {}};
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        // A path that fails does not stop the rest; it adds one line to the error text and makes
        // the exit code 1.
        if (!FileUtils::changeModeRecursively(arguments.at(i), mode)) {
            result.exitCode = 1;
            result.standardError += "chmod: cannot access '" + QFile::encodeName(arguments.at(i)) +
                                    "': " + std::strerror(errno) + '\n';
        }
    }
    return result;
}

// The program must match by its full path. chmod is handled here even when the tool is installed,
// whereas xattr and codesign are replaced only where they cannot be run.
std::optional<ToolResult> runStandIn(const QString& program, const QStringList& arguments)
{
    if (program == ChmodPath)
        if (auto done = runChmodInProcess(arguments))
            return done;
    if (program == XattrPath && !isRunnable(program))
        return runXattrInProcess(arguments);
    if (program == CodesignPath && !isRunnable(program)) {
        Log::nslog(u"codesign is not available on this system; skipped: codesign %1"_s.arg(
            arguments.join(QLatin1Char(' '))));
        // The caller sees a successful run although nothing was signed; the log line above is the
        // one trace of it.
        return ToolResult{true, 0, {}, {}};
    }
    return std::nullopt;
}

} // namespace

ToolResult ToolRunner::run(const QString& program, const QStringList& arguments,
                           const QString& workingDirectory)
{
    if (auto answered = intercept({program, arguments, false}))
        return *answered;
    if (auto standIn = runStandIn(program, arguments))
        return *standIn;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start();
    // A program that cannot be started yields a default-constructed ToolResult, and started is set
    // to true only further down.
    if (!process.waitForStarted())
        return {};
    // With its input closed, a tool that reads standard input sees the end at once; otherwise it
    // could wait for ever. The wait below has no time limit, so the calling thread is held until
    // the program exits.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    ToolResult result;
    result.started = true;
    // After a crash QProcess has no meaningful exit code, so -1 marks that case.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

bool ToolRunner::startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory)
{
    if (auto answered = intercept({program, arguments, true}))
        return answered->started;
    if (auto standIn = runStandIn(program, arguments))
        return standIn->started;
    // Qt's detached start hands the child every descriptor that is not close-on-exec, and
    // offers no hook between fork and exec to close them.
    std::vector<std::string> encodedArguments;
    encodedArguments.reserve(size_t(arguments.size()));
    for (const QString& argument : arguments)
        encodedArguments.push_back(argument.toLocal8Bit().toStdString());
    return DetachedStart::start(QFile::encodeName(program).toStdString(), encodedArguments,
                                QFile::encodeName(workingDirectory).toStdString());
}

// There is one slot for the whole process: a new interceptor replaces the last one, and an empty
// function turns interception off.
void ToolRunner::setInterceptor(Interceptor interceptor)
{
    currentInterceptor().write(std::move(interceptor));
}

// Kept apart from the recorder so that a call in progress on another thread can hold it while the
// recorder is destroyed. The mutex guards both containers, and fakes is keyed by the program
// exactly as the caller wrote it.
struct ToolRecorder::State
{
    mutable QMutex mutex;
    std::vector<ToolRunner::Call> calls;
    QHash<QString, ToolResult> fakes;
};

ToolRecorder::ToolRecorder() : m_state(std::make_shared<State>())
{
    // A weak pointer keeps the interceptor from prolonging the state's life. A call that still
    // holds a copy of the interceptor after the recorder has gone finds nothing to lock and passes
    // through.
    std::weak_ptr<State> weak = m_state;
    ToolRunner::setInterceptor([weak](const ToolRunner::Call& call) -> std::optional<ToolResult> {
        auto state = weak.lock();
        if (!state)
            return std::nullopt;
        // Declared after state, so it unlocks before the last reference to the mutex's owner can
        // go away.
        QMutexLocker lock(&state->mutex);
        state->calls.push_back(call);
        auto it = state->fakes.constFind(call.program);
        if (it != state->fakes.cend())
            return *it;
        return std::nullopt;
    });
}

ToolRecorder::~ToolRecorder()
{
    // This empties the slot whoever filled it last and does not bring back an earlier interceptor,
    // so recorders must not overlap.
    ToolRunner::setInterceptor({});
}

// A second fake for the same program replaces the first. It answers detached starts as well, which
// take just its started flag.
void ToolRecorder::fake(const QString& program, ToolResult result)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->fakes.insert(program, std::move(result));
}

std::vector<ToolRunner::Call> ToolRecorder::calls() const
{
    QMutexLocker lock(&m_state->mutex);
    // The list is copied while the lock is held, so the caller can read it while other threads go
    // on recording.
    return m_state->calls;
}
