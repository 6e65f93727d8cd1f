#include "Trash.h"

#include "FileUtils.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool Trash::moveToTrash(const QString& path, QString* trashedPath, Error* error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink())) {
        setError(error, {QStringLiteral("com.vesk"), 0, QStringLiteral("\"%1\" does not exist.").arg(path)});
        return false;
    }
    // Qt moves into the home Trash only when its folders already exist.
    const QString trash = Paths::trash();
    FileUtils::ensureDirectory(trash + QStringLiteral("/files"));
    FileUtils::ensureDirectory(trash + QStringLiteral("/info"));

    QString destination;
    if (!QFile::moveToTrash(path, &destination) || destination.isEmpty() || QDir::isRelativePath(destination)) {
        setError(error, {QStringLiteral("com.vesk"), 0,
                         QStringLiteral("\"%1\" could not be moved to the Trash.").arg(info.fileName())});
        return false;
    }
    if (trashedPath)
        *trashedPath = destination;
    return true;
}
