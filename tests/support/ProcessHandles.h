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
