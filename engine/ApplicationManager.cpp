#include "ApplicationManager.h"

#include "AppNameRules.h"
#include "BrowserKind.h"
#include "VKAppTracker.h"
#include "VeskAlert.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Trash.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>
#include <exception>

namespace {

const QString LogPrefix = QStringLiteral("🔍 TESSAVINE: ");

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

void log(const QString& text)
{
    Log::nslog(LogPrefix + text);
}

} // namespace

ApplicationManager& ApplicationManager::sharedManager()
{
    static ApplicationManager manager;
    return manager;
}

ApplicationManager::ApplicationManager() : m_tabsList(makeTabList()) {}

ApplicationManager::~ApplicationManager() = default;

void ApplicationManager::clearApplicationsPath()
{
    m_applicationsPath.clear();
    m_hasApplicationsPath = false;
}

QList<Profile> ApplicationManager::usersArray() const
{
    QMutexLocker lock(&m_usersMutex);
    return m_usersArray;
}

void ApplicationManager::setUsersArray(const QList<Profile>& users)
{
    QMutexLocker lock(&m_usersMutex);
    m_usersArray = users;
}

void ApplicationManager::fetchApplicationsPath()
{
    if (m_hasApplicationsPath) {
        m_applicationsPath = Paths::resolveApplicationsFolder(m_applicationsPath);
        return;
    }
    const QVariant stored = UserDefaults::standard().object(QStringLiteral("applicationsPath"));
    if (stored.metaType().id() == QMetaType::QString)
        setApplicationsPath(Paths::resolveApplicationsFolder(stored.toString()));
    else
        setApplicationsPath(Paths::defaultApplicationsFolder());
}

QString ApplicationManager::generateAppNmeFor(const VKBulkApp& app) const
{
    const QString name = app.appName();
    auto bundleFor = [this](const QString& candidate) -> QString {
        return m_applicationsPath + QLatin1Char('/') + candidate + QStringLiteral(".app");
    };
    if (!FileUtils::itemExists(bundleFor(name)))
        return name;
    for (int counter = 1;; ++counter) {
        const QString candidate = name + QLatin1Char(' ') + QString::number(counter);
        if (!FileUtils::itemExists(bundleFor(candidate)))
            return candidate;
    }
}

bool ApplicationManager::doesAppAlreadyExist(const QStringList& paths)
{
    return std::any_of(paths.cbegin(), paths.cend(), FileUtils::itemExists);
}

QString ApplicationManager::browserName() const
{
    return BrowserKinds::forKind(m_applicationType).displayName;
}

QString ApplicationManager::escapedBrowserName() const
{
    return BrowserKinds::forKind(m_applicationType).escapedDisplayName();
}

QString ApplicationManager::getCromePath() const
{
    return BrowserKinds::forKind(m_applicationType).configuredExecutable();
}

bool ApplicationManager::isUsingChromium() const
{
    Log::nslog(QStringLiteral("getCromePath:%1").arg(getCromePath()));
    return false;
}

bool ApplicationManager::create(bool duplicate, const std::function<void()>& callback)
{
    m_bulkInstalledApps.clear();
    fetchApplicationsPath();
    log(QStringLiteral("Starting app creation (duplicate: %1)").arg(yesNo(duplicate)));
    log(QStringLiteral("applicationType: %1").arg(m_applicationType));

    bool result = false;
    // Iterate over a snapshot: a callback may touch the caller's list.
    const QList<VKBulkAppPtr> records = m_bulkApps;
    for (const VKBulkAppPtr& record : records) {
        try {
            result = createOne(record, duplicate, callback);
        } catch (const std::exception& exception) {
            log(QStringLiteral("Exception during app creation: %1 - %2")
                    .arg(QStringLiteral("std::exception"), QString::fromUtf8(exception.what())));
            log(QStringLiteral("App details: %1, needTab: %2, applicationType: %3")
                    .arg(record->appName(), yesNo(m_needTab))
                    .arg(m_applicationType));
            result = false;
        }
    }
    log(QStringLiteral("App creation complete. Result: %1")
            .arg(result ? QStringLiteral("SUCCESS") : QStringLiteral("FAILURE")));
    return result;
}

void ApplicationManager::settleOptions(const VKBulkAppPtr& record, bool duplicate)
{
    m_appURL = record->getAppURL();
    m_appName = duplicate ? generateAppNmeFor(*record) : record->appName();
    m_appIcon = record->appIcon();
    if (record->creationPath().isEmpty())
        clearApplicationsPath();
    else
        setApplicationsPath(record->creationPath());
    m_isWhitelistingEnabled = record->whitelistingEnabled();
    m_needTab = !record->tabsList()->isEmpty() || record->tabbedApp();
    m_registerAsBrowser = record->registerAsBrowser();
    m_incognito = record->incognito();
    m_tabsList = record->tabsList();

    log(QStringLiteral("App configuration: needTab=%1, incognito=%2, applicationType=%3")
            .arg(yesNo(m_needTab), yesNo(m_incognito))
            .arg(m_applicationType));
    log(QStringLiteral("VKBulkApp.incognito: %1").arg(yesNo(record->incognito())));
    log(QStringLiteral("self.incognito: %1").arg(yesNo(m_incognito)));
    log(QStringLiteral("needTab before logic: %1").arg(yesNo(m_needTab)));

    // A private window and Opera only work as a tabbed window.
    if ((m_incognito || m_applicationType == ApplicationTypeOpera) && !m_needTab) {
        log(QStringLiteral("Forcing needTab=YES due to incognito mode"));
        m_needTab = true;
    }
    log(QStringLiteral("needTab after logic: %1").arg(yesNo(m_needTab)));

    if (m_needTab && m_tabsList->isEmpty())
        m_tabsList->append(VKTabModel::initWithUrlString(m_appURL));
}

