#include "VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

const QString VKAppTracker::UpdateNotification = QStringLiteral("AppUpdateNotification");

namespace {

const QString KeyAppID = QStringLiteral("appID");
const QString KeyAppPath = QStringLiteral("appPath");
const QString KeyLastActivity = QStringLiteral("lastActivity");

QString nowAsLastActivity()
{
    return QLocale::system().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss AP"));
}

// The registry path stands unquoted in the launcher. Blanks get a backslash as the
// launcher format wants; so does any other character the shell would read as syntax,
// which leaves ordinary paths exactly as the format shows them.
QString escapeForShellWord(const QString& path)
{
    QString escaped;
    escaped.reserve(path.size() + 8);
    for (const QChar c : path) {
        const bool plain = c.isLetterOrNumber() || QStringLiteral("/._-+,:@%").contains(c) || c.unicode() > 127;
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
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return pattern.match(appID).hasMatch();
}

QString VKAppTracker::getAppBundle()
{
    return Paths::applicationSupport() + QStringLiteral("/Tessavine");
}

QString VKAppTracker::trackerPath()
{
    return getAppBundle() + QStringLiteral("/tracker.plist");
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

QVariantMap VKAppTracker::writeRecord(const QString& appID, const QString& path)
{
    setupConfig();
    const QVariantMap record{
        {KeyAppID, appID},
        {KeyAppPath, path},
        {KeyLastActivity, nowAsLastActivity()},
    };
    Plist::updateDictionaryFile(trackerPath(), [&](QVariantMap& registry) {
        registry.insert(appID, record);
        return true;
    });
    NotificationCenter::defaultCenter().post(UpdateNotification);
    return record;
}

QVariantMap VKAppTracker::addAppTracker(const QString& path)
{
    return writeRecord(uuid(), path);
}

void VKAppTracker::updateAppTracker(const QString& appID, const QString& path)
{
    writeRecord(appID, path);
}

void VKAppTracker::deleteAppFromTracker(const QString& appID)
{
    setupConfig();
    Plist::updateDictionaryFile(
        trackerPath(),
        [&](QVariantMap& registry) {
            registry.remove(appID);
            return true;
        },
        Plist::Missing::Skip);
}

QString VKAppTracker::shellUpdateCode(const QString& appID)
{
    if (!isValidAppID(appID)) {
        Log::nslog(QStringLiteral("Refusing to write a registry snippet for the appID \"%1\"").arg(appID));
        return {};
    }
    const QString p = escapeForShellWord(trackerPath());
    return QStringLiteral("\n\nFILE=") + p + QStringLiteral("\nif test -f \"$FILE\"; then\n") +
           QStringLiteral("plutil -replace ") + appID +
           QStringLiteral(".lastActivity -string \"$(date +'%Y-%m-%d %l:%M:%S %p')\" ") + p + QStringLiteral("\n") +
           QStringLiteral("plutil -replace ") + appID +
           QStringLiteral(".appPath -string \"$(dirname \"$(dirname \"$PWD\")\")\" ") + p +
           QStringLiteral("\nfi\n");
}
