/*
 * Supplies the About window's link addresses and notice from texts fixed at build time, and
 * decides which addresses may be opened.
 */
#include "AboutLinks.h"

using namespace Qt::StringLiterals;

namespace AboutLinks {

QUrl websiteURL()
{
    return QUrl(QStringLiteral(TESSAVINE_ABOUT_WEBSITE_URL), QUrl::StrictMode);
}

QUrl privacyPolicyURL()
{
    return QUrl(QStringLiteral(TESSAVINE_ABOUT_PRIVACY_POLICY_URL), QUrl::StrictMode);
}

QUrl termsOfServiceURL()
{
    return QUrl(QStringLiteral(TESSAVINE_ABOUT_TERMS_OF_SERVICE_URL), QUrl::StrictMode);
}

QString noticeText()
{
    return QStringLiteral(TESSAVINE_ABOUT_NOTICE);
}

bool isOpenable(const QUrl& url)
{
    // QUrl keeps the scheme in lower case, so HTTPS passes too.
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty();
}

} // namespace AboutLinks
