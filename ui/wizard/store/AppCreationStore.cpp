#include "AppCreationStore.h"

#include "engine/AppIconPicture.h"
#include "engine/ApplicationManager.h"
#include "engine/VKBulkApp.h"
#include "engine/VKTabModel.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const char* const CreationFailedText =
    QT_TRANSLATE_NOOP("AppCreationStore", "App creation failed. Please check your settings and try again.");

} // namespace

const QString AppCreationStore::CreationFailedMessage = QString::fromUtf8(CreationFailedText);

/// One creation on its way to the engine: the request as it was when "Create App" was
/// pressed, and its own progress.
struct AppCreationStore::Creation
{
    int id = 0;
    std::shared_ptr<VKBulkApp> request;
    QString applicationsPath;
    BrowserType browser;
    double progress = 0.0;
    /// Set once the engine has answered; the creation can then be forgotten.
    bool handedOver = false;
    OneShotTimer timer;
};

AppCreationStore::AppCreationStore(QObject* parent) : AppCreationState(parent)
{
    loadDefaultSettings();
    addTab();
    m_enableIncognito.subscribe([this](bool incognito) {
        if (incognito)
            setIsTabbedApp(true);
    });
    observeSettings();
}

AppCreationStore::~AppCreationStore() = default;

void AppCreationStore::observeSettings()
{
    observeSettingsChanges([](AppCreationState* state) {
        Log::print(u"🔄 Legacy app creation received settings change notification - refreshing settings"_s);
        if (state)
            static_cast<AppCreationStore*>(state)->refreshSaveLocation();
    });
}

// ---------------------------------------------------------------------------------------
// Settings

void AppCreationStore::loadDefaultSettings()
{
    setAppSaveLocation(applicationsPathSetting());
    setRegisterAsBrowser(optionSetting(DefaultRegisterAsBrowserKey));
    setEnableIncognito(optionSetting(DefaultIncognitoModeKey));
    setIsTabbedApp(optionSetting(DefaultTabbedAppsKey));
    if (enableIncognito() && !isTabbedApp())
        setIsTabbedApp(true);
}

void AppCreationStore::refreshSaveLocation()
{
    setAppSaveLocation(applicationsPathSetting());
    Log::print(u"🔄 Legacy app creation refreshed save location: "_s + appSaveLocation());
}

// ---------------------------------------------------------------------------------------
// Derived values and validation

bool AppCreationStore::canCreate() const
{
    return canAttemptCreation() && validationErrors().isEmpty();
}

bool AppCreationStore::canAttemptCreation() const
{
    const QString url = appURL().trimmed();
    return !appName().trimmed().isEmpty() && !url.isEmpty() && isValidURL(url);
}

std::optional<AppCreationStore::ValidationError> AppCreationStore::firstValidationError() const
{
    for (ValidationError error : ValidationError::allCases())
        if (validationErrors().contains(error))
            return error;
    return std::nullopt;
}

void AppCreationStore::validateLive()
{
    ValidationErrorSet errors;
    const QString url = appURL().trimmed();
    if (appNameRefusal())
        errors.insert(ValidationError::invalidAppName);
    if (!url.isEmpty() && !isValidURL(url))
        errors.insert(ValidationError::invalidURL);
    setValidationErrors(errors);
}

void AppCreationStore::validateAll()
{
    ValidationErrorSet errors;
    // The address is judged as canCreate judges it and as the request carries it: a line
    // break pasted after it is not part of it. A backslash is a valid part of a name.
    const QString url = appURL().trimmed();
    if (appName().trimmed().isEmpty())
        errors.insert(ValidationError::emptyAppName);
    if (url.isEmpty())
        errors.insert(ValidationError::emptyAppURL);
    if (appNameRefusal())
        errors.insert(ValidationError::invalidAppName);
    if (!isValidURL(url))
        errors.insert(ValidationError::invalidURL);
    setValidationErrors(errors);
}

// ---------------------------------------------------------------------------------------
// Tabs and icon

void AppCreationStore::loadFavicon()
{
    if (appURL().isEmpty() || isLoadingFavicon())
        return;
    setIsLoadingFavicon(true);
    OneShotTimer::singleShot(FaviconBusyDuration, this, [this] { setIsLoadingFavicon(false); });
}

// ---------------------------------------------------------------------------------------
// Creation

