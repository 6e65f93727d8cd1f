/*
 * Builds a fresh one-entry map from the web-mail domain to its sign-in domain.
 */
#include "VKWhiteListPatterns.h"

QMap<QString, QStringList> VKWhiteListPatterns::patterns()
{
    return {{QStringLiteral(TESSAVINE_WEBMAIL_DOMAIN), {QStringLiteral(TESSAVINE_WEBMAIL_SIGNIN_DOMAIN)}}};
}
