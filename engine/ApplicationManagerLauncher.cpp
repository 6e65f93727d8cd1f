// The launcher, companions and signing of a generated app.

#include "ApplicationManager.h"

#include "BrowserKind.h"
#include "GeneratedAppInfo.h"
#include "VKAppScriptHelper.h"
#include "VKAppTracker.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

const QString ExecSuffix = QStringLiteral("/Contents/MacOS");
const QString NestletName = QStringLiteral("Nestlet.app");
const QString NestletIdentifier = QStringLiteral("com.Quenzel.TessavineX.Nestlet");
const QString AutoIncludeKey = QStringLiteral("AutoIncludeWhitelisting");

/// The bundle of a Contents/MacOS folder. Only the trailing folder pair is removed: a
/// "/Contents/MacOS" elsewhere in the path (an applications folder inside another app)
/// belongs to the path.
QString bundlePathOfExecDirectory(const QString& execDirectory)
{
    QString path = execDirectory;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.endsWith(ExecSuffix))
        path.chop(ExecSuffix.size());
    return path;
}

QString parentFolder(const QString& path, int levels)
{
    QString folder = path;
    for (int i = 0; i < levels; ++i)
        folder = QFileInfo(folder).path();
    return folder;
}

Error errnoError(const QString& what, const QString& path, int code)
{
    return {QStringLiteral("NSPOSIXErrorDomain"), code,
            QStringLiteral("%1 “%2”: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(code)))};
}

/// The engine's framework folder linked beside the internal browser copy. Only that copy
/// (never made on the creation road) has a place for it, so the link usually fails; the
/// outcome is logged and never stops the creation.
void linkEngineFramework(const QString& engineExecutable, const QString& frameworkFolder,
                         const QString& chromeExecLinkePath)
{
    const QString framework =
        parentFolder(engineExecutable, 2) + QStringLiteral("/Frameworks/") + frameworkFolder;
    if (!QFileInfo::exists(framework))
        return;
    const QString frameworks = parentFolder(chromeExecLinkePath, 2) + QStringLiteral("/Frameworks");
    Error error;
    bool linked = false;
    if (chromeExecLinkePath.isEmpty())
        error = errnoError(QStringLiteral("Could not create the folder"), frameworks, ENOENT);
    else if (!QDir().mkdir(frameworks))
        error = errnoError(QStringLiteral("Could not create the folder"), frameworks, errno);
    else
        linked =
            FileUtils::createSymbolicLink(frameworks + QLatin1Char('/') + frameworkFolder, framework, &error);
    if (linked)
        Log::nslog(QStringLiteral("New framework introduced in Chrome 75 is copied in the created app."));
    else
        Log::nslog(
            QStringLiteral("Could not copy the new framework. Error = %1").arg(error.localizedDescription));
}

} // namespace

// Every failure is only logged: the app works without it.
void ApplicationManager::brandNestlet(const QString& nestlet)
{
    const QString infoPath = GeneratedAppInfo::path(nestlet);
    bool ok = false;
    QVariantMap info = GeneratedAppInfo::read(nestlet, &ok);
    if (!ok) {
        Log::nslog(QStringLiteral("Warning: Could not load Nestlet Info.plist"));
        return;
    }
    info.insert(QStringLiteral("CFBundleIdentifier"), NestletIdentifier);
    if (!Plist::writeXml(infoPath, info)) {
        Log::nslog(QStringLiteral("Warning: Failed to write Nestlet Info.plist"));
        return;
    }
    Log::nslog(QStringLiteral("Nestlet bundle ID set to: %1").arg(NestletIdentifier));
    const ToolResult signing = ToolRunner::run(QStringLiteral("/usr/bin/codesign"),
                                               {QStringLiteral("--force"), QStringLiteral("--deep"),
                                                QStringLiteral("--sign"), QStringLiteral("-"), nestlet});
    if (signing.exitCode != 0)
        Log::nslog(QStringLiteral("Warning: Nestlet signing failed with status %1").arg(signing.exitCode));
    else
        Log::nslog(QStringLiteral("Nestlet signed successfully."));
}

bool ApplicationManager::installNestlet(const QString& resourceDirectory)
{
    const QString mainResources = MainBundle::resourcePath();
    if (mainResources.isEmpty()) {
        Log::nslog(QStringLiteral("Resource URL Invalid"));
        return false;
    }
    if (resourceDirectory.isEmpty()) {
        Log::nslog(QStringLiteral("Destination URL Invalid"));
        return false;
    }
    const QString nestlet = resourceDirectory + QLatin1Char('/') + NestletName;
    const QString incoming = resourceDirectory + QStringLiteral("/.Nestlet-") +
                             QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".app");
    if (!FileUtils::copyItem(mainResources + QLatin1Char('/') + NestletName, incoming)) {
        FileUtils::removeItem(incoming);
        Log::nslog(QStringLiteral("Resource URL Invalid"));
        return false;
    }
    // Nothing may be there yet (a new app); only a failed swap counts.
    FileUtils::removeItem(nestlet);
    if (!QDir().rename(incoming, nestlet)) {
        FileUtils::removeItem(incoming);
        Log::nslog(QStringLiteral("Resource URL Invalid"));
        return false;
    }
    Log::nslog(QStringLiteral("Nestlet copied successfully."));
    brandNestlet(nestlet);
    return true;
}

