#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

/// Access to the user's real home folder and write-access checks.
class VKSandboxSupport final
{
public:
    /// The current user's home folder from the password database, whatever $HOME says.
    static QString realHomeDir();
    /// True when the process may write to the path.
    static bool isPathWriteableFromSandbox(const QString& path);
    /// False for an empty URL; otherwise writes an empty ".touchFile" into the folder and
    /// answers whether that worked. The file is left in place.
    static bool isSecureURLActuallyWritable(const QUrl& url);
    /// Bookmark data are a plain file path here (no security scopes on this system);
    /// an empty URL when the data are empty or name nothing that exists.
    static QUrl urlForSecureKeyData(const QByteArray& bookmarkData);

    VKSandboxSupport() = delete;
};
