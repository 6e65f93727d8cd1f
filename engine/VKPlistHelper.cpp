#include "VKPlistHelper.h"

#include <QStringList>
#include <QVariantMap>

namespace {

QVariantMap urlType(const QString& name, const QStringList& schemes)
{
    return {
        {QStringLiteral("CFBundleURLName"), name},
        {QStringLiteral("CFBundleURLSchemes"), QVariantList(schemes.cbegin(), schemes.cend())},
    };
}

} // namespace

QVariantList VKPlistHelper::activityTypes()
{
    return {QStringLiteral("NSUserActivityTypeBrowsingWeb")};
}

QVariantList VKPlistHelper::urlTypes()
{
    return {
        urlType(QStringLiteral("Web site URL"), {QStringLiteral("http"), QStringLiteral("https")}),
        urlType(QStringLiteral("FTP site URL"), {QStringLiteral("ftp")}),
        urlType(QStringLiteral("Local file URL"), {QStringLiteral("file")}),
    };
}

QVariantList VKPlistHelper::documentTypes()
{
    const QVariantMap html{
        {QStringLiteral("CFBundleTypeExtensions"),
         QVariantList{QStringLiteral("html"), QStringLiteral("htm")}},
        {QStringLiteral("CFBundleTypeIconFile"), QStringLiteral("document.icns")},
        {QStringLiteral("CFBundleTypeName"), QStringLiteral("HTML document")},
        {QStringLiteral("CFBundleTypeRole"), QStringLiteral("Viewer")},
        {QStringLiteral("CFBundleTypeMIMETypes"), QVariantList{QStringLiteral("text/html")}},
        {QStringLiteral("CFBundleTypeOSTypes"), QVariantList{QStringLiteral("HTML")}},
    };
    return {html};
}
