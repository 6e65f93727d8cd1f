/*
 * Builds fixed lists of Info.plist values, as Qt variants, that declare the browsing activity, URL
 * schemes and HTML documents an app handles on macOS.
 */
#include "VKPlistHelper.h"

#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QVariantMap urlType(const QString& name, const QStringList& schemes)
{
    // The iterator range turns each QString into a QVariant, so http and https become a
    // two-element array under one name.
    return {
        {u"CFBundleURLName"_s, name},
        {u"CFBundleURLSchemes"_s, QVariantList(schemes.cbegin(), schemes.cend())},
    };
}

} // namespace

QVariantList VKPlistHelper::activityTypes()
{
    return {u"NSUserActivityTypeBrowsingWeb"_s};
}

QVariantList VKPlistHelper::urlTypes()
{
    return {
        urlType(u"Web site URL"_s, {u"http"_s, u"https"_s}),
        urlType(u"FTP site URL"_s, {u"ftp"_s}),
        urlType(u"Local file URL"_s, {u"file"_s}),
    };
}

QVariantList VKPlistHelper::documentTypes()
{
    // Extensions, MIME types and OS types are arrays in Info.plist, so even a single value is
    // wrapped in a list.
    const QVariantMap html{
        {u"CFBundleTypeExtensions"_s, QVariantList{u"html"_s, u"htm"_s}},
        {u"CFBundleTypeIconFile"_s, u"document.icns"_s},
        {u"CFBundleTypeName"_s, u"HTML document"_s},
        {u"CFBundleTypeRole"_s, u"Viewer"_s},
        {u"CFBundleTypeMIMETypes"_s, QVariantList{u"text/html"_s}},
        {u"CFBundleTypeOSTypes"_s, QVariantList{u"HTML"_s}},
    };
    return {html};
}
