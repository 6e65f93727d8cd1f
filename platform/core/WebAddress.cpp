#include "WebAddress.h"

using namespace Qt::StringLiterals;

QUrl WebAddress::fromTyped(const QString& text)
{
    return QUrl(text.startsWith(QLatin1String("http")) ? text : u"https://"_s + text, QUrl::StrictMode);
}
