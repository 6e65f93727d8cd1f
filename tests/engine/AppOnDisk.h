#pragma once

// What the tests of the operations that change apps on disk check: the list as the home
// screen loads it, and whether an app on disk is whole.

#include "engine/LauncherReader.h"
#include "engine/VKRecentAppsManager.h"

#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

namespace AppOnDisk {

/// The list as the home screen loads it: path by name.
inline QMap<QString, VKAppItemPtr> listedApps()
{
    QMap<QString, VKAppItemPtr> apps;
    const VKRecentAppsManager manager;
    for (const VKAppItemPtr& item : manager.loadAppItems())
        apps.insert(item->name(), item);
    return apps;
}

/// Every entry below the folder with its bytes (folders as "folder"), to show nothing changed.
inline QMap<QString, QByteArray> bundleSnapshot(const QString& path)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.insert(QDir(path).relativeFilePath(info.filePath()),
                       info.isDir() ? QByteArray("folder") : TestEnvironment::readFile(info.filePath()));
    }
    return entries;
}

/// Why the bundle is not a whole app that starts; empty when it is.
inline QString wholeness(const QString& path)
{
    bool read = false;
    const QVariantMap info = Plist::readDictionary(path + QStringLiteral("/Contents/Info.plist"), &read);
    if (!read)
        return QStringLiteral("no Info.plist");
    const QString executable = info.value(QStringLiteral("CFBundleExecutable")).toString();
    const QFileInfo program(path + QStringLiteral("/Contents/MacOS/") + executable);
    if (executable.isEmpty() || !program.isFile() || !program.isExecutable())
        return QStringLiteral("Info.plist names no program: ") + executable;
    const QDir ours(MainBundle::resourcePath());
    if (program.size() !=
        QFileInfo(ours.filePath(QStringLiteral("Launcher.app/Contents/MacOS/Launcher"))).size())
        return QStringLiteral("incomplete program");
    const QString script = LauncherReader::scriptText(path);
    if (script.isNull() || LauncherReader::appIDInText(script).isEmpty())
        return QStringLiteral("no whole launcher");
    // The companions are whole copies of ours.
    QStringList files{QStringLiteral("createEngine.sh")};
    for (const QString& companion : {QStringLiteral("TessavineHelper.app"), QStringLiteral("Nestlet.app")}) {
        QDirIterator it(ours.filePath(companion), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << ours.relativeFilePath(it.next());
    }
    for (const QString& file : std::as_const(files)) {
        if (file.endsWith(QStringLiteral("/Info.plist")))
            continue;
        const QFileInfo copy(path + QStringLiteral("/Contents/Resources/") + file);
        if (!copy.isFile() || copy.size() != QFileInfo(ours.filePath(file)).size())
            return QStringLiteral("incomplete ") + file;
    }
    return {};
}

} // namespace AppOnDisk
