#include "ProfileImportRules.h"

bool ProfileImportRules::isSafeProfileKey(const QString& key)
{
    return !key.isEmpty() && key != QLatin1String(".") && key != QLatin1String("..") &&
           !key.contains(QLatin1Char('/')) && !key.contains(QChar(u'\0'));
}

bool ProfileImportRules::isExtensionId(const QString& identifier)
{
    if (identifier.size() != 32)
        return false;
    return std::all_of(identifier.cbegin(), identifier.cend(),
                       [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('p'); });
}
