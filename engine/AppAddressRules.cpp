#include "AppAddressRules.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// "scheme:" at the start, not followed by a port number: another kind of address
// ("file:///etc", "mailto:a@b", "HTTPS://x"), which "https://" in front would turn into a
// host named after the scheme. "localhost:3000" is a bare host with its port.
bool startsWithOtherScheme(const QString& text)
{
    static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"_s);
    return scheme.match(text).hasMatch();
}

} // namespace

bool AppAddressRules::isValidAddress(const QString& text)
{
    if (text.isEmpty())
        return false;
    const bool hasWebScheme =
        text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
    if (!hasWebScheme && startsWithOtherScheme(text))
        return false;
    const QUrl url(hasWebScheme ? text : u"https://"_s + text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}
