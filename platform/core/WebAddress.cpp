/*
 * Builds a URL from typed text without checking that it names a page, and tests a URL for that by
 * its encoded form.
 */
#include "WebAddress.h"

#include "platform/base/WebLink.h"

using namespace Qt::StringLiterals;

QUrl WebAddress::fromTyped(const QString& text)
{
    return QUrl(text.startsWith(QLatin1String("http")) ? text : u"https://"_s + text, QUrl::StrictMode);
}

bool WebAddress::isWebURL(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const auto link =
        WebLink::parse(url.toEncoded(QUrl::FullyEncoded).toStdString(), WebLink::Parsing::Strict);
    return link && WebLink::isWebAddress(*link);
}