bool ApplicationManager::createOne(const VKBulkAppPtr& record, bool duplicate,
                                   const std::function<void()>& callback)
{
    log(QStringLiteral("Processing app: %1").arg(record->appName()));
    settleOptions(record, duplicate);

    log(QStringLiteral("Calling createForReal..."));
    const bool created = createForReal(callback);
    if (created) {
        log(QStringLiteral("App creation successful for: %1").arg(m_appName));
        VKBulkAppPtr installed = record->copy();
        installed->setAppName(m_appName);
        m_bulkInstalledApps.append(installed);
    } else {
        log(QStringLiteral("App creation failed for: %1").arg(record->appName()));
    }
    return created;
}

bool ApplicationManager::createForReal(const std::function<void()>& callback)
{
    fetchApplicationsPath();

    // The name becomes a folder name: refuse anything that would leave the applications folder.
    QString reason;
    if (!AppNameRules::isValidAppName(m_appName, &reason))
        return failWithAlert(VeskError::veskErrorWithCode(0, reason));

    const QString bundle = m_applicationsPath + QLatin1Char('/') + m_appName + QStringLiteral(".app");
    m_contentsDirectory = bundle + QStringLiteral("/Contents");
    m_resourceDirectory = m_contentsDirectory + QStringLiteral("/Resources");
    m_execDirectory = m_contentsDirectory + QStringLiteral("/MacOS");
    m_profileDirectory = m_contentsDirectory + QStringLiteral("/Profile");
    m_defaultUserDirectory = m_profileDirectory + QStringLiteral("/Default");
    m_extentionsDirectory = m_defaultUserDirectory + QStringLiteral("/Extensions");

    const QStringList directories{
        bundle,
        m_resourceDirectory,
        m_execDirectory,
        m_profileDirectory,
        m_defaultUserDirectory,
        m_extentionsDirectory,
        m_defaultUserDirectory + QStringLiteral("/IndexedDB"),
        m_defaultUserDirectory + QStringLiteral("/Local Storage"),
    };
    const bool created = createWithDirectories(directories);
    if (created && callback)
        callback();
    return created;
}

bool ApplicationManager::confirmReplace(const QString& bundlePath)
{
    Alert prompt;
    prompt.messageText = QStringLiteral("An App with this name already exists. Do you want to replace it?");
    prompt.informativeText = QStringLiteral("The old App will be sent to the Trash.");
    prompt.addButtonWithTitle(QStringLiteral("Replace App"));
    prompt.addButtonWithTitle(QStringLiteral("Cancel"));
    if (prompt.runModal() != Alert::FirstButtonReturn)
        return false;

    Error error;
    if (!Trash::moveToTrash(bundlePath, nullptr, &error)) {
        // Going on would write into the old bundle.
        return failWithAlert(VeskError::veskErrorWithCode(
            VeskError::ApplicationExists, QStringLiteral("Application already exists with that name.")));
    }
    for (const QString& appID : VKAppTracker::appIDsForPath(bundlePath))
        VKAppTracker::deleteAppFromTracker(appID);
    return true;
}

bool ApplicationManager::failWithAlert(const Error& error)
{
    // Some steps fail without a description (the inner app cannot be copied); the alert
    // still says what happened.
    const QString text = error.localizedDescription.isEmpty()
                             ? QStringLiteral("The app could not be created.")
                             : error.localizedDescription;
    VeskAlert::veskErrorAlertWithMessage(text).runModal();
    return false;
}

bool ApplicationManager::createWithDirectories(const QStringList& directories)
{
    if (directories.isEmpty())
        return false;
    const QString bundle = directories.first();
    if (doesAppAlreadyExist(directories) && !confirmReplace(bundle))
        return false;

    Error error;
    if (!makeNewAppDirectoriesWithDirectories(directories, &error))
        return failWithAlert(error);
    Log::nslog(QStringLiteral("New app directories successfully created."));

    if (!m_appIcon.isNull()) {
        if (!convertImagesWithSourceImage(m_appIcon, m_resourceDirectory, &error))
            return failWithAlert(error);
        Log::nslog(QStringLiteral("Images successfully converted."));
    }

    // The engine reads this marker to skip its own first-run screens; a failure only costs that.
    FileUtils::writeAtomically(m_profileDirectory + QStringLiteral("/First Run"), QByteArray());

    if (!createPlistFileWithDestinationDirectory(m_contentsDirectory, m_appName, m_registerAsBrowser, &error))
        return failWithAlert(error);
    Log::nslog(QStringLiteral("Plist successfully created."));

    if (m_preferenceJson)
        copyExctentions();

    if (!createExecutableWithDestinationDirectory(m_execDirectory, m_appURL, m_profileDirectory, &error))
        return failWithAlert(error);
    Log::nslog(QStringLiteral("Executable successfully created."));

    createProfiles();
    return true;
}
