#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <optional>

/// Small helpers that the wizard's source files share; not part of any interface.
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

/// A stored or downloaded value read as a list of texts: an array of anything but texts is
/// of the wrong type as a whole, and so is any other value.
inline std::optional<QStringList> textList(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& entry : value.toList()) {
        if (entry.metaType().id() != QMetaType::QString)
            return std::nullopt;
        texts.append(entry.toString());
    }
    return texts;
}

} // namespace WizardStoreSupport
