#include "HostLog.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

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
    struct stat info;
    return ::stat(QFile::encodeName(switchPath()).constData(), &info) == 0;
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
