#include "ApplicationManager.h"

#include "AppConfigFile.h"
#include "AppIconPicture.h"
#include "AppNameRules.h"
#include "BrowserKind.h"
#include "BundleModes.h"
#include "GeneratedAppDesktopEntry.h"
#include "GeneratedAppParts.h"
#include "RunningApp.h"
#include "VKAppTracker.h"
#include "VeskAlert.h"
#include "VeskError.h"

#include "platform/core/BuiltBeside.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Trash.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString LogPrefix = u"🔍 TESSAVINE: "_s;

QString yesNo(bool value)
{
    return value ? u"YES"_s : u"NO"_s;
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

ApplicationManager::ApplicationManager() = default;

ApplicationManager::~ApplicationManager() = default;

void ApplicationManager::clearApplicationsPath()
{
    m_applicationsPath.clear();
    m_hasApplicationsPath = false;
}

QList<Profile> ApplicationManager::usersArray() const
{
    QMutexLocker lock(&m_usersMutex);
    return m_app.choices.usersArray;
}

void ApplicationManager::setUsersArray(const QList<Profile>& users)
{
    QMutexLocker lock(&m_usersMutex);
    m_app.choices.usersArray = users;
}

void ApplicationManager::forgetChoices()
{
    QMutexLocker lock(&m_usersMutex);
    m_app.choices = {};
}

void ApplicationManager::fetchApplicationsPath()
{
    if (m_hasApplicationsPath) {
        m_applicationsPath = Paths::resolveApplicationsFolder(m_applicationsPath);
        return;
    }
    const QVariant stored = UserDefaults::standard().object(u"applicationsPath"_s);
    if (stored.metaType().id() == QMetaType::QString)
        setApplicationsPath(Paths::resolveApplicationsFolder(stored.toString()));
    else
        setApplicationsPath(Paths::defaultApplicationsFolder());
}

QString ApplicationManager::generateAppNmeFor(const VKBulkApp& app) const
{
    const QString name = app.appName();
    auto bundleFor = [this](const QString& candidate) -> QString {
        return m_applicationsPath + QLatin1Char('/') + candidate + u".app"_s;
    };
    if (!FileUtils::itemExists(bundleFor(name)))
        return name;
    for (int counter = 1;; ++counter) {
        const QString candidate = AppNameRules::numberedName(name, counter);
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
    Log::nslog(u"getCromePath:%1"_s.arg(getCromePath()));
    return false;
}

bool ApplicationManager::create(bool duplicate, const std::function<void()>& callback, Outcome* outcome,
                                const Choices& choices)
{
    // The running creation's fields would be overwritten under it (its replace prompt and error
    // alerts run event loops in which a caller's timer may ask for another).
    if (m_creating) {
        log(u"Refusing to start a creation while another one runs"_s);
        showCreationAlreadyRunning();
        if (outcome)
            *outcome = Outcome::Refused;
        return false;
    }
    m_creating = true;
    const auto creationEnds = qScopeGuard([this] { m_creating = false; });

    m_bulkInstalledApps.clear();
    fetchApplicationsPath();
    log(u"Starting app creation (duplicate: %1)"_s.arg(yesNo(duplicate)));
    log(u"applicationType: %1"_s.arg(m_applicationType));

    Outcome last = Outcome::Failed;
    // Iterate over a snapshot: a callback may touch the caller's list.
    const QList<VKBulkAppPtr> records = m_bulkApps;
    QList<VKBulkAppPtr> made;
    for (const VKBulkAppPtr& record : records) {
        try {
            last = createOne(record, duplicate, choices, callback);
            if (last == Outcome::Created)
                made << record;
        } catch (const std::exception& exception) {
            log(u"Exception during app creation: %1 - %2"_s.arg(u"std::exception"_s,
                                                                QString::fromUtf8(exception.what())));
            log(u"App details: %1, needTab: %2, applicationType: %3"_s
                    .arg(record->appName(), yesNo(m_app.needTab))
                    .arg(m_applicationType));
            last = Outcome::Failed;
        }
    }
    const bool result = last == Outcome::Created;
    // The choices came with this call and go with it: a window that may try again keeps its
    // own. What was made is used up, so another try (the chooser's "Create App") makes only
    // what is still missing, without asking to replace the apps just made.
    forgetChoices();
    m_bulkApps.removeIf([&made](const VKBulkAppPtr& record) { return made.contains(record); });
    log(u"App creation complete. Result: %1"_s.arg(result ? u"SUCCESS"_s : u"FAILURE"_s));
    if (outcome)
        *outcome = last;
    return result;
}

bool ApplicationManager::refuseWhileCreating() const
{
    if (!m_creating)
        return false;
    log(u"Refusing to fill the inputs of a creation while another one runs"_s);
    showCreationAlreadyRunning();
    return true;
}

void ApplicationManager::showCreationAlreadyRunning()
{
    VeskAlert::veskErrorAlertWithMessage(
        QCoreApplication::translate("ApplicationManager",
                                    "Another app is being created. Please wait until it is finished, "
                                    "then try again."))
        .runModal();
}

void ApplicationManager::settleOptions(const VKBulkAppPtr& record, bool duplicate, const Choices& choices)
{
    AppBeingCreated app;
    app.choices = choices;
    app.appURL = record->getAppURL();
    app.appName = duplicate ? generateAppNmeFor(*record) : record->appName();
    app.appIcon = record->appIcon();
    // A picture without the icon it made would outlive it.
    if (!app.appIcon.isNull())
        app.iconPicture = record->iconPicture();
    if (record->creationPath().isEmpty())
        clearApplicationsPath();
    else
        setApplicationsPath(record->creationPath());
    app.isWhitelistingEnabled = record->whitelistingEnabled();
    app.needTab = !record->tabsList()->isEmpty() || record->tabbedApp();
    app.registerAsBrowser = record->registerAsBrowser();
    app.incognito = record->incognito();
    app.tabsList = record->tabsList();

    log(u"App configuration: needTab=%1, incognito=%2, applicationType=%3"_s
            .arg(yesNo(app.needTab), yesNo(app.incognito))
            .arg(m_applicationType));
    log(u"VKBulkApp.incognito: %1"_s.arg(yesNo(record->incognito())));
    log(u"self.incognito: %1"_s.arg(yesNo(app.incognito)));
    log(u"needTab before logic: %1"_s.arg(yesNo(app.needTab)));

    // A private window and Opera only work as a tabbed window.
    if ((app.incognito || m_applicationType == ApplicationTypeOpera) && !app.needTab) {
        log(u"Forcing needTab=YES due to incognito mode"_s);
        app.needTab = true;
    }
    log(u"needTab after logic: %1"_s.arg(yesNo(app.needTab)));

    if (app.needTab && app.tabsList->isEmpty())
        app.tabsList->append(VKTabModel::initWithUrlString(app.appURL));

    QMutexLocker lock(&m_usersMutex);
    m_app = std::move(app);
}

ApplicationManager::Outcome ApplicationManager::createOne(const VKBulkAppPtr& record, bool duplicate,
                                                          const Choices& choices,
                                                          const std::function<void()>& callback)
{
    log(u"Processing app: %1"_s.arg(record->appName()));
    m_failureMessage.clear();
    settleOptions(record, duplicate, choices);

    log(u"Calling createForReal..."_s);
    m_replaceCancelled = false;
    const bool created = createForReal(callback);
    if (created) {
        log(u"App creation successful for: %1"_s.arg(m_app.appName));
        VKBulkAppPtr installed = record->copy();
        installed->setAppName(m_app.appName);
        m_bulkInstalledApps.append(installed);
        return Outcome::Created;
    }
    log(u"App creation failed for: %1"_s.arg(record->appName()));
    return m_replaceCancelled ? Outcome::Cancelled : Outcome::Failed;
}

bool ApplicationManager::createForReal(const std::function<void()>& callback)
{
    fetchApplicationsPath();

    // The name becomes a folder name: refuse anything that would leave the applications folder.
    QString reason;
    if (!AppNameRules::isValidAppName(m_app.appName, &reason))
        return failWithAlert(VeskError::veskErrorWithCode(0, reason));

    const QString bundle = m_applicationsPath + QLatin1Char('/') + m_app.appName + u".app"_s;
    m_app.contentsDirectory = bundle + u"/Contents"_s;
    m_app.resourceDirectory = m_app.contentsDirectory + u"/Resources"_s;
    m_app.execDirectory = m_app.contentsDirectory + u"/MacOS"_s;
    m_app.profileDirectory = m_app.contentsDirectory + u"/Profile"_s;
    m_app.defaultUserDirectory = m_app.profileDirectory + u"/Default"_s;
    m_app.extentionsDirectory = m_app.defaultUserDirectory + u"/Extensions"_s;

    const QStringList directories{
        bundle,
        m_app.resourceDirectory,
        m_app.execDirectory,
        m_app.profileDirectory,
        m_app.defaultUserDirectory,
        m_app.extentionsDirectory,
        m_app.defaultUserDirectory + u"/IndexedDB"_s,
        m_app.defaultUserDirectory + u"/Local Storage"_s,
    };
    const bool created = createWithDirectories(directories);
    if (created && callback)
        callback();
    return created;
}

bool ApplicationManager::confirmReplace(const QString& bundlePath)
{
    // The old app's browser would write its profile into the new bundle when it quits.
    if (const std::optional<QString> running = RunningApp::refusal(bundlePath, RunningApp::Change::Replace))
        return failWithAlert(VeskError::veskErrorWithCode(VeskError::ApplicationExists, *running));

    Alert prompt;
    prompt.messageText = QCoreApplication::translate(
        "ApplicationManager", "An App with this name already exists. Do you want to replace it?");
    prompt.informativeText =
        QCoreApplication::translate("ApplicationManager", "The old App will be sent to the Trash.");
    prompt.addButtonWithTitle(QCoreApplication::translate("ApplicationManager", "Replace App"));
    prompt.addButtonWithTitle(QCoreApplication::translate("ApplicationManager", "Cancel"));
    if (prompt.runModal() != Alert::FirstButtonReturn) {
        m_replaceCancelled = true;
        return false;
    }

    Error error;
    if (!Trash::moveToTrash(bundlePath, nullptr, &error)) {
        // Going on would write into the old bundle.
        return failWithAlert(VeskError::veskErrorWithCode(
            VeskError::ApplicationExists,
            QCoreApplication::translate("ApplicationManager", "Application already exists with that name.")));
    }
    for (const QString& appID : VKAppTracker::appIDsForPath(bundlePath)) {
        VKAppTracker::deleteAppFromTracker(appID);
        GeneratedAppDesktopEntry::withdraw(appID);
        // The old app's configuration stays; the picture only ever served its edits.
        AppIconPicture::forget(appID);
    }
    return true;
}

bool ApplicationManager::failWithAlert(const Error& error)
{
    // Some steps fail without a description (the inner app cannot be copied); the alert
    // still says what happened.
    // The steps' errors name the hidden places the app is built in, which the user never sees
    // and will not find afterwards: they are told of the app's own place.
    const QString text =
        error.localizedDescription.isEmpty()
            ? QCoreApplication::translate("ApplicationManager", "The app could not be created.")
            : BuiltBeside::withFinalPlaces(error.localizedDescription);
    m_failureMessage = text;
    if (m_showsFailureAlerts)
        VeskAlert::veskErrorAlertWithMessage(text).runModal();
    return false;
}

QString ApplicationManager::finalPathOf(const QString& path) const
{
    const QString& building = m_app.buildingBundle;
    if (building.isEmpty() || !(path == building || path.startsWith(building + QLatin1Char('/'))))
        return path;
    return m_app.finalBundle + path.mid(building.size());
}

void ApplicationManager::buildBeside(const QString& finalBundle, const QString& building)
{
    const auto moved = [&](QString& folder) {
        if (folder == finalBundle || folder.startsWith(finalBundle + QLatin1Char('/')))
            folder = building + folder.mid(finalBundle.size());
    };
    m_app.finalBundle = finalBundle;
    m_app.buildingBundle = building;
    for (QString* folder : {&m_app.contentsDirectory, &m_app.resourceDirectory, &m_app.execDirectory,
                            &m_app.profileDirectory, &m_app.defaultUserDirectory, &m_app.extentionsDirectory})
        moved(*folder);
}

void ApplicationManager::buildInPlace()
{
    for (QString* folder : {&m_app.contentsDirectory, &m_app.resourceDirectory, &m_app.execDirectory,
                            &m_app.profileDirectory, &m_app.defaultUserDirectory, &m_app.extentionsDirectory})
        *folder = finalPathOf(*folder);
    m_app.buildingBundle.clear();
}

bool ApplicationManager::createWithDirectories(const QStringList& directories)
{
    if (directories.isEmpty())
        return false;
    const QString bundle = directories.first();
    if (doesAppAlreadyExist(directories) && !confirmReplace(bundle))
        return false;

    // The bundle is built beside its place and moved there in one rename once it is whole and
    // registered, so that neither the list, nor the desktop, nor a kill at any moment meets
    // half an app at its place. What a killed creation of the same name left there goes first.
    const QFileInfo place(bundle);
    BuiltBeside::removeAbandonedBuilds(place.path(), place.fileName());
    const QString building = BuiltBeside::placeFor(bundle, BuiltBeside::Purpose::Building);
    QStringList buildingDirectories;
    for (const QString& folder : directories)
        buildingDirectories << (folder.startsWith(bundle) ? building + folder.mid(bundle.size()) : folder);
    buildBeside(bundle, building);
    const auto inPlace = qScopeGuard([this] { buildInPlace(); });
    // An app that could not be made leaves nothing: neither its build nor the record and
    // configuration made for it.
    const auto forgetBuild = [&] {
        FileUtils::removeItem(building);
        if (!m_app.appID.isEmpty()) {
            VKAppTracker::removeRecord(m_app.appID);
            const QString configuration = AppConfigFile::configPath(m_app.appID);
            if (!configuration.isEmpty() && FileUtils::itemExists(configuration))
                FileUtils::removeItem(configuration);
            AppIconPicture::forget(m_app.appID);
        }
    };

    // The bundle is written file by file without waiting for the disk, and made durable once
    // when it is complete. The registry and the configuration lie outside it and keep their
    // synced writes.
    const FileUtils::UnsyncedWrites unsynced(building);
    // Dropping what was made of the icon waits for its workers, so nothing of this creation
    // runs on after its steps, however they end (a step may throw).
    const auto dropIconWork = qScopeGuard([this] { m_app.madeOfIcon.reset(); });
    bool written = false;
    try {
        written = writeBundle(buildingDirectories);
    } catch (...) {
        forgetBuild();
        throw;
    }
    if (!written) {
        forgetBuild();
        return false;
    }
    Error error;
    if (!BuiltBeside::swapIn(building, bundle, &error)) {
        forgetBuild();
        return failWithAlert(error);
    }
    // Last, so that the desktop never lists an app that is not complete; from the icon's
    // bitmaps in memory, which spares decoding the icon file just written.
    if (m_app.madeOfIcon)
        GeneratedAppDesktopEntry::publishForBundle(bundle, m_app.madeOfIcon->bitmaps(),
                                                   m_app.madeOfIcon->missingDesktopIcons());
    else
        GeneratedAppDesktopEntry::publishForBundle(bundle);
    Dispatch::global([bundle] { FileUtils::syncFileSystemOf(bundle); });
    return true;
}

bool ApplicationManager::writeBundle(const QStringList& directories)
{
    // What is made of the icon on workers (the desktop's largest size above all) is needed only
    // at the end: it starts before the folders are made.
    if (!m_app.appIcon.isNull())
        m_app.madeOfIcon = std::make_shared<const CreationIcon>(m_app.appIcon);
    Error error;
    if (!makeNewAppDirectoriesWithDirectories(directories, &error))
        return failWithAlert(error);
    Log::nslog(u"New app directories successfully created."_s);
    // The profile will hold copies of the user's browser data (cookies, preferences): no
    // other user may enter it from the start, and what is written into it is made owner-only
    // once the last profile step is done.
    BundleModes::makeProfileOwnerOnly(m_app.profileDirectory);

    if (!m_app.appIcon.isNull()) {
        if (!convertImagesWithSourceImage(m_app.appIcon, m_app.resourceDirectory, &error))
            return failWithAlert(error);
        Log::nslog(u"Images successfully converted."_s);
    }

    // The engine reads this marker to skip its own first-run screens; a failure only costs that.
    FileUtils::writeAtomically(m_app.profileDirectory + u"/First Run"_s, QByteArray());

    if (!createPlistFileWithDestinationDirectory(m_app.contentsDirectory, m_app.appName,
                                                 m_app.registerAsBrowser, &error))
        return failWithAlert(error);
    Log::nslog(u"Plist successfully created."_s);

    if (m_app.choices.preferenceJson)
        copyExctentions();

    if (!createExecutableWithDestinationDirectory(m_app.execDirectory, m_app.appURL, m_app.profileDirectory,
                                                  &error))
        return failWithAlert(error);
    Log::nslog(u"Executable successfully created."_s);

    createProfiles();
    BundleModes::makeProfileOwnerOnly(m_app.profileDirectory);
    return true;
}
