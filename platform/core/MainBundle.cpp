#include "MainBundle.h"

#include "Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

QMutex& overrideMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& bundleOverride()
{
    static QString path;
    return path;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

QString MainBundle::bundlePath()
{
    {
        QMutexLocker lock(&overrideMutex());
        if (!bundleOverride().isEmpty())
            return bundleOverride();
    }
    return QDir::cleanPath(executableFolder() + u"/../.."_s);
}

QString MainBundle::resourcePath()
{
    return bundlePath() + u"/Contents/Resources"_s;
}

QVariantMap MainBundle::infoDictionary()
{
    return Plist::readDictionary(bundlePath() + u"/Contents/Info.plist"_s, nullptr, 1024 * 1024);
}

QString MainBundle::shortVersionString()
{
    const QVariant version = infoDictionary().value(u"CFBundleShortVersionString"_s);
    if (version.metaType().id() == QMetaType::QString)
        return version.toString();
    return QStringLiteral(TESSAVINE_VERSION);
}

void MainBundle::setBundlePathOverride(const QString& bundlePath)
{
    QMutexLocker lock(&overrideMutex());
    bundleOverride() = bundlePath;
}
