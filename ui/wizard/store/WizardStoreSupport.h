#pragma once

#include <QString>

/// Small helpers that the wizard's source files share; not part of any interface.
namespace WizardStoreSupport {

/// Posted when an app was created or changed on disk, so that the lists reload.
inline const QString AppCreationCompletedNotification = QStringLiteral("AppCreationCompleted");

/// A flag as the log lines print it.
inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace WizardStoreSupport
