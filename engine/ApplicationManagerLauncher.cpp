// The launcher, companions and signing of a generated app.

#include "ApplicationManager.h"

#include "AppConfigFile.h"
#include "AppIconPicture.h"
#include "BrowserKind.h"
#include "CreationIcon.h"
#include "GeneratedAppParts.h"
#include "VKAppScriptHelper.h"
#include "VKAppTracker.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString ExecSuffix = u"/Contents/MacOS"_s;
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

/// A step's failure as the user is told of it: what failed and, when the cause says, why
/// ("<what failed>: <reason>"), as the edit words its failures. Both texts are the
/// ApplicationManager's, marked for translation where they are given.
Error stepFailure(const char* withoutReason, const char* withReason, const Error& cause)
{
    const QString& reason = cause.localizedDescription;
    return VeskError::veskErrorWithCode(
        0, reason.isEmpty() ? QCoreApplication::translate("ApplicationManager", withoutReason)
                            : QCoreApplication::translate("ApplicationManager", withReason).arg(reason));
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

/// The registry's record and the configuration of a new app. They lie outside its bundle and
/// keep their synced writes, which took about a third of a creation when this thread waited
/// for them (and, with an icon, for its TIFF text first). Two workers write them side by side,
/// so that their syncs can share the file system's commits, while the creating thread writes
/// the bundle's other files; recorded() (or destroying this) waits for both, however the step
/// ends, and then tells observers of the registry on the creating thread, as the registry's own
/// writer does, when the record was written.
class Registration final
{
public:
    Registration(const QString& appID, const QString& bundlePath, QVariantMap config, const Image& icon,
                 const std::shared_ptr<const CreationIcon>& madeOfIcon,
                 const std::optional<AppIconPicture>& picture)
        : m_record(std::async(std::launch::async,
                              [appID, bundlePath, this] {
                                  return VKAppTracker::writeRecordQuietly(appID, bundlePath, &m_recordError);
                              })),
          m_configuration(std::async(std::launch::async, [appID, config, icon, madeOfIcon,
                                                          picture]() mutable {
              if (!icon.isNull())
                  config.insert(AppConfigFile::AppIcon, CreationIcon::configurationTextOf(icon, madeOfIcon));
              // Best effort, as before: a configuration that cannot be written does not stop the app.
              AppConfigFile::write(appID, config);
              // Best effort too: without it an edit takes the picture back out of the icon.
              if (picture)
                  AppIconPicture::keep(appID, *picture);
          }))
    {}
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { recorded(); }

    /// Whether the record was written; error says why not.
    bool recorded(Error* error = nullptr)
    {
        if (!m_finished) {
            m_finished = true;
            m_recorded = m_record.get();
            m_configuration.wait();
            if (m_recorded)
                VKAppTracker::notifyUpdate();
        }
        if (!m_recorded)
            setError(error, m_recordError);
        return m_recorded;
    }

private:
    Error m_recordError;
    std::future<bool> m_record;
    std::future<void> m_configuration;
    bool m_finished = false;
    bool m_recorded = false;
};

} // namespace

