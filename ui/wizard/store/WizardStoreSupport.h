#pragma once

#include <QFileInfo>
#include <QString>
#include <QUrl>

/// Small helpers that the store's source files share; not part of its interface.
namespace WizardStoreSupport {

/// Posted when an app was created or changed on disk, so that the lists reload.
inline const QString AppCreationCompletedNotification = QStringLiteral("AppCreationCompleted");

/// A flag as the log lines print it.
inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

/// True when something is at the path, a dangling link included.
inline bool itemExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

/// A typed address read as a web address: "https://" goes in front unless it starts with
/// "http". May be invalid or without a host.
inline QUrl typedWebAddress(const QString& address)
{
    return QUrl(address.startsWith(QLatin1String("http")) ? address : QStringLiteral("https://") + address,
                QUrl::StrictMode);
}

} // namespace WizardStoreSupport
