#include "MainBundle.h"

#include "Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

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
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

QString MainBundle::bundlePath()
{
    {
        QMutexLocker lock(&overrideMutex());
        if (!bundleOverride().isEmpty())
            return bundleOverride();
    }
    return QDir::cleanPath(executableFolder() + QStringLiteral("/../.."));
}

QString MainBundle::resourcePath()
{
    return bundlePath() + QStringLiteral("/Contents/Resources");
}

QVariantMap MainBundle::infoDictionary()
{
    return Plist::readDictionary(bundlePath() + QStringLiteral("/Contents/Info.plist"), nullptr, 1024 * 1024);
}

QString MainBundle::shortVersionString()
{
    const QVariant version = infoDictionary().value(QStringLiteral("CFBundleShortVersionString"));
    if (version.metaType().id() == QMetaType::QString)
        return version.toString();
    return QStringLiteral(TESSAVINE_VERSION);
}

void MainBundle::setBundlePathOverride(const QString& bundlePath)
{
    QMutexLocker lock(&overrideMutex());
    bundleOverride() = bundlePath;
}
