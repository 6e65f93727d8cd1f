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

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString ExecSuffix = u"/Contents/MacOS"_s;
const QString NestletName = u"Nestlet.app"_s;
const QString NestletIdentifier = u"com.Quenzel.TessavineX.Nestlet"_s;
const QString AutoIncludeKey = u"AutoIncludeWhitelisting"_s;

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
    return {u"NSPOSIXErrorDomain"_s, code,
            u"%1 “%2”: %3"_s.arg(what, path, QString::fromLocal8Bit(std::strerror(code)))};
}

/// The engine's framework folder linked beside the internal browser copy. Only that copy
/// (never made on the creation road) has a place for it, so the link usually fails; the
/// outcome is logged and never stops the creation.
void linkEngineFramework(const QString& engineExecutable, const QString& frameworkFolder,
                         const QString& chromeExecLinkePath)
{
    const QString framework = parentFolder(engineExecutable, 2) + u"/Frameworks/"_s + frameworkFolder;
    if (!QFileInfo::exists(framework))
        return;
    const QString frameworks = parentFolder(chromeExecLinkePath, 2) + u"/Frameworks"_s;
    Error error;
    bool linked = false;
    if (chromeExecLinkePath.isEmpty())
        error = errnoError(u"Could not create the folder"_s, frameworks, ENOENT);
    else if (!QDir().mkdir(frameworks))
        error = errnoError(u"Could not create the folder"_s, frameworks, errno);
    else
        linked =
            FileUtils::createSymbolicLink(frameworks + QLatin1Char('/') + frameworkFolder, framework, &error);
    if (linked)
        Log::nslog(u"New framework introduced in Chrome 75 is copied in the created app."_s);
    else
        Log::nslog(u"Could not copy the new framework. Error = %1"_s.arg(error.localizedDescription));
}

} // namespace

// Every failure is only logged: the app works without it.
void ApplicationManager::brandNestlet(const QString& nestlet)
{
    const QString infoPath = GeneratedAppInfo::path(nestlet);
    bool ok = false;
    QVariantMap info = GeneratedAppInfo::read(nestlet, &ok);
    if (!ok) {
        Log::nslog(u"Warning: Could not load Nestlet Info.plist"_s);
        return;
    }
    info.insert(u"CFBundleIdentifier"_s, NestletIdentifier);
    if (!Plist::writeXml(infoPath, info)) {
        Log::nslog(u"Warning: Failed to write Nestlet Info.plist"_s);
        return;
    }
    Log::nslog(u"Nestlet bundle ID set to: %1"_s.arg(NestletIdentifier));
    const ToolResult signing =
        ToolRunner::run(u"/usr/bin/codesign"_s, {u"--force"_s, u"--deep"_s, u"--sign"_s, u"-"_s, nestlet});
    if (signing.exitCode != 0)
        Log::nslog(u"Warning: Nestlet signing failed with status %1"_s.arg(signing.exitCode));
    else
        Log::nslog(u"Nestlet signed successfully."_s);
}

bool ApplicationManager::installNestlet(const QString& resourceDirectory)
{
    const QString mainResources = MainBundle::resourcePath();
    if (mainResources.isEmpty()) {
        Log::nslog(u"Resource URL Invalid"_s);
        return false;
    }
    if (resourceDirectory.isEmpty()) {
        Log::nslog(u"Destination URL Invalid"_s);
        return false;
    }
    const QString nestlet = resourceDirectory + QLatin1Char('/') + NestletName;
    const QString incoming =
        resourceDirectory + u"/.Nestlet-"_s + QUuid::createUuid().toString(QUuid::Id128) + u".app"_s;
    if (!FileUtils::copyItem(mainResources + QLatin1Char('/') + NestletName, incoming)) {
        FileUtils::removeItem(incoming);
        Log::nslog(u"Resource URL Invalid"_s);
        return false;
    }
    // Nothing may be there yet (a new app); only a failed swap counts.
    FileUtils::removeItem(nestlet);
    if (!QDir().rename(incoming, nestlet)) {
        FileUtils::removeItem(incoming);
        Log::nslog(u"Resource URL Invalid"_s);
        return false;
    }
    Log::nslog(u"Nestlet copied successfully."_s);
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

    const QString scriptPath = m_resourceDirectory + u"/script"_s;
    const QString bundlePath = bundlePathOfExecDirectory(execDirectory);
    const QString uniqueID = QUuid::createUuid().toString(QUuid::Id128);
    const BrowserKindInfo& kind = BrowserKinds::forKind(m_applicationType);

    Log::nslog(u"📦 Extension: Automatic extension installation disabled for %1 - users install "
               "manually from browser store"_s.arg(kind.shortName));
    bool includeExtension = false;
    if (UserDefaults::standard().boolForKey(AutoIncludeKey)) {
        includeExtension = true;
        Log::nslog(u"📦 Extension: User manually enabled automatic extension installation via preferences"_s);
    }

    const QString engineExecutable = getCromePath();

    const QString appID = VKAppTracker::addAppTracker(bundlePath).value(u"appID"_s).toString();
    // The appID becomes launcher text and a file name.
    if (!VKAppTracker::isValidAppID(appID)) {
        setError(error, VeskError::veskErrorWithCode(
                            0, QCoreApplication::translate("ApplicationManager",
                                                           "The app could not be registered.")));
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
        Log::nslog(u"Error creating executable."_s);
        setError(error, writeError);
        return false;
    }
    Log::nslog(u"Executable created successfully."_s);

    linkEngineFramework(engineExecutable, kind.frameworkFolder, m_chromeExecLinkePath);

    if (::chmod(QFile::encodeName(scriptPath).constData(), 0777) != 0) {
        Log::nslog(u"Error changing permissions."_s);
        setError(error, errnoError(u"Could not change the permissions of"_s, scriptPath, errno));
        return false;
    }
    Log::nslog(u"Permissions changed successfully."_s);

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
    FileUtils::copyItem(source + u"Launcher.app/Contents/MacOS/Launcher"_s, executablePath);
    FileUtils::copyItem(source + u"AppSettings.plist"_s, target + u"AppSettings.plist"_s);
    FileUtils::copyItem(source + u"Launcher.app/Contents/Resources/MainMenu.nib"_s,
                        target + u"MainMenu.nib"_s);
    FileUtils::copyItem(source + u"TessavineHelper.app"_s, target + u"TessavineHelper.app"_s);
    FileUtils::copyItem(source + u"createEngine.sh"_s, target + u"createEngine.sh"_s);
}

void ApplicationManager::signApp(const QString& bundlePath)
{
    VKAppScriptHelper::signApp(bundlePath);
}

void ApplicationManager::clearAttr(const QString& path)
{
    ToolRunner::run(u"/usr/bin/xattr"_s, {u"-rd"_s, u"com.apple.quarantine"_s, path});
}

void ApplicationManager::configureCheckIn()
{
    configureCheckIn(m_resourceDirectory);
}

void ApplicationManager::configureCheckIn(const QString& folder)
{
    const QString name = u"Tessavine checkIn.app"_s;
    const QString source = MainBundle::resourcePath() + QLatin1Char('/') + name;
    if (!FileUtils::itemExists(source))
        return;
    const QString destination = folder + QLatin1Char('/') + name;
    // A missing earlier copy is no failure.
    FileUtils::removeItem(destination);
    FileUtils::copyItem(source, destination);
}
