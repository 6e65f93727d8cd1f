// Rebuilding an outdated generated app in place.

#include "VKUpdaterHelper.h"

#include "AppConfigFile.h"
#include "AppNameRules.h"
#include "AppResourceNames.h"
#include "BrowserKind.h"
#include "BundleModes.h"
#include "BundlePartsSwap.h"
#include "GeneratedAppDesktopEntry.h"
#include "GeneratedAppInfo.h"
#include "GeneratedAppParts.h"
#include "LauncherReader.h"
#include "RetiredExtension.h"
#include "TypedValue.h"
#include "VKAppScriptHelper.h"
#include "VKAppTracker.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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

/// The rebuild's options, worked out once from the app record: what the launcher text and
/// the extension are made from.
struct RebuildOptions
{
    QString appName;
    QString appURL;
    QString browser;
    bool isTabs = false;
    QStringList tabs;
    bool incognito = false;
    bool extension = false;
};

RebuildOptions optionsOf(const QVariantMap& appData)
{
    RebuildOptions o;
    o.appName = TypedValue::string(appData, u"appName"_s);
    o.appURL = TypedValue::string(appData, u"appURL"_s);
    o.browser = TypedValue::string(appData, u"browserType"_s);
    o.isTabs = TypedValue::boolean(appData, u"isTabs"_s);
    o.tabs = TypedValue::stringListSkippingOthers(appData.value(u"tabs"_s)).value_or(QStringList());
    o.tabs.removeAll(QString());
    // A tabbed app without start pages would start nothing, and an app window needs an
    // address: each falls back on the other.
    if (o.isTabs && o.tabs.isEmpty() && !o.appURL.isEmpty())
        o.tabs << o.appURL;
    if (!o.isTabs && o.appURL.isEmpty() && !o.tabs.isEmpty())
        o.appURL = o.tabs.constFirst();
    o.incognito = TypedValue::boolean(appData, u"incognito"_s);
    o.extension = TypedValue::boolean(appData, u"shouldIncludeWLExt"_s);
    return o;
}

/// What the allow list of data.json is made from: the tabs of a tabbed app, else its address.
QStringList allowListAddresses(const RebuildOptions& o)
{
    return o.isTabs ? o.tabs : QStringList{o.appURL};
}

/// The appID the rebuilt launcher names: the launcher's own, else the record that already
/// names this bundle (a rebuild that was stopped after registering it), else a new one.
QString appIDFor(const QVariantMap& appData, const QString& bundlePath)
{
    const QString named = TypedValue::string(appData, u"appID"_s);
    if (VKAppTracker::isValidAppID(named))
        return named;
    for (const QString& appID : VKAppTracker::appIDsForPath(bundlePath)) {
        if (VKAppTracker::isValidAppID(appID))
            return appID;
    }
    return VKAppTracker::uuid();
}

QString launcherText(const RebuildOptions& o, const QString& appID)
{
    return VKAppScriptHelper::updatedScriptWithAppName(o.appName, o.appURL, o.browser, o.isTabs, o.incognito,
                                                       o.tabs, appID, o.extension);
}

// data.json is a few hundred bytes; anything far larger is not ours.
constexpr qint64 MaxAllowListBytes = 1024 * 1024;

/// Whether the app keeps its visitors to its allow list: "allow_rules" of its data.json,
/// when that is a Boolean.
bool keepsToItsAllowList(const QString& resourceDirectory)
{
    bool ok = false;
    const QByteArray bytes =
        FileUtils::readCapped(resourceDirectory + u"/data.json"_s, MaxAllowListBytes, &ok);
    if (!ok)
        return false;
    const QJsonValue value = QJsonDocument::fromJson(bytes).object().value(u"allow_rules"_s);
    return value.isBool() && value.toBool();
}

/// Logs why the bundle was not rebuilt and gives the reason, fit for the user, to the caller.
bool fail(const QString& bundlePath, const QString& reason, Error* error)
{
    Log::nslog(u"Could not rebuild %1: %2"_s.arg(bundlePath, reason));
    setError(error, VeskError::veskErrorWithCode(0, reason));
    return false;
}

