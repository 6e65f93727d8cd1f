#include "AppCreationWizardStore.h"

#include "ui/analytics/TessavineAnalytics.h"
#include "ui/model/MissingBrowser.h"
#include "ui/wizard/store/WizardStoreSupport.h"

#include "engine/ApplicationManager.h"
#include "engine/VKBulkApp.h"
#include "engine/VKTabModel.h"

#include "platform/core/Dispatch.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/Workspace.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const char* const CreationFailedText = QT_TRANSLATE_NOOP(
    "AppCreationWizardStore", "App creation failed. Please check your settings and try again.");

} // namespace

const QString AppCreationWizardStore::CreationFailedMessage = QString::fromUtf8(CreationFailedText);

using FileUtils::itemExists;
using WizardStoreSupport::AppCreationCompletedNotification;
using WizardStoreSupport::boolText;

namespace {

const QString AppItemsDidLoadNotification = u"AppItemsDidLoad"_s;

// The names as a list of texts prints: ["a", "b"].
QString printedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(u", "_s) + QLatin1Char(']');
}

void logBundleDiagnostics(const QString& bundlePath)
{
    if (!itemExists(bundlePath)) {
        Log::print(u"❌ App was not created at: "_s + bundlePath);
        return;
    }
    Log::print(u"✅ App successfully created at: "_s + bundlePath);
    Log::print(QFileInfo(bundlePath).isExecutable()
                   ? u"✅ App is executable"_s
                   : u"❌ App is not executable - this might be the issue!"_s);
    Log::print(u"📁 App bundle structure:"_s);
    const QString contents = bundlePath + u"/Contents"_s;
    const QString macOS = contents + u"/MacOS"_s;
    Log::print(u"  - Contents: "_s + boolText(itemExists(contents)));
    Log::print(u"  - MacOS: "_s + boolText(itemExists(macOS)));
    Log::print(u"  - Resources: "_s + boolText(itemExists(contents + u"/Resources"_s)));
    const QDir macOSFolder(macOS);
    if (macOSFolder.exists() && macOSFolder.isReadable()) {
        const QStringList names = macOSFolder.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        Log::print(u"  - MacOS contents: "_s + printedList(names));
    }
}

} // namespace

void AppCreationWizardStore::beginCreation()
{
    validateAll();
    if (!canCreate()) {
        // A name refused only now (the edited app was started after the name step) is told
        // where it is entered, in the name step's words, instead of a button that just greys.
        if (validationErrors().contains(ValidationError::invalidAppName) &&
            currentStep() != WizardStep::basics) {
            setIsNavigatingForward(false);
            setCurrentStep(WizardStep::basics);
        }
        return;
    }
    TessavineAnalytics::shared().trackAppCreationStarted();
    setIsCreatingApp(true);
    setCreationProgress(0.0);
    setCreationError(std::nullopt);
    // The app gets the icon the review shows; a colour still being found is part of it.
    if (isDetectingIconColor()) {
        m_creationAwaitsIconColor = true;
        return;
    }
    startCreationWork();
}

void AppCreationWizardStore::startCreationWork()
{
    if (updatesInPlace())
        updateExistingApp();
    else
        createApp();
}

std::optional<AppIconPicture> AppCreationWizardStore::requestPicture() const
{
    if (appIcon().isNull())
        return std::nullopt;
    if (!iconEnhancementApplied())
        return AppIconPicture{appIcon(), {}, {}};
    return AppIconPicture{appIcon(), selectedIconShape().rawValue(), selectedIconColor()};
}

Image AppCreationWizardStore::requestIcon() const
{
    const std::optional<AppIconPicture> picture = requestPicture();
    // An edit that leaves the saved icon's picture, shape and colour as they were keeps the
    // icon itself, bit for bit.
    if (m_savedIcon && picture == m_savedIcon->picture)
        return m_savedIcon->icon;
    if (picture && picture->isShaped())
        return renderShapedIcon(appIcon(), selectedIconShape(), selectedIconColor());
    return appIcon();
}

void AppCreationWizardStore::createApp()
{
    const std::shared_ptr<VKBulkApp> request = requestFromEntries(requestIcon());
    request->setIconPicture(requestPicture());
    request->setCreationPath(appSaveLocation());

    Log::print(u"🔍 AppCreationWizardStore - Creating app with incognito: "_s + boolText(enableIncognito()));
    Log::print(u"🔍 AppCreationWizardStore - VKBulkApp.incognito set to: "_s + boolText(request->incognito()));
    Log::print(u"🔍 AppCreationWizardStore - Tabbed app: "_s + boolText(request->tabbedApp()));

    // The engine's inputs are filled only when the animation ends: until then another
    // creation may still be running on them.
    m_creationRequest = request;
    m_creationBrowserKind = selectedBrowser().ordinal();

    ApplicationManager& manager = ApplicationManager::sharedManager();
    // The timer belongs to the store: a store that goes away takes the animation, and the
    // engine call at its end, with it.
    m_progressTimer.start(CreationProgressInterval, [this, &manager] { advanceCreationProgress(manager); });
}

