/*
 * Locates the bundle two folders above the executable, or at the override, and reads the version
 * from its Info.plist. Apart from the override nothing is kept, so each lookup reads the file
 * again.
 */
#include "MainBundle.h"

#include "Guarded.h"
#include "Plist.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

Guarded<QString>& bundleOverride()
{
    static Guarded<QString> path;
    return path;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Qt gives the folder only once an application object exists; before that the link is resolved
    // and its last section cut: /b/Contents/MacOS/app gives /b/Contents/MacOS.
    return QFileInfo(u"/proc/self/exe"_s).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

QString MainBundle::bundlePath()
{
    const QString overridden = bundleOverride().read();
    if (!overridden.isEmpty())
        return overridden;
    return QDir::cleanPath(executableFolder() + u"/../.."_s);
}

QString MainBundle::resourcePath()
{
    return bundlePath() + u"/Contents/Resources"_s;
}

QVariantMap MainBundle::infoDictionary()
{
    // Passing no ok flag makes an unreadable file look like an empty dictionary, so
    // shortVersionString() falls back to the built-in version.
    return Plist::readDictionary(bundlePath() + u"/Contents/Info.plist"_s, nullptr, 1024 * 1024);
}

QString MainBundle::shortVersionString()
{
    const QVariant version = infoDictionary().value(u"CFBundleShortVersionString"_s);
    if (version.metaType().id() == QMetaType::QString)
        return version.toString();
    return builtInVersionString();
}

QString MainBundle::builtInVersionString()
{
    return QStringLiteral(TESSAVINE_VERSION);
}

void MainBundle::setBundlePathOverride(const QString& bundlePath)
{
    bundleOverride().write(bundlePath);
}
