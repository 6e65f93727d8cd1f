#include "VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

const QString VKAppTracker::UpdateNotification = u"AppUpdateNotification"_s;

namespace {

const QString KeyAppID = u"appID"_s;
const QString KeyAppPath = u"appPath"_s;
const QString KeyLastActivity = u"lastActivity"_s;

QString nowAsLastActivity()
{
    return QLocale::system().toString(QDateTime::currentDateTime(), u"yyyy-MM-dd hh:mm:ss AP"_s);
}

// The registry path stands unquoted in the launcher. Blanks get a backslash as the
// launcher format wants; so does any other character the shell would read as syntax,
// which leaves ordinary paths exactly as the format shows them.
QString escapeForShellWord(const QString& path)
{
    QString escaped;
    escaped.reserve(path.size() + 8);
    for (const QChar c : path) {
        const bool plain = c.isLetterOrNumber() || u"/._-+,:@%"_s.contains(c) || c.unicode() > 127;
        if (!plain)
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

} // namespace

QString VKAppTracker::uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool VKAppTracker::isValidAppID(const QString& appID)
{
    static const QRegularExpression pattern(
        u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    return pattern.match(appID).hasMatch();
}

QString VKAppTracker::getAppBundle()
{
    return Paths::applicationSupport() + u"/Tessavine"_s;
}

QString VKAppTracker::trackerPath()
{
    return getAppBundle() + u"/tracker.plist"_s;
}

void VKAppTracker::setupConfig()
{
    FileUtils::ensureDirectory(getAppBundle());
}

QVariantMap VKAppTracker::getTracker()
{
    setupConfig();
    return Plist::readDictionary(trackerPath());
}

QStringList VKAppTracker::appIDsForPath(const QString& path)
{
    QStringList appIDs;
    const QVariantMap registry = getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QVariant recordPath = it.value().toMap().value(KeyAppPath);
        if (recordPath.metaType().id() == QMetaType::QString && recordPath.toString() == path)
            appIDs << it.key();
    }
    return appIDs;
}

QHash<QString, QString> VKAppTracker::firstAppIDByPath()
{
    QHash<QString, QString> appIDs;
    const QVariantMap registry = getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QVariant recordPath = it.value().toMap().value(KeyAppPath);
        if (recordPath.metaType().id() == QMetaType::QString && !appIDs.contains(recordPath.toString()))
            appIDs.insert(recordPath.toString(), it.key());
    }
    return appIDs;
}

namespace {

/// True when the registry file can be read but holds no dictionary of records. A file that
/// cannot be read at all (no right to, too large) is not taken for damaged: it is left alone.
bool isDamagedRegistry(const QString& path)
{
    bool readable = false;
    const QByteArray bytes = FileUtils::readCapped(path, Plist::DefaultMaxBytes, &readable);
    return readable && Plist::fromBytes(bytes).metaType().id() != QMetaType::QVariantMap;
}

// A registry that holds no dictionary would refuse every later record, so every app made from
// then on would stay unlisted. The file is kept for whoever wants to look into it.
bool setAsideDamagedRegistry()
{
    const QString path = VKAppTracker::trackerPath();
    const FileUtils::ScopedFileLock lock(path);
    // Another writer may have set it aside meanwhile.
    if (!lock.isLocked() || !isDamagedRegistry(path))
        return false;
    const QString stem = VKAppTracker::getAppBundle() + u"/tracker.damaged-"_s +
                         QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString kept =
            stem + (attempt == 1 ? QString() : u"-"_s + QString::number(attempt)) + u".plist"_s;
        if (FileUtils::itemExists(kept))
            continue;
        if (!FileUtils::moveItem(path, kept))
            return false;
        Log::nslog(u"The registry %1 held no dictionary of apps: it was kept as %2 and a new one "
                   "was started."_s.arg(path, kept));
        return true;
    }
    return false;
}

bool updateRegistry(const std::function<bool(PlistValue::Dictionary&)>& change, Plist::Missing missing,
                    Error* error)
{
    VKAppTracker::setupConfig();
    const QString path = VKAppTracker::trackerPath();
    if (Plist::updateDictionaryFile(path, change, missing, error))
        return true;
    if (!setAsideDamagedRegistry())
        return false;
    return Plist::updateDictionaryFile(path, change, missing, error);
}

/// The record, also when it could not be written (written says whether it was).
QVariantMap storeRecord(const QString& appID, const QString& path, bool* written, Error* error)
{
    const QVariantMap record{
        {KeyAppID, appID},
        {KeyAppPath, path},
        {KeyLastActivity, nowAsLastActivity()},
    };
    // The registry is rewritten whole for one record, so it is changed as the base's tree
    // (no QVariant per value); the record is the same as the one returned.
    PlistValue::Dictionary entry{
        {KeyAppID.toStdString(), PlistValue(appID.toStdString())},
        {KeyAppPath.toStdString(), PlistValue(path.toStdString())},
        {KeyLastActivity.toStdString(), PlistValue(record.value(KeyLastActivity).toString().toStdString())},
    };
    const std::string key = appID.toStdString();
    *written = updateRegistry(
        [&](PlistValue::Dictionary& registry) {
            registry.insert_or_assign(key, PlistValue(entry));
            return true;
        },
        Plist::Missing::Create, error);
    return record;
}

} // namespace