void AppCreationWizardStore::advanceCreationProgress(ApplicationManager& manager)
{
    setCreationProgress(creationProgress() + CreationProgressIncrement);
    if (creationProgress() >= 1.0) {
        startCreation(manager);
        return;
    }
    m_progressTimer.start(CreationProgressInterval, [this, &manager] { advanceCreationProgress(manager); });
}

void AppCreationWizardStore::startCreation(ApplicationManager& manager)
{
    const QPointer<AppCreationWizardStore> store(this);
    ApplicationManager::Outcome outcome = ApplicationManager::Outcome::Refused;
    if (manager.isCreating()) {
        // Asked from inside the running creation's alerts: its inputs stay as they are.
        ApplicationManager::showCreationAlreadyRunning();
    } else {
        const std::shared_ptr<VKBulkApp> request = std::exchange(m_creationRequest, nullptr);
        manager.bulkApps().clear();
        manager.bulkApps().append(request);
        manager.setApplicationsPath(request->creationPath());
        manager.setApplicationType(m_creationBrowserKind);
        // The wizard's own alert says why a creation failed: the engine shows none of its own.
        const ApplicationManager::FailureAlertsOff alertsOff(manager);
        manager.create(
            false, [store] { Dispatch::main([store] { handleCreationFinished(store); }); }, &outcome);
    }
    // The store may have gone while the engine's alerts were shown.
    if (outcome == ApplicationManager::Outcome::Failed) {
        const QString reason = manager.failureMessage();
        Dispatch::main([store, reason] {
            if (store)
                store->handleCreationError(reason.isEmpty() ? tr(CreationFailedText) : reason);
        });
    } else if (outcome != ApplicationManager::Outcome::Created) {
        Dispatch::main([store] {
            if (store)
                store->handleCreationWithdrawn();
        });
    }
}

void AppCreationWizardStore::handleCreationFinished(QPointer<AppCreationWizardStore> store)
{
    if (store) {
        store->setIsCreatingApp(false);
        store->setCreationProgress(1.0);
        // The engine writes "/Applications" into the user's own applications folder.
        const QString bundlePath = Paths::resolveApplicationsFolder(store->appSaveLocation()) +
                                   QLatin1Char('/') + store->appName() + u".app"_s;
        store->setCreatedAppPath(bundlePath);
        logBundleDiagnostics(bundlePath);

        const qsizetype tabCount = store->tabs().size();
        TessavineAnalytics::shared().trackAppCreated(
            store->appName(), store->appURL(),
            TessavineAnalytics::createAppSettingsDict(
                store->isMultiTabApp(), store->registerAsBrowser(), store->enableIncognito(),
                store->selectedBrowser().rawValue(), store->hasCustomIconEnhancements(), tabCount));
        store->setShowingSuccess(true);
    }
    Dispatch::main(&AppCreationWizardStore::postCreationNotifications);
}

void AppCreationWizardStore::postCreationNotifications()
{
    NotificationCenter::defaultCenter().post(AppCreationCompletedNotification);
    NotificationCenter::defaultCenter().post(AppItemsDidLoadNotification);
}

void AppCreationWizardStore::handleCreationError(const QString& message)
{
    TessavineAnalytics::shared().trackError(message, u"app_creation"_s);
    setIsCreatingApp(false);
    setCreationProgress(0.0);
    setCreationError(message);
    setShowingError(true);
    // The views animate the way back (StepTransitionMilliseconds); every entry stays.
    setIsNavigatingForward(false);
    setCurrentStep(WizardStep::basics);
}

void AppCreationWizardStore::handleCreationWithdrawn()
{
    m_creationRequest.reset();
    setIsCreatingApp(false);
    setCreationProgress(0.0);
}

void AppCreationWizardStore::launchCreatedApp()
{
    const QString path = createdAppPath();
    if (path.isEmpty()) {
        Log::print(u"❌ Cannot launch app: createdAppPath is empty"_s);
        return;
    }
    Log::print(u"🚀 Attempting to launch app at: "_s + path);
    if (!itemExists(path)) {
        Log::print(u"❌ App does not exist at: "_s + path);
        return;
    }
    if (MissingBrowser::alertIfMissing(path, appName(), selectedBrowser()))
        return;
    Log::print(u"✅ App exists, attempting to launch..."_s);
    Log::print(Workspace::openApplication(path) ? u"✅ App launch initiated successfully"_s
                                                : u"❌ App launch failed"_s);
}
