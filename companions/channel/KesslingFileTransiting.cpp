#include "KesslingFileTransiting.h"

#include "platform/core/FileUtils.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <filesystem>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString CompletedMarker = u".migration_completed"_s;
const QString FailedMarker = u".migration_failed"_s;
const QString ArchiveSuffix = u".archive"_s;
const QString BackupSuffix = u".backup"_s;
// The channel's own default group, which never had an app-group container to migrate from.
const QString NeverMigratingGroup = u"tessavineHelper.kessling"_s;

constexpr QFileDevice::Permissions PrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString markerDate()
{
    return QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd HH:mm:ss +0000"_s);
}

// A marker that cannot be written is not worth a failure: the pass simply runs again.
void writeMarker(const QString& path, const QString& text)
{
    FileUtils::writeAtomically(path, text.toUtf8());
}

QString detailLine(const QString& name, const QString& label)
{
    return name + u": "_s + label;
}

// Names in the old folder; throws when the folder cannot be listed, which counts as an
// unexpected failure of the pass.
QStringList listNames(const QString& folder)
{
    QStringList names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QFile::encodeName(folder).toStdString())))
        names << QFile::decodeName(QByteArray::fromStdString(entry.path().filename().native()));
    // Directory order is arbitrary; sorting makes the report reproducible.
    names.sort();
    return names;
}

} // namespace

QString KesslingFileTransiting::sharedMessagesFolder()
{
    return Paths::applicationSupport() + u"/tessavinemessaginghost/KesslingMessages"_s;
}

KesslingFileTransiting::KesslingFileTransiting()
    : KesslingFileTransiting(u"dev.assertion.nonDesignatedInitializer"_s, QString())
{}

KesslingFileTransiting::KesslingFileTransiting(const QString& applicationGroupIdentifier,
                                               const QString& optionalDirectory)
    : m_applicationGroupIdentifier(applicationGroupIdentifier), m_directory(optionalDirectory)
{}

bool KesslingFileTransiting::writeMessageObject(const KesslingMessage& message, const QString& identifier)
{
    if (identifier.isEmpty())
        return false;
    if (!message)
        return true;
    const QString path = filePathForIdentifier(identifier);
    if (path.isEmpty())
        return false;
    // Readers see the whole earlier or the whole new message, never part of one.
    return FileUtils::writeAtomically(path, KeyedArchive::archivedDataWithRootString(*message));
}

KesslingMessage KesslingFileTransiting::messageObjectForIdentifier(const QString& identifier)
{
    const QString path = filePathForIdentifier(identifier);
    if (path.isEmpty())
        return std::nullopt;
    bool ok = false;
    const QByteArray data = FileUtils::readCapped(path, MaxMessageBytes, &ok);
    if (!ok)
        return std::nullopt;
    // Every host reads every message: a small file that names one text from many places must
    // not cost it more than a message could hold.
    return KeyedArchive::unarchivedRootString(data, PlistLimits::ChannelMessageTree);
}

void KesslingFileTransiting::deleteContentForIdentifier(const QString& identifier)
{
    const QString path = filePathForIdentifier(identifier);
    if (!path.isEmpty())
        QFile::remove(path);
}

void KesslingFileTransiting::deleteContentForAllMessages()
{
    if (m_directory.isEmpty())
        return;
    const QString folder = messagePassingDirectoryPath();
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A symbolic link goes itself, never what it points to; what cannot go stays.
        FileUtils::removeItem(dir.filePath(name));
    }
}

QString KesslingFileTransiting::messagePassingDirectoryPath() const
{
    QString folder = sharedMessagesFolder();
    if (!m_directory.isEmpty())
        folder += QLatin1Char('/') + m_directory;
    // Messages tell another program what to do: nobody else may read or plant them. A
    // failure shows in the write that follows.
    FileUtils::ensureDirectory(folder, PrivateFolder);

    // Two threads of one process resolving at once would run the pass twice.
    static QMutex migrationMutex;
    QMutexLocker lock(&migrationMutex);
    if (shouldAttemptMigration(folder))
        migrateFromAppGroupIfNeeded(folder);
    return folder;
}

