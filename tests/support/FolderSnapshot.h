#pragma once

#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <sys/stat.h>

/// Every file, folder and link under a folder with what it holds (a file its bytes and
/// permissions), relative to the folder: to show that nothing changed there.
inline QMap<QString, QByteArray> folderSnapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(folder).relativeFilePath(info.filePath());
        if (info.isSymLink())
            entries.insert(relative, "link:" + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            entries.insert(relative, "folder");
        else
            entries.insert(relative, TestEnvironment::readFile(info.filePath()) +
                                         "|mode:" + QByteArray::number(int(info.permissions())));
    }
    return entries;
}

/// Every item below the folder, links left out, with its permission bits.
inline QMap<QString, uint> modesBelow(const QString& folder)
{
    QMap<QString, uint> modes;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISLNK(status.st_mode))
            modes.insert(path.mid(folder.size() + 1), status.st_mode & 07777);
    }
    return modes;
}
