#include "AppConfigFlags.h"

#include "engine/AppConfigFile.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace {

// What tells one version of a file from another without reading it.
struct FileVersion
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    bool operator==(const FileVersion&) const = default;
};

struct CachedFlags
{
    FileVersion version;
    AppConfigFlags::Flags flags;
};

struct Cache
{
    QMutex mutex;
    QHash<QString, CachedFlags> entries;
    int reads = 0;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

std::optional<FileVersion> versionOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileVersion{status.st_dev, status.st_ino, status.st_size, qint64(status.st_mtim.tv_sec),
                       qint64(status.st_mtim.tv_nsec)};
}

// Only a Boolean or a number has a truth value; a text such as "YES" does not.
bool truthValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong() != 0 || value.toULongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    default:
        return false;
    }
}

} // namespace

AppConfigFlags::Flags AppConfigFlags::forApp(const QString& appID)
{
    const QString path = AppConfigFile::configPath(appID);
    if (path.isEmpty())
        return {};
    Cache& shared = cache();
    const std::optional<FileVersion> version = versionOf(path);
    if (!version) {
        const QMutexLocker lock(&shared.mutex);
        shared.entries.remove(path);
        return {};
    }
    {
        const QMutexLocker lock(&shared.mutex);
        const auto it = shared.entries.constFind(path);
        if (it != shared.entries.cend() && it->version == *version)
            return it->flags;
    }
    // Read outside the lock. Should the file change after the look above, its new version
    // differs from the one kept here, so the next call reads it again.
    const QVariantMap config = AppConfigFile::read(appID);
    const Flags flags{truthValue(config.value(AppConfigFile::RegisterAsBrowser)),
                      truthValue(config.value(AppConfigFile::UseIncognito)),
                      truthValue(config.value(AppConfigFile::IsWhitelistingEnabled))};
    const QMutexLocker lock(&shared.mutex);
    shared.entries.insert(path, {*version, flags});
    ++shared.reads;
    return flags;
}

int AppConfigFlags::fileReads()
{
    Cache& shared = cache();
    const QMutexLocker lock(&shared.mutex);
    return shared.reads;
}