QString KesslingFileTransiting::filePathForIdentifier(const QString& identifier) const
{
    if (identifier.isEmpty())
        return {};
    return messagePassingDirectoryPath() + QLatin1Char('/') + identifier + ArchiveSuffix;
}

bool KesslingFileTransiting::shouldAttemptMigration(const QString& folder) const
{
    if (QFileInfo::exists(folder + QLatin1Char('/') + CompletedMarker))
        return false;
    const QString failed = folder + QLatin1Char('/') + FailedMarker;
    const QFileInfo failedInfo(failed);
    if (!failedInfo.exists())
        return true;
    const QDateTime failedAt = failedInfo.lastModified();
    if (!failedAt.isValid())
        return false;
    if (failedAt.secsTo(QDateTime::currentDateTimeUtc()) > MigrationRetrySeconds) {
        QFile::remove(failed);
        return true;
    }
    return false;
}

void KesslingFileTransiting::migrateFromAppGroupIfNeeded(const QString& folder) const
{
    if (m_applicationGroupIdentifier.isEmpty() || m_applicationGroupIdentifier == NeverMigratingGroup)
        return;
    const QString completed = folder + QLatin1Char('/') + CompletedMarker;
    try {
        if (QFileInfo::exists(completed))
            return;
        const std::optional<QString> container =
            Paths::applicationGroupContainer(m_applicationGroupIdentifier);
        if (!container) {
            writeMarker(completed, u"No App Group available"_s);
            return;
        }
        const QString oldFolder =
            m_directory.isEmpty() ? *container : *container + QLatin1Char('/') + m_directory;
        if (!QFileInfo(oldFolder).isDir()) {
            writeMarker(completed, u"No old data to migrate"_s);
            return;
        }
        QStringList archives = listNames(oldFolder);
        archives.removeIf([](const QString& name) { return !name.endsWith(ArchiveSuffix); });
        if (archives.isEmpty()) {
            writeMarker(completed, u"No archive files found"_s);
            return;
        }

        QStringList details;
        qint64 migrated = 0;
        qint64 skipped = 0;
        for (const QString& name : std::as_const(archives)) {
            const QString source = oldFolder + QLatin1Char('/') + name;
            const QString destination = folder + QLatin1Char('/') + name;
            const QFileInfo sourceInfo(source);
            const QFileInfo destinationInfo(destination);
            const QDateTime sourceDate = sourceInfo.exists() ? sourceInfo.lastModified() : QDateTime();
            const QDateTime destinationDate =
                destinationInfo.exists() ? destinationInfo.lastModified() : QDateTime();

            QString label;
            if (!destinationDate.isValid()) {
                label = u"copied_new"_s;
            } else if (!sourceDate.isValid()) {
                details << detailLine(name, QString());
                continue;
            } else if (destinationDate.msecsTo(sourceDate) > MigrationNewerMilliseconds) {
                // An existing backup is kept; the copy below then fails and says so.
                QFile::rename(destination, destination + BackupSuffix);
                label = u"replaced_with_backup"_s;
            } else {
                ++skipped;
                details << detailLine(name, u"kept_newer"_s);
                continue;
            }

            // The copy refuses to replace a destination that is still there.
            QFile sourceFile(source);
            if (sourceFile.copy(destination)) {
                ++migrated;
                details << detailLine(name, label);
            } else {
                details << name + u": failed - "_s + sourceFile.errorString();
            }
        }
        writeMarker(completed,
                    u"Migration completed on %1\nMigrated: %2 files\nSkipped: %3 files\n"
                    "Details:\n%4"_s.arg(markerDate(), QString::number(migrated), QString::number(skipped),
                                         details.join(QLatin1Char('\n'))));
    } catch (const std::exception& failure) {
        const QString reason = QString::fromLocal8Bit(failure.what());
        writeMarker(folder + QLatin1Char('/') + FailedMarker,
                    u"Migration failed on %1: %2"_s.arg(markerDate(), reason));
        Log::nslog(u"Kessling migration failed: "_s + reason);
    }
}