QString missingResource(const QString& name)
{
    return QCoreApplication::translate("VKUpdaterHelper", "Tessavine's own “%1” is missing.").arg(name);
}

/// Every new part of a rebuilt app, written into the staging folder of parts. Each step says
/// why it failed; nothing outside the staging folder changes here.
class RebuildWriter final
{
public:
    RebuildWriter(BundlePartsSwap& parts, const QString& bundlePath) : m_parts(parts), m_bundle(bundlePath) {}

    QString error() const { return m_error; }

    bool copy(const QString& source, const QString& target, const QString& what)
    {
        if (source.isEmpty())
            return failed(missingResource(what));
        const QString staged = stagedPath(target);
        if (staged.isEmpty())
            return false;
        BundlePartsSwap::aboutToChange(u"write "_s + target);
        Error error;
        if (!FileUtils::copyItem(source, staged, &error))
            return notWritten(target, error);
        return true;
    }

    bool write(const QString& target, const QByteArray& bytes,
               std::optional<QFileDevice::Permissions> permissions = std::nullopt)
    {
        const QString staged = stagedPath(target);
        if (staged.isEmpty())
            return false;
        BundlePartsSwap::aboutToChange(u"write "_s + target);
        // A file written anew keeps the modes of the one it replaces: inside the profile they
        // are the user's, and signing never goes there to set them again.
        if (!permissions && QFileInfo::exists(target))
            permissions = QFile::permissions(target);
        Error error;
        // The staging folder is made durable as a whole, or not at all: no sync per file.
        if (!FileUtils::writeAtomicallyWithoutSync(staged, bytes, &error, permissions))
            return notWritten(target, error);
        return true;
    }

    bool nestlet(const QString& target)
    {
        if (!copy(QFileInfo(MainBundle::resourcePath() + QLatin1Char('/') + AppResourceNames::Nestlet)
                      .canonicalFilePath(),
                  target, AppResourceNames::Nestlet)) {
            Log::nslog(u"Resource URL Invalid"_s);
            return false;
        }
        Log::nslog(u"Nestlet copied successfully."_s);
        BundlePartsSwap::aboutToChange(u"brand "_s + target);
        GeneratedAppParts::brandNestlet(m_lastStaged);
        return true;
    }

    bool extensionFolder(const QString& target)
    {
        const QString staged = stagedPath(target);
        if (staged.isEmpty())
            return false;
        BundlePartsSwap::aboutToChange(u"write "_s + target);
        Error error;
        if (!GeneratedAppParts::writeExtensionFolder(staged, &error))
            return notWritten(target, error);
        return true;
    }

    /// The launcher text must parse before it replaces a working one.
    bool checkLauncherSyntax(const QString& target)
    {
        const ToolResult check = ToolRunner::run(u"/bin/bash"_s, {u"-n"_s, m_lastStaged});
        if (!check.succeeded())
            return failed(
                QCoreApplication::translate("VKUpdaterHelper", "The new launcher does not parse: %1")
                    .arg(QString::fromUtf8(check.standardError).trimmed()));
        return true;
    }

private:
    QString stagedPath(const QString& target)
    {
        m_lastStaged = m_parts.stagedPath(target);
        if (m_lastStaged.isEmpty())
            failed(QCoreApplication::translate("VKUpdaterHelper", "There is no room for the new “%1”.")
                       .arg(inBundle(target)));
        return m_lastStaged;
    }

    /// The part's path inside the bundle, as the user knows it.
    QString inBundle(const QString& target) const { return QDir(m_bundle).relativeFilePath(target); }

    bool notWritten(const QString& target, const Error& error)
    {
        return failed(QCoreApplication::translate("VKUpdaterHelper", "The new “%1” could not be written: %2")
                          .arg(inBundle(target), error.localizedDescription));
    }

    bool failed(const QString& reason)
    {
        m_error = reason;
        return false;
    }

    BundlePartsSwap& m_parts;
    QString m_bundle;
    QString m_lastStaged;
    QString m_error;
};

} // namespace

