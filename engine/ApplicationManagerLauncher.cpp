// The launcher, companions and signing of a generated app.

#include "ApplicationManager.h"

#include "VeskError.h"

bool ApplicationManager::createExecutableWithDestinationDirectory(const QString& execDirectory, const QString& appUrl,
                                                                  const QString& profileDirectory, Error* error)
{
    setError(error, VeskError::veskErrorWithCode(0, QStringLiteral("Writing the app launcher is not available in this build.")));
    return false;
}
