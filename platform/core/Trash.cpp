/*
 * Moves one item to the user's Trash through Qt, once the home Trash folders have been asked for,
 * and reports a refusal through the optional Error.
 */
#include "Trash.h"

#include "FileUtils.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool Trash::moveToTrash(const QString& path, QString* trashedPath, Error* error)
{
    const QFileInfo info(path);
    // exists() follows symbolic links and is false for one whose target is gone; isSymLink() still
    // lets such a link be moved.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink())) {
        setError(error, {u"com.vesk"_s, 0, u"\"%1\" does not exist."_s.arg(path)});
        return false;
    }
    // Qt moves into the home Trash only when its folders already exist.
    const QString trash = Paths::trash();
    FileUtils::ensureDirectory(trash + u"/files"_s);
    FileUtils::ensureDirectory(trash + u"/info"_s);

    QString destination;
    if (!QFile::moveToTrash(path, &destination) || destination.isEmpty() ||
        QDir::isRelativePath(destination)) {
        setError(error,
                 {u"com.vesk"_s, 0, u"\"%1\" could not be moved to the Trash."_s.arg(info.fileName())});
        return false;
    }
    if (trashedPath)
        *trashedPath = destination;
    return true;
}
