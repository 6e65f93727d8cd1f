#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <climits>
#include <unistd.h>

/// Whether the process holds a process handle (pidfd): the helper of a generated app holds
/// one for the engine it watches, so a test knows by it that the helper has found the engine.
inline bool holdsProcessHandle(qint64 pid)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(QFile::encodeName(folder + QLatin1Char('/') + fd).constData(),
                                          target, sizeof target - 1);
        if (length > 0 && QByteArray(target, length) == "anon_inode:[pidfd]")
            return true;
    }
    return false;
}

/// Whether the process holds a process handle (pidfd) for the target process: the helper
/// holds one for the engine it watches at the moment.
inline bool holdsProcessHandleFor(qint64 pid, qint64 target)
{
    const QString folder = QStringLiteral("/proc/%1/fdinfo").arg(pid);
    const QByteArray line = "Pid:\t" + QByteArray::number(target) + '\n';
    for (const QString& fd : QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        QFile info(folder + QLatin1Char('/') + fd);
        if (info.open(QIODevice::ReadOnly) && info.readAll().contains(line))
            return true;
    }
    return false;
}
