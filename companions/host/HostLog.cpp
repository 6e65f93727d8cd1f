#include "HostLog.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Guarded.h"
#include "platform/core/Paths.h"

#include <QFile>

#include <chrono>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct SwitchState
{
    HostLog::Clock clock;
    QString path;
    std::optional<qint64> checkedAt;
    bool enabled = false;
};

Guarded<SwitchState>& switchState()
{
    static Guarded<SwitchState> state;
    return state;
}

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString switchPath()
{
    return Paths::documents() + u"/EnableLog"_s;
}

} // namespace

void HostLog::write(const QString& text)
{
    if (isLoggingEnabled())
        append(text);
}

bool HostLog::isLoggingEnabled()
{
    const QString path = switchPath();
    return switchState().update([&](SwitchState& state) {
        const qint64 now = state.clock ? state.clock() : steadyMilliseconds();
        if (state.checkedAt && state.path == path && now - *state.checkedAt < SwitchCheckIntervalMs)
            return state.enabled;
        struct stat info;
        state.enabled = ::stat(QFile::encodeName(path).constData(), &info) == 0;
        state.path = path;
        state.checkedAt = now;
        return state.enabled;
    });
}

void HostLog::setClock(Clock clock)
{
    switchState().update([&](SwitchState& state) {
        state.clock = std::move(clock);
        state.checkedAt.reset();
    });
}

QString HostLog::logFilePath()
{
    return Paths::documents() + u"/log.txt"_s;
}

void HostLog::append(const QString& text)
{
    // Every host of every generated app appends to the same file. O_APPEND makes each
    // write land at the end even when another host wrote in the meantime, and one write
    // per line keeps a line in one piece.
    const QByteArray line = text.toUtf8() + '\n';
    const int fd =
        ::open(QFile::encodeName(logFilePath()).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    FileUtils::writeAll(fd, line);
    ::close(fd);
}
