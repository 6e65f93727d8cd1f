// Browser profiles and extensions copied into a generated app.

#include "ApplicationManager.h"

std::optional<Error> ApplicationManager::copyExctentions()
{
    return std::nullopt;
}

void ApplicationManager::createProfiles()
{
}