bool ApplicationManager::createExecutableWithDestinationDirectory(const QString& execDirectory,
                                                                  const QString& appUrl,
                                                                  const QString& profileDirectory,
                                                                  Error* error)
{
    const QString scriptPath = m_app.resourceDirectory + u"/script"_s;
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

    const QString appID = VKAppTracker::uuid();
    // The appID becomes launcher text and a file name.
    if (!VKAppTracker::isValidAppID(appID)) {
        setError(error, VeskError::veskErrorWithCode(
                            0, QCoreApplication::translate("ApplicationManager",
                                                           "The app could not be registered.")));
        return false;
    }
    // The configuration follows the address and profile folder the step is handed, as the
    // script, the extension and the manifest do.
    // The record names the bundle's final place, where nothing is yet while it is built beside
    // it: readers skip the record until the whole bundle is moved there.
    const QString registeredPath = finalPathOf(bundlePath);
    m_app.appID = appID;
    Registration registration(appID, registeredPath, appConfigWithoutIconFor(appUrl), m_app.appIcon,
                              m_app.madeOfIcon, m_app.iconPicture);

    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        m_app.appName, appUrl, kind.token, m_app.needTab, m_app.isWhitelistingEnabled, m_app.incognito,
        *m_app.tabsList, appID, uniqueID, includeExtension, error);

    if (includeExtension)
        GeneratedAppParts::writeExtensionFiles(
            m_app.resourceDirectory, profileDirectory, whiteListOptionsFor(appUrl),
            finalPathOf(GeneratedAppParts::nativeMessagingHostPath(m_app.resourceDirectory)));
    configureNativeMessagingIn(profileDirectory);
    // An app with half its launcher or helper does not start, or stops at its first close.
    Error copyError;
    if (!setupWrapper(execDirectory, &copyError)) {
        setError(error, stepFailure(QT_TRANSLATE_NOOP("ApplicationManager",
                                                      "The app's launcher files could not be copied."),
                                    QT_TRANSLATE_NOOP("ApplicationManager",
                                                      "The app's launcher files could not be copied: %1"),
                                    copyError));
        return false;
    }

    Error writeError;
    if (!FileUtils::writeAtomically(scriptPath, script.toUtf8(), &writeError)) {
        Log::nslog(u"Error creating executable."_s);
        setError(error, writeError);
        return false;
    }
    Log::nslog(u"Executable created successfully."_s);

    linkEngineFramework(engineExecutable, kind.frameworkFolder, m_app.chromeExecLinkePath);

    if (::chmod(QFile::encodeName(scriptPath).constData(), 0777) != 0) {
        Log::nslog(u"Error changing permissions."_s);
        setError(error, errnoError(u"Could not change the permissions of"_s, scriptPath, errno));
        return false;
    }
    Log::nslog(u"Permissions changed successfully."_s);

    // Without its inner app the app cannot reopen itself: the creation stops, with the reason
    // when the copy tells one (a full disk).
    if (!GeneratedAppParts::installNestlet(m_app.resourceDirectory, &copyError)) {
        setError(error,
                 stepFailure(QT_TRANSLATE_NOOP("ApplicationManager", "The app could not be created."),
                             QT_TRANSLATE_NOOP("ApplicationManager", "The app could not be created: %1"),
                             copyError));
        return false;
    }

    // An app that the list would never show is no created app.
    Error registrationError;
    if (!registration.recorded(&registrationError)) {
        Log::nslog(u"Could not register %1: %2"_s.arg(bundlePath, registrationError.localizedDescription));
        setError(error,
                 stepFailure(QT_TRANSLATE_NOOP("ApplicationManager", "The app could not be registered."),
                             QT_TRANSLATE_NOOP("ApplicationManager", "The app could not be registered: %1"),
                             registrationError));
        return false;
    }
    // Records that name the final place while nothing is there are the leftovers of killed
    // creations of the same name; the bundle about to go there is this record's alone.
    if (!m_app.buildingBundle.isEmpty() && !FileUtils::itemExists(registeredPath)) {
        for (const QString& stale : VKAppTracker::appIDsForPath(registeredPath))
            if (stale != appID)
                VKAppTracker::removeRecord(stale);
    }

    signApp(bundlePath);
    // Every other copy of the launcher's resources may fail and the app still starts; without
    // its program it cannot, and a creation that reported success would leave a dead app.
    const QFileInfo launcher(execDirectory + QLatin1Char('/') + m_app.appName);
    if (!launcher.isFile() || !launcher.isExecutable()) {
        Log::nslog(u"The launcher program is missing or not executable: %1"_s.arg(launcher.filePath()));
        setError(error,
                 VeskError::veskErrorWithCode(
                     0, QCoreApplication::translate("ApplicationManager",
                                                    "The app's launcher program could not be installed.")));
        return false;
    }
    return true;
}

bool ApplicationManager::setupWrapper(const QString& execDirectory, Error* error)
{
    return GeneratedAppParts::copyWrapperFiles(execDirectory + QLatin1Char('/') + m_app.appName,
                                               m_app.resourceDirectory, error);
}

void ApplicationManager::signApp(const QString& bundlePath)
{
    VKAppScriptHelper::signApp(bundlePath);
}

void ApplicationManager::clearAttr(const QString& path)
{
    GeneratedAppParts::clearQuarantine(path);
}

void ApplicationManager::configureCheckIn()
{
    configureCheckIn(m_app.resourceDirectory);
}

void ApplicationManager::configureCheckIn(const QString& folder)
{
    GeneratedAppParts::installCheckIn(folder);
}