QVariantMap VKAppTracker::writeRecord(const QString& appID, const QString& path)
{
    bool written = false;
    const QVariantMap record = storeRecord(appID, path, &written, nullptr);
    notifyUpdate();
    return record;
}

bool VKAppTracker::writeRecordQuietly(const QString& appID, const QString& path, Error* error)
{
    if (!isValidAppID(appID)) {
        Log::nslog(u"Refusing to write a registry record for the appID \"%1\""_s.arg(appID));
        setError(error,
                 Error{u"com.vesk"_s, 0,
                       QCoreApplication::translate("VKAppTracker", "The app's identifier is not valid.")});
        return false;
    }
    bool written = false;
    storeRecord(appID, path, &written, error);
    return written;
}

bool VKAppTracker::updateRecord(const QString& appID, const QString& path, Error* error)
{
    if (!writeRecordQuietly(appID, path, error))
        return false;
    notifyUpdate();
    return true;
}

void VKAppTracker::notifyUpdate()
{
    NotificationCenter::defaultCenter().post(UpdateNotification);
}

QVariantMap VKAppTracker::addAppTracker(const QString& path)
{
    return writeRecord(uuid(), path);
}

bool VKAppTracker::updateAppTracker(const QString& appID, const QString& path)
{
    if (!isValidAppID(appID)) {
        Log::nslog(u"Refusing to write a registry record for the appID \"%1\""_s.arg(appID));
        return false;
    }
    writeRecord(appID, path);
    return true;
}

void VKAppTracker::deleteAppFromTracker(const QString& appID)
{
    removeRecord(appID);
}

bool VKAppTracker::removeRecord(const QString& appID, Error* error)
{
    Error failure;
    const bool written = updateRegistry(
        [key = appID.toStdString()](PlistValue::Dictionary& registry) {
            registry.erase(key);
            return true;
        },
        Plist::Missing::Skip, &failure);
    // A missing registry holds no record: nothing to remove is no failure.
    if (written || failure.domain.isEmpty())
        return true;
    setError(error, failure);
    return false;
}

QString VKAppTracker::shellUpdateCode(const QString& appID)
{
    if (!isValidAppID(appID)) {
        Log::nslog(u"Refusing to write a registry snippet for the appID \"%1\""_s.arg(appID));
        return {};
    }
    const QString p = escapeForShellWord(trackerPath());
    return u"\n\nFILE="_s + p + u"\nif test -f \"$FILE\"; then\n"_s + u"plutil -replace "_s + appID +
           u".lastActivity -string \"$(date +'%Y-%m-%d %l:%M:%S %p')\" "_s + p + u"\n"_s +
           u"plutil -replace "_s + appID + u".appPath -string \"$(dirname \"$(dirname \"$PWD\")\")\" "_s + p +
           u"\nfi\n"_s;
}
