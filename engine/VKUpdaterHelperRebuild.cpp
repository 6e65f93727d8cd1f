// Rebuilding an outdated generated app in place.

#include "VKUpdaterHelper.h"

#include "AppConfigFile.h"
#include "AppNameRules.h"
#include "AppResourceNames.h"
#include "BrowserKind.h"
#include "GeneratedAppDesktopEntry.h"
#include "GeneratedAppInfo.h"
#include "GeneratedAppParts.h"
#include "LauncherReader.h"
#include "RetiredExtension.h"
#include "TypedValue.h"
#include "VKAppScriptHelper.h"
#include "VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>

using namespace Qt::StringLiterals;

namespace {

/// Rebuilds of one bundle run one after another: the menu's update-all, the background
/// updater and the start-up migration may each ask for the same bundle.
class BundleGate final
{
public:
    explicit BundleGate(const QString& bundlePath) : m_path(QFileInfo(bundlePath).absoluteFilePath())
    {
        QMutexLocker locker(&mutex());
        while (busy().contains(m_path))
            released().wait(&mutex());
        busy().insert(m_path);
    }
    ~BundleGate()
    {
        QMutexLocker locker(&mutex());
        busy().remove(m_path);
        released().wakeAll();
    }
    BundleGate(const BundleGate&) = delete;
    BundleGate& operator=(const BundleGate&) = delete;

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QSet<QString>& busy()
    {
        static QSet<QString> s;
        return s;
    }
    static QWaitCondition& released()
    {
        static QWaitCondition c;
        return c;
    }

    QString m_path;
};

} // namespace

bool VKUpdaterHelper::updateApp(const QString& bundlePath)
{
    const BundleGate gate(bundlePath);

    const std::optional<QVariantMap> record = appInfo(bundlePath);
    if (!record)
        return false;

    bool infoOk = false;
    QVariantMap info = GeneratedAppInfo::read(bundlePath, &infoOk);
    const QString version = MainBundle::shortVersionString();
    if (!infoOk || !GeneratedAppInfo::isGeneratedIdentifier(info.value(u"CFBundleIdentifier"_s)))
        return false;

    const QString executableName = LauncherReader::executableName(bundlePath);
    if (executableName.isEmpty())
        return false;
    const QString executablePath = bundlePath + u"/Contents/MacOS/"_s + executableName;
    const QString resourceDirectory = bundlePath + u"/Contents/Resources"_s;
    const QString profileDirectory = bundlePath + u"/Contents/Profile"_s;

    const QString script = latestVersionAppBinary(bundlePath, profileDirectory, resourceDirectory, *record);
    setupWrapper(executablePath, resourceDirectory);

    if (!GeneratedAppParts::installNestlet(resourceDirectory))
        return false;

    Error error;
    if (!FileUtils::writeAtomically(resourceDirectory + u"/script"_s, script.toUtf8(), &error)) {
        Log::nslog(u"Error updating executable. %1"_s.arg(error.localizedDescription));
        return false;
    }

    // The version is the mark of a finished rebuild: written last, so that a rebuild that
    // stopped early is tried again.
    info.insert(u"CFBundleExecutable"_s, executableName);
    info.insert(u"CFBundleName"_s, executableName);
    info.insert(u"CFBundleShortVersionString"_s, version);
    info.insert(u"CFBundleIdentifier"_s, GeneratedAppInfo::identifierForAppName(executableName));
    const QVariantMap fixed = GeneratedAppParts::fixedInfoPlistKeys();
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        info.insert(it.key(), it.value());
    GeneratedAppInfo::useIconFile(info);
    if (!Plist::writeXml(GeneratedAppInfo::path(bundlePath), info, &error)) {
        Log::nslog(u"Error updating executable. %1"_s.arg(error.localizedDescription));
        return false;
    }

    preserveBrowserTypeForApp(bundlePath, *record);
    // An app without its extension keeps the retired folder through the copy above; left
    // there, the start-up pass would rebuild the app at every start.
    RetiredExtension::removeFolders(resourceDirectory);
    Log::nslog(u"Executable updated successfully."_s);
    signApp(bundlePath);
    // Apps made before desktop entries existed get theirs here.
    GeneratedAppDesktopEntry::publishForBundle(bundlePath);
    return true;
}

QString VKUpdaterHelper::latestVersionAppBinary(const QString& bundlePath, const QString& profileDirectory,
                                                const QString& resourceDirectory, const QVariantMap& appData)
{
    const QString appName = TypedValue::string(appData, u"appName"_s);
    QString appURL = TypedValue::string(appData, u"appURL"_s);
    const QString browser = TypedValue::string(appData, u"browserType"_s);
    const bool isTabs = TypedValue::boolean(appData, u"isTabs"_s);
    QStringList tabs = TypedValue::stringListSkippingOthers(appData.value(u"tabs"_s)).value_or(QStringList());
    tabs.removeAll(QString());
    // A tabbed app without start pages would start nothing, and an app window needs an
    // address: each falls back on the other.
    if (isTabs && tabs.isEmpty() && !appURL.isEmpty())
        tabs << appURL;
    if (!isTabs && appURL.isEmpty() && !tabs.isEmpty())
        appURL = tabs.constFirst();

    QString appID = TypedValue::string(appData, u"appID"_s);
    if (VKAppTracker::isValidAppID(appID))
        VKAppTracker::updateAppTracker(appID, bundlePath);
    else
        appID = VKAppTracker::addAppTracker(bundlePath).value(u"appID"_s).toString();

    const bool extension = TypedValue::boolean(appData, u"shouldIncludeWLExt"_s);
    const QString script = VKAppScriptHelper::updatedScriptWithAppName(
        appName, appURL, browser, isTabs, TypedValue::boolean(appData, u"incognito"_s), tabs, appID,
        extension);

    if (extension)
        copyExtension(QString(), profileDirectory, resourceDirectory, isTabs ? tabs : QStringList{appURL});
    configureNativeMessaging(profileDirectory, resourceDirectory);
    return script;
}