bool ApplicationManager::createExecutableWithDestinationDirectory(const QString& execDirectory,
                                                                  const QString& appUrl,
                                                                  const QString& profileDirectory,
                                                                  Error* error)
{
    // The address, options and profile folder come from the generator's own fields.
    Q_UNUSED(appUrl)
    Q_UNUSED(profileDirectory)

    const QString scriptPath = m_resourceDirectory + QStringLiteral("/script");
    const QString bundlePath = bundlePathOfExecDirectory(execDirectory);
    const QString uniqueID = QUuid::createUuid().toString(QUuid::Id128);
    const BrowserKindInfo& kind = BrowserKinds::forKind(m_applicationType);

    Log::nslog(QStringLiteral("📦 Extension: Automatic extension installation disabled for %1 - users install "
                              "manually from browser store")
                   .arg(kind.shortName));
    bool includeExtension = false;
    if (UserDefaults::standard().boolForKey(AutoIncludeKey)) {
        includeExtension = true;
        Log::nslog(QStringLiteral(
            "📦 Extension: User manually enabled automatic extension installation via preferences"));
    }

    const QString engineExecutable = getCromePath();

    const QString appID = VKAppTracker::addAppTracker(bundlePath).value(QStringLiteral("appID")).toString();
    // The appID becomes launcher text and a file name.
    if (!VKAppTracker::isValidAppID(appID)) {
        setError(error, VeskError::veskErrorWithCode(0, QStringLiteral("The app could not be registered.")));
        return false;
    }

    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        m_appName, m_appURL, kind.token, m_needTab, m_isWhitelistingEnabled, m_incognito, *m_tabsList, appID,
        uniqueID, includeExtension, error);

    saveAppConfig(appID);
    if (includeExtension)
        copyExtension(appID);
    configureNativeMessaging();
    setupWrapper(execDirectory);

    Error writeError;
    if (!FileUtils::writeAtomically(scriptPath, script.toUtf8(), &writeError)) {
        Log::nslog(QStringLiteral("Error creating executable."));
        setError(error, writeError);
        return false;
    }
    Log::nslog(QStringLiteral("Executable created successfully."));

    linkEngineFramework(engineExecutable, kind.frameworkFolder, m_chromeExecLinkePath);

    if (::chmod(QFile::encodeName(scriptPath).constData(), 0777) != 0) {
        Log::nslog(QStringLiteral("Error changing permissions."));
        setError(error, errnoError(QStringLiteral("Could not change the permissions of"), scriptPath, errno));
        return false;
    }
    Log::nslog(QStringLiteral("Permissions changed successfully."));

    // A failure here carries no error: the creation still stops.
    if (!installNestlet(m_resourceDirectory))
        return false;

    signApp(bundlePath);
    return true;
}

void ApplicationManager::setupWrapper(const QString& execDirectory)
{
    copyWrapperFiles(execDirectory + QLatin1Char('/') + m_appName, m_resourceDirectory);
}

void ApplicationManager::copyWrapperFiles(const QString& executablePath, const QString& resourceDirectory)
{
    const QString source = MainBundle::resourcePath() + QLatin1Char('/');
    const QString target = resourceDirectory + QLatin1Char('/');
    // Every copy is best effort: a missing piece shows when the app is started.
    FileUtils::copyItem(source + QStringLiteral("Launcher.app/Contents/MacOS/Launcher"), executablePath);
    FileUtils::copyItem(source + QStringLiteral("AppSettings.plist"),
                        target + QStringLiteral("AppSettings.plist"));
    FileUtils::copyItem(source + QStringLiteral("Launcher.app/Contents/Resources/MainMenu.nib"),
                        target + QStringLiteral("MainMenu.nib"));
    FileUtils::copyItem(source + QStringLiteral("TessavineHelper.app"),
                        target + QStringLiteral("TessavineHelper.app"));
    FileUtils::copyItem(source + QStringLiteral("createEngine.sh"),
                        target + QStringLiteral("createEngine.sh"));
}

void ApplicationManager::signApp(const QString& bundlePath)
{
    VKAppScriptHelper::signApp(bundlePath);
}

void ApplicationManager::clearAttr(const QString& path)
{
    ToolRunner::run(QStringLiteral("/usr/bin/xattr"),
                    {QStringLiteral("-rd"), QStringLiteral("com.apple.quarantine"), path});
}

void ApplicationManager::configureCheckIn()
{
    configureCheckIn(m_resourceDirectory);
}

void ApplicationManager::configureCheckIn(const QString& folder)
{
    const QString name = QStringLiteral("Tessavine checkIn.app");
    const QString source = MainBundle::resourcePath() + QLatin1Char('/') + name;
    if (!FileUtils::itemExists(source))
        return;
    const QString destination = folder + QLatin1Char('/') + name;
    // A missing earlier copy is no failure.
    FileUtils::removeItem(destination);
    FileUtils::copyItem(source, destination);
}
