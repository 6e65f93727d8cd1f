#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

/// Sites that an allow-listed site needs beside it: a web-mail site signs its users in on
/// another domain of the same company, so a mail app must allow that domain too.
class VKWhiteListPatterns final
{
public:
    /// From an allow-list rule to the sites it brings along. The domains are build settings
    /// (TESSAVINE_WEBMAIL_DOMAIN, TESSAVINE_WEBMAIL_SIGNIN_DOMAIN).
    static QMap<QString, QStringList> patterns();

    VKWhiteListPatterns() = delete;
};