void VKUpdaterHelper::setupWrapper(const QString& executablePath, const QString& resourceDirectory)
{
    FileUtils::removeItem(executablePath);
    for (const QString& name : AppResourceNames::wrapperFiles())
        FileUtils::removeItem(resourceDirectory + QLatin1Char('/') + name);
    GeneratedAppParts::copyWrapperFiles(executablePath, resourceDirectory);
}

void VKUpdaterHelper::configureNativeMessaging(const QString& profileDirectory,
                                               const QString& resourceDirectory)
{
    GeneratedAppParts::installNativeMessaging(profileDirectory, resourceDirectory, true);
    Log::nslog(u"📡 Native messaging configured during update: manifest at %1, binary at %2"_s.arg(
        profileDirectory + u"/NativeMessagingHosts"_s,
        GeneratedAppParts::nativeMessagingHostPath(resourceDirectory)));
}

void VKUpdaterHelper::copyExtension(const QString& identifier, const QString& profileDirectory,
                                    const QString& resourceDirectory, const QStringList& tabs)
{
    Q_UNUSED(identifier)
    // What earlier forms of the extension left behind.
    RetiredExtension::removeFolders(resourceDirectory);
    for (const QString& name : AppResourceNames::extensionFiles())
        FileUtils::removeItem(resourceDirectory + QLatin1Char('/') + name);
    GeneratedAppParts::writeExtensionFiles(resourceDirectory, profileDirectory, getWhiteListOptions(tabs));
}

QVariantMap VKUpdaterHelper::getWhiteListOptions(const QStringList& tabs)
{
    QStringList addresses;
    for (const QString& entry : tabs) {
        for (const QString& piece : entry.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!addresses.contains(piece))
                addresses << piece;
        }
    }
    return GeneratedAppParts::whiteListOptionsForAddresses(addresses, false);
}

bool VKUpdaterHelper::preserveBrowserTypeForApp(const QString& bundlePath, const QVariantMap& appData)
{
    return AppConfigFile::preserveBrowserTypeForApp(bundlePath, appData);
}

void VKUpdaterHelper::signApp(const QString& bundlePath)
{
    VKAppScriptHelper::signApp(bundlePath);
}

void VKUpdaterHelper::clearAttr(const QString& path)
{
    GeneratedAppParts::clearQuarantine(path);
}

QString VKUpdaterHelper::preLaunchValidatorScript(const QString& appName, const QString& browser)
{
    return VKAppScriptHelper::runningInstanceChecks(appName, browser);
}

QString VKUpdaterHelper::tabScript(const QStringList& addresses, const QString& browser)
{
    return VKAppScriptHelper::startPageRule(addresses, browser);
}

void VKUpdaterHelper::updateNestlet(const QString& resourceDirectory, const QString& appName,
                                    const QString& browser)
{
    // The name becomes a path component: "../x" or "a/b" would move something outside the
    // Resources folder.
    if (!AppNameRules::isValidAppName(appName))
        return;
    const QString target =
        resourceDirectory + QLatin1Char('/') + BrowserKinds::forToken(browser).displayName + u".app"_s;
    if (FileUtils::itemExists(target))
        return;
    FileUtils::moveItem(resourceDirectory + QLatin1Char('/') + appName + u".app"_s, target);
}

QString VKUpdaterHelper::checkInScript()
{
    const QStringList lines{
        QString(),
        u"A=`plutil -extract last_opened xml1 -o - ~/Library/Application\\ Support/Tessavine/config | "
        "sed -n \"s/.*<string>\\(.*\\)<\\/string>.*/\\1/p\"`;"_s,
        u"B=`date +%Y-%m-%d`;"_s,
        u"DIFF=$(((`date -jf %Y-%m-%d $B +%s` - `date -jf %Y-%m-%d $A +%s`)/86400))"_s,
        u"if [ $DIFF -gt 29 ]; then"_s,
        u"    exec \"$PWD/Tessavine checkIn.app/Contents/MacOS/Tessavine checkIn\" --args "
        "\"$(dirname -- \"$(dirname -- \"$DIR\")\")\""_s,
        u"    exit;"_s,
        u"fi"_s,
        QString(),
        QString(),
    };
    return lines.join(QLatin1Char('\n'));
}

void VKUpdaterHelper::configureCheckIn(const QString& folder)
{
    GeneratedAppParts::installCheckIn(folder);
}