std::shared_ptr<VKBulkApp> AppCreationStore::makeRequest() const
{
    std::shared_ptr<VKBulkApp> request = requestFromEntries(appIcon());
    // This form does not shape icons: the app's picture is its icon.
    if (!appIcon().isNull())
        request->setIconPicture(AppIconPicture{appIcon(), {}, {}});
    request->setCreationPath(appSaveLocation());
    return request;
}

void AppCreationStore::createApp()
{
    validateAll();
    if (!canCreate())
        return;
    setIsCreatingApp(true);
    setCreationProgress(0.0);
    setCreationError(std::nullopt);

    // Creations the engine has answered are done with their timers.
    std::erase_if(m_creations, [](const std::unique_ptr<Creation>& c) { return c->handedOver; });
    auto owned = std::make_unique<Creation>();
    Creation* const creation = owned.get();
    creation->id = ++m_lastCreationId;
    creation->request = makeRequest();
    creation->applicationsPath = appSaveLocation();
    creation->browser = selectedBrowser();
    m_creations.push_back(std::move(owned));
    m_shownCreation = creation->id;
    // The timer belongs to the store: a store that goes away takes the animation, and the
    // engine call at its end, with it.
    creation->timer.start(ProgressInterval, [this, creation] { advance(creation); });
}

void AppCreationStore::advance(Creation* creation)
{
    creation->progress += ProgressIncrement;
    if (creation->id == m_shownCreation)
        setCreationProgress(creation->progress);
    if (creation->progress >= 1.0) {
        performCreation(ApplicationManager::sharedManager(), *creation);
        creation->handedOver = true;
        return;
    }
    creation->timer.start(ProgressInterval, [this, creation] { advance(creation); });
}

void AppCreationStore::performCreation(ApplicationManager& manager, const Creation& creation)
{
    const QPointer<AppCreationStore> store(this);
    const int id = creation.id;
    ApplicationManager::Outcome outcome = ApplicationManager::Outcome::Refused;
    if (manager.isCreating()) {
        // Asked from inside the running creation's alerts: its inputs stay as they are.
        ApplicationManager::showCreationAlreadyRunning();
    } else {
        // The engine's queue holds this creation's own request, whatever the form holds now.
        manager.bulkApps().clear();
        manager.bulkApps().append(creation.request);
        manager.setApplicationsPath(creation.applicationsPath);
        manager.setApplicationType(creation.browser.ordinal());
        // The form's own alert says why a creation failed: the engine shows none of its own.
        const ApplicationManager::FailureAlertsOff alertsOff(manager);
        manager.create(
            false,
            [store, id] {
                Dispatch::main([store, id] {
                    if (store)
                        store->creationFinished(id);
                });
            },
            &outcome);
    }
    if (outcome == ApplicationManager::Outcome::Failed) {
        const QString reason = manager.failureMessage();
        Dispatch::main([store, id, reason] {
            if (store)
                store->creationFailed(id, reason);
        });
    } else if (outcome != ApplicationManager::Outcome::Created) {
        Dispatch::main([store, id] {
            if (store)
                store->creationWithdrawn(id);
        });
    }
}

void AppCreationStore::creationFinished(int creationId)
{
    // A creation the form was reset from finishes unseen.
    if (creationId != m_shownCreation)
        return;
    setIsCreatingApp(false);
    setCreationProgress(1.0);
}

void AppCreationStore::creationWithdrawn(int creationId)
{
    // Cancelled at the replace prompt or refused while another creation ran: nothing to report.
    if (creationId != m_shownCreation)
        return;
    setIsCreatingApp(false);
    setCreationProgress(0.0);
}

void AppCreationStore::creationFailed(int creationId, const QString& reason)
{
    const QString message = reason.isEmpty() ? tr(CreationFailedText) : reason;
    if (creationId == m_shownCreation) {
        failCreation(message);
        return;
    }
    // The app the user asked for was not made: say so even when the form moved on.
    setCreationError(message);
    setShowingError(true);
}

void AppCreationStore::failCreation(const QString& message)
{
    setIsCreatingApp(false);
    setCreationProgress(0.0);
    setCreationError(message);
    setShowingError(true);
}

void AppCreationStore::resetForm()
{
    setAppName(u""_s);
    setAppURL(u""_s);
    setAppIcon(Image());
    setTabs({});
    addTab();
    setIsTabbedApp(false);
    setRegisterAsBrowser(false);
    setEnableIncognito(false);
    loadDefaultSettings();
    setValidationErrors({});
    setIsCreatingApp(false);
    setCreationProgress(0.0);
    m_shownCreation = 0;
}