bool VKUpdaterHelper::updateApp(const QString& bundlePath, Error* error)
{
    const BundleGate gate(bundlePath);

    const std::optional<QVariantMap> record = appInfo(bundlePath);
    if (!record)
        return fail(bundlePath,
                    QCoreApplication::translate("VKUpdaterHelper", "Its launcher cannot be read."), error);

    bool infoOk = false;
    QVariantMap info = GeneratedAppInfo::read(bundlePath, &infoOk);
    const QString version = MainBundle::shortVersionString();
    if (!infoOk)
        return fail(bundlePath,
                    QCoreApplication::translate("VKUpdaterHelper", "Its Info.plist cannot be read."), error);
    if (!GeneratedAppInfo::isGeneratedIdentifier(info.value(u"CFBundleIdentifier"_s)))
        return fail(bundlePath, QCoreApplication::translate("VKUpdaterHelper", "It is not a Tessavine app."),
                    error);

    const QString executableName = LauncherReader::executableName(bundlePath);
    if (executableName.isEmpty())
        return fail(bundlePath, QCoreApplication::translate("VKUpdaterHelper", "Its executable is missing."),
                    error);

    const RebuildOptions options = optionsOf(*record);
    // Such a launcher would start nothing; the app as it is at least shows what it was.
    if (options.appURL.isEmpty() && options.tabs.isEmpty())
        return fail(
            bundlePath,
            QCoreApplication::translate("VKUpdaterHelper", "Its launcher names neither an address nor tabs."),
            error);

    const QString contents = bundlePath + u"/Contents"_s;
    const QString resources = contents + u"/Resources"_s;
    const QString profile = contents + u"/Profile"_s;
    const QString hostPath = GeneratedAppParts::nativeMessagingHostPath(resources);
    const QString appID = appIDFor(*record, bundlePath);

    // Every new part is written beside the old ones first; the app changes only when all of
    // them are whole, and then in one swap. The version in Info.plist goes last, so an app
    // whose rebuild stopped early still counts as outdated and is tried again.
    BundlePartsSwap parts(bundlePath);
    if (!parts.isReady())
        return fail(bundlePath,
                    QCoreApplication::translate("VKUpdaterHelper", "There is no room for its new parts."),
                    error);
    RebuildWriter writer(parts, bundlePath);
    const auto failed = [&] {
        return fail(bundlePath, writer.error(), error);
    };

    for (const QString& name : AppResourceNames::wrapperFiles()) {
        if (!writer.copy(GeneratedAppParts::wrapperFileSource(name), resources + QLatin1Char('/') + name,
                         name))
            return failed();
    }
    if (!writer.nestlet(resources + QLatin1Char('/') + AppResourceNames::Nestlet))
        return failed();
    if (!writer.copy(
            QFileInfo(MainBundle::resourcePath() + QLatin1Char('/') + AppResourceNames::MessagingHost)
                .canonicalFilePath(),
            hostPath, AppResourceNames::MessagingHost))
        return failed();
    const std::optional<QByteArray> manifest = GeneratedAppParts::nativeMessagingManifest(hostPath);
    if (!manifest)
        return fail(bundlePath, missingResource(GeneratedAppParts::nativeMessagingManifestName()), error);
    if (!writer.write(profile + u"/NativeMessagingHosts/"_s +
                          GeneratedAppParts::nativeMessagingManifestName(),
                      *manifest))
        return failed();
    if (options.extension) {
        if (!writer.extensionFolder(resources + QLatin1Char('/') + AppResourceNames::Extension))
            return failed();
        const QVariantMap allowList =
            getWhiteListOptions(allowListAddresses(options), keepsToItsAllowList(resources));
        if (!writer.write(resources + u"/data.json"_s,
                          GeneratedAppParts::jsonStringWithData(allowList).toUtf8()))
            return failed();
    }
    if (!writer.copy(GeneratedAppParts::launcherProgramSource(), contents + u"/MacOS/"_s + executableName,
                     u"Launcher"_s))
        return failed();
    if (!writer.write(resources + u"/script"_s, launcherText(options, appID).toUtf8()) ||
        !writer.checkLauncherSyntax(resources + u"/script"_s))
        return failed();

    info.insert(u"CFBundleExecutable"_s, executableName);
    info.insert(u"CFBundleName"_s, executableName);
    info.insert(u"CFBundleShortVersionString"_s, version);
    info.insert(u"CFBundleIdentifier"_s, GeneratedAppInfo::identifierForAppName(executableName));
    const QVariantMap fixed = GeneratedAppParts::fixedInfoPlistKeys();
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        info.insert(it.key(), it.value());
    GeneratedAppInfo::useIconFile(info);
    if (!writer.write(GeneratedAppInfo::path(bundlePath), Plist::toXml(info)))
        return failed();

    // The registry must name the bundle before the launcher that names the record is swapped
    // in, so the app stays listed whenever the rebuild stops. A record that names it already
    // is left alone until the swap is done, so a failed rebuild changes nothing there.
    const QVariantMap previousRecord = VKAppTracker::getTracker().value(appID).toMap();
    const QString previousPath = previousRecord.value(u"appPath"_s).toString();
    const bool registering = previousPath != bundlePath;
    if (registering) {
        BundlePartsSwap::aboutToChange(u"register "_s + bundlePath);
        VKAppTracker::updateAppTracker(appID, bundlePath);
        if (VKAppTracker::getTracker().value(appID).toMap().value(u"appPath"_s).toString() != bundlePath)
            return fail(
                bundlePath,
                QCoreApplication::translate("VKUpdaterHelper", "The list of apps could not be written."),
                error);
    }

    Error swapError;
    if (!parts.swapIn(&swapError)) {
        if (registering && previousRecord.isEmpty())
            VKAppTracker::deleteAppFromTracker(appID);
        else if (registering)
            VKAppTracker::updateAppTracker(appID, previousPath);
        Log::nslog(u"Error updating executable. %1"_s.arg(swapError.localizedDescription));
        setError(error, VeskError::veskErrorWithCode(
                            0, QCoreApplication::translate("VKUpdaterHelper",
                                                           "Its new parts could not be put in place: %1")
                                   .arg(swapError.localizedDescription)));
        return false;
    }
    parts.removeStagingFolder();

    if (!registering) {
        // The record's refresh (and its announcement), as after every rebuild.
        BundlePartsSwap::aboutToChange(u"register "_s + bundlePath);
        VKAppTracker::updateAppTracker(appID, bundlePath);
    }
    preserveBrowserTypeForApp(bundlePath, *record);
    // What earlier forms of the extension left behind; left there, the start-up pass would
    // rebuild the app at every start.
    BundlePartsSwap::aboutToChange(u"remove retired extension folders"_s);
    RetiredExtension::removeFolders(resources);
    Log::nslog(u"Executable updated successfully."_s);
    // Apps made before the profile kept its own modes get them back, once.
    BundleModes::mendProfileOfEarlierVersion(bundlePath);
    signApp(bundlePath);
    // Apps made before desktop entries existed get theirs here.
    GeneratedAppDesktopEntry::publishForBundle(bundlePath);
    return true;
}

void VKUpdaterHelper::configureNativeMessaging(const QString& profileDirectory,
                                               const QString& resourceDirectory)
{
    GeneratedAppParts::installNativeMessaging(profileDirectory, resourceDirectory, true);
    Log::nslog(u"📡 Native messaging configured during update: manifest at %1, binary at %2"_s.arg(
        profileDirectory + u"/NativeMessagingHosts"_s,
        GeneratedAppParts::nativeMessagingHostPath(resourceDirectory)));
}

QVariantMap VKUpdaterHelper::getWhiteListOptions(const QStringList& tabs)
{
    return getWhiteListOptions(tabs, false);
}

QVariantMap VKUpdaterHelper::getWhiteListOptions(const QStringList& tabs, bool allowRules)
{
    QStringList addresses;
    for (const QString& entry : tabs) {
        for (const QString& piece : entry.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!addresses.contains(piece))
                addresses << piece;
        }
    }
    return GeneratedAppParts::whiteListOptionsForAddresses(addresses, allowRules);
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
