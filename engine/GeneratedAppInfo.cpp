/*
 * Locates and reads a bundle's Info.plist and makes, recognises and edits values in it; changes
 * stay in the caller's map until the caller writes it.
 */
#include "GeneratedAppInfo.h"

#include "platform/core/Plist.h"

using namespace Qt::StringLiterals;

namespace {

const QString IdentifierPrefix = u"com.Quenzel.Tessavine"_s;

} // namespace

QString GeneratedAppInfo::path(const QString& bundlePath)
{
    return bundlePath + u"/Contents/Info.plist"_s;
}

QVariantMap GeneratedAppInfo::read(const QString& bundlePath, bool* ok)
{
    return Plist::readDictionary(path(bundlePath), ok, MaxBytes);
}

QString GeneratedAppInfo::identifierForAppName(const QString& appName)
{
    // The replacement works in place, hence the copy; "My App" gives
    // "com.Quenzel.TessavineMy_App", with no dot between.
    return IdentifierPrefix + QString(appName).replace(QLatin1Char(' '), QLatin1Char('_'));
}

bool GeneratedAppInfo::isGeneratedIdentifier(const QVariant& identifier)
{
    // A missing key arrives as an invalid variant and fails the type test, so only real strings
    // reach the prefix comparison.
    return identifier.metaType().id() == QMetaType::QString &&
           identifier.toString().startsWith(IdentifierPrefix);
}

void GeneratedAppInfo::useIconFile(QVariantMap& info)
{
    info.insert(u"CFBundleIconFile"_s, u"icon.icns"_s);
    for (const char* key : {"CFBundleIcons", "CFBundleIcons~mac", "CFBundleIconName", "CFBundleIconFiles"})
        info.remove(QLatin1String(key));
}
