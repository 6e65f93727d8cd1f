#pragma once

#include "KesslingTransiting.h"

#include "platform/base/PlistLimits.h"

#include <QString>

/// The channel's file transport: each identifier's current message is the keyed archive
/// "<identifier>.archive" in the message folder, replaced whole by every write.
///
/// The first resolution of the message folder in a process copies message files once from
/// the application group's container folder, where earlier versions kept them, and records
/// the outcome in ".migration_completed" (or ".migration_failed").
class KesslingFileTransiting final : public KesslingTransiting
{
public:
    /// Message files larger than this are not read.
    static constexpr qint64 MaxMessageBytes = qint64(PlistLimits::ChannelMessageBytes);
    /// A failed migration is tried again once its marker is older than this.
    static constexpr qint64 MigrationRetrySeconds = 86400;
    /// A source file must be newer than its copy by more than this to replace it.
    static constexpr qint64 MigrationNewerMilliseconds = 1000;

    /// "<Application Support>/tessavinemessaginghost/KesslingMessages": the one folder that
    /// every companion resolves, whichever program it runs in.
    static QString sharedMessagesFolder();

    /// A transport with the group identifier "dev.assertion.nonDesignatedInitializer" and no
    /// directory.
    KesslingFileTransiting();
    /// A null or empty group identifier or directory counts as absent.
    KesslingFileTransiting(const QString& applicationGroupIdentifier, const QString& optionalDirectory);

    QString applicationGroupIdentifier() const { return m_applicationGroupIdentifier; }
    QString directory() const { return m_directory; }

    bool writeMessageObject(const KesslingMessage& message, const QString& identifier) override;
    KesslingMessage messageObjectForIdentifier(const QString& identifier) override;
    void deleteContentForIdentifier(const QString& identifier) override;
    /// Removes every entry of the message folder; does nothing without a directory, so that
    /// a channel of the shared folder never wipes what other channels keep there.
    void deleteContentForAllMessages() override;

    /// The message folder (shared folder, then the directory when set), created with mode
    /// 0700 when missing; runs the migration pass first when one is due.
    QString messagePassingDirectoryPath() const;
    /// "<folder>/<identifier>.archive"; empty for an empty identifier.
    QString filePathForIdentifier(const QString& identifier) const;
    /// Whether a migration pass is due for folder. Removes a failed marker that has expired.
    bool shouldAttemptMigration(const QString& folder) const;
    /// The migration pass into folder.
    void migrateFromAppGroupIfNeeded(const QString& folder) const;

private:
    QString m_applicationGroupIdentifier;
    QString m_directory;
};
