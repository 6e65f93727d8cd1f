#include "GeneratedAppInfo.h"

#include "platform/core/Plist.h"

namespace {

const QString IdentifierPrefix = QStringLiteral("com.Quenzel.Tessavine");

} // namespace

QString GeneratedAppInfo::path(const QString& bundlePath)
{
    return bundlePath + QStringLiteral("/Contents/Info.plist");
}

QVariantMap GeneratedAppInfo::read(const QString& bundlePath, bool* ok)
{
    return Plist::readDictionary(path(bundlePath), ok, MaxBytes);
}

QString GeneratedAppInfo::identifierForAppName(const QString& appName)
{
    return IdentifierPrefix + QString(appName).replace(QLatin1Char(' '), QLatin1Char('_'));
}

bool GeneratedAppInfo::isGeneratedIdentifier(const QVariant& identifier)
{
    return identifier.metaType().id() == QMetaType::QString &&
           identifier.toString().startsWith(IdentifierPrefix);
}

void GeneratedAppInfo::useIconFile(QVariantMap& info)
{
    info.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("icon.icns"));
    for (const char* key : {"CFBundleIcons", "CFBundleIcons~mac", "CFBundleIconName", "CFBundleIconFiles"})
        info.remove(QLatin1String(key));
}
