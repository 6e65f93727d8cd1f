#pragma once

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

/// The shared libraries this process has mapped, as /proc/self/maps names them, whose file name
/// starts with the prefix ("libQt6Widgets"). Linked and loaded at run time alike.
inline QStringList loadedLibrariesNamed(const QString& prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(cannot read /proc/self/maps)")};
    QSet<QString> found;
    // A line ends with the mapped file's path after the fifth field; one file has several lines.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash)).trimmed();
        if (path.section(QLatin1Char('/'), -1).startsWith(prefix))
            found.insert(path);
    }
    QStringList paths(found.cbegin(), found.cend());
    paths.sort();
    return paths;
}
