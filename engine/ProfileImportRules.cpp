/*
 * Two stateless checks that accept or refuse a name and never repair it.
 */
#include "ProfileImportRules.h"

#include "platform/core/PathComponent.h"

bool ProfileImportRules::isSafeProfileKey(const QString& key)
{
    return PathComponent::isSingle(key);
}

bool ProfileImportRules::isExtensionId(const QString& identifier)
{
    // Without this check an empty text would pass, since all_of accepts an empty range.
    if (identifier.size() != 32)
        return false;
    return std::all_of(identifier.cbegin(), identifier.cend(),
                       [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('p'); });
}
