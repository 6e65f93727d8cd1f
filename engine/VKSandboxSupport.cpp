/*
 * Finds the user's home and tests paths against the file system itself; no state is kept between
 * calls.
 */
#include "VKSandboxSupport.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

QString VKSandboxSupport::realHomeDir()
{
    return Paths::realHome();
}

bool VKSandboxSupport::isPathWriteableFromSandbox(const QString& path)
{
    // A path that does not exist fails too, so a file yet to be created answers false.
    return !path.isEmpty() && access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool VKSandboxSupport::isSecureURLActuallyWritable(const QUrl& url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return false;
    // An existing .touchFile is emptied by the truncating open; a missing folder makes the open
    // fail.
    QFile touch(url.toLocalFile() + u"/.touchFile"_s);
    if (!touch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    touch.close();
    return true;
}

QUrl VKSandboxSupport::urlForSecureKeyData(const QByteArray& bookmarkData)
{
    if (bookmarkData.isEmpty())
        return {};
    const QString path = QString::fromUtf8(bookmarkData);
    if (!QFileInfo::exists(path))
        return {};
    const QUrl url = QUrl::fromLocalFile(path);
    Log::nslog(u"CAN start... bookmarkFileURL:%1"_s.arg(url.toString()));
    return url;
}
