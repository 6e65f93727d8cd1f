#include "FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace FileUtils {

QByteArray readCapped(const QString& path, qint64 maxBytes, bool* ok)
{
    if (ok)
        *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read one byte past the cap, so that a file that grows while we read is still refused.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return {};
    if (ok)
        *ok = true;
    return bytes;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, Error* error,
                     std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, {QStringLiteral("com.vesk"), 0, file.errorString()});
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        setError(error, {QStringLiteral("com.vesk"), 0, file.errorString()});
        file.cancelWriting();
        return false;
    }
    if (permissions && !file.setPermissions(*permissions)) {
        setError(error, {QStringLiteral("com.vesk"), 0, file.errorString()});
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, {QStringLiteral("com.vesk"), 0, file.errorString()});
        return false;
    }
    return true;
}

bool ensureDirectory(const QString& path, std::optional<QFileDevice::Permissions> permissions)
{
    if (!permissions)
        return QDir().mkpath(path);
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !ensureDirectory(parent, permissions))
        return false;
    return QDir().mkdir(clean, *permissions) || QFileInfo(clean).isDir();
}

ScopedFileLock::ScopedFileLock(const QString& path)
{
    // flock() locks are released by the kernel when a holder dies, so no lock goes stale.
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    m_locked = result == 0;
}

ScopedFileLock::~ScopedFileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace FileUtils
