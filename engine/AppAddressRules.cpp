#include "AppAddressRules.h"

#include <QUrl>

using namespace Qt::StringLiterals;

bool AppAddressRules::isValidAddress(const QString& text)
{
    if (text.isEmpty())
        return false;
    const bool hasWebScheme =
        text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
    const QUrl url(hasWebScheme ? text : u"https://"_s + text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}
