// The bundle skeleton: folders, icon and Info.plist of a generated app.

#include "ApplicationManager.h"

#include "VeskError.h"

#include "platform/core/Log.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool ApplicationManager::makeNewAppDirectoriesWithDirectories(const QStringList& directories, Error* error)
{
    for (const QString& path : directories) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            Log::nslog(QStringLiteral("File already exists at that path."));
            setError(error, VeskError::veskErrorWithCode(VeskError::ApplicationExists,
                                                         QStringLiteral("Application already exists with that name.")));
            return false;
        }
        if (!QDir().mkpath(path)) {
            const int code = errno;
            Log::nslog(QStringLiteral("Error creating new directory:%1").arg(path));
            setError(error, VeskError::veskErrorWithCode(
                                code, QStringLiteral("The folder \"%1\" could not be created: %2")
                                          .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(code)))));
            return false;
        }
        Log::nslog(QStringLiteral("New directory created successfully."));
    }
    return true;
}

bool ApplicationManager::convertImagesWithSourceImage(const Image& image, const QString& destinationDirectory,
                                                      Error* error)
{
    setError(error, VeskError::veskErrorWithCode(VeskError::IconCreation, QStringLiteral("Error creating icon.")));
    Log::nslog(QStringLiteral("Writing app icons is not available in this build."));
    return false;
}

bool ApplicationManager::createPlistFileWithDestinationDirectory(const QString& contentsDirectory,
                                                                 const QString& appName, bool registerAsBrowser,
                                                                 Error* error)
{
    setError(error, VeskError::veskErrorWithCode(0, QStringLiteral("Writing Info.plist is not available in this build.")));
    return false;
}
