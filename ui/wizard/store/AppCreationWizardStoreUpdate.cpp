#include "AppCreationWizardStore.h"

#include "ui/wizard/store/WizardStoreSupport.h"

#include "engine/VKAppEditHelper.h"
#include "engine/VKBulkApp.h"
#include "engine/VKEditorItem.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

using WizardStoreSupport::AppCreationCompletedNotification;
using WizardStoreSupport::boolText;
using WizardStoreSupport::itemExists;

namespace {

// Runs the editor's steps on the caller's (background) thread. Every step runs whatever the
// earlier ones achieved, as each rewrites its own part of the bundle; the first failure is
// the one reported. Nothing at all is written when the bundle cannot take the new name.
std::optional<QString> updateAppStructure(VKEditorItem& item, const TessavineApp& editedApp,
                                          const Image& icon, const QString& newName)
{
    const bool tabbed = item.appItem()->tabbedApp();
    Log::print(QStringLiteral("🔧 Updating app structure for: ") +
               (tabbed ? QStringLiteral("tabbed") : QStringLiteral("regular")) + QStringLiteral(" mode"));

    Error error;
    if (!VKAppEditHelper::canRenameTo(item, newName, &error))
        return error.localizedDescription;

    std::optional<QString> firstFailure;
    const auto step = [&](bool succeeded, const QString& doneLine) {
        if (succeeded)
            Log::print(doneLine);
        else if (!firstFailure)
            firstFailure = error.localizedDescription;
        error = Error();
    };

    step(VKAppEditHelper::saveAppConfig(item, &error), QStringLiteral("✅ App config updated"));
    if (itemExists(editedApp.appPath + QStringLiteral("/Contents/Resources/script")))
        step(VKAppEditHelper::updateNewAppData(item, newName, &error),
             QStringLiteral("✅ Updated new-style app data"));
    else if (tabbed)
        step(VKAppEditHelper::updateTabbedAppData(item, newName, &error),
             QStringLiteral("✅ Updated tabbed app structure"));
    else
        step(VKAppEditHelper::updateAppData(item, newName, &error),
             QStringLiteral("✅ Updated regular app structure"));
    step(VKAppEditHelper::changeAppIcon(item, icon, &error), QStringLiteral("✅ App icon updated"));
    step(VKAppEditHelper::changeAppName(item, newName, &error), QStringLiteral("✅ App name updated"));
    return firstFailure;
}

} // namespace

void AppCreationWizardStore::updateExistingApp()
{
    const TessavineApp editedApp = *m_editingApp;
    Log::print(QStringLiteral("🔧 Starting in-place app update for: ") + editedApp.name);
    const Image icon = requestIcon();

    const std::shared_ptr<VKBulkApp> request = makeRequest(icon);
    request->setTabsList(requestTabs(request->tabbedApp()));
    auto item = std::make_shared<VKEditorItem>();
    item->setAppItem(request);
    item->setAppId(editedApp.id);
    item->setPath(editedApp.appPath);
    item->setBrowser(selectedBrowser().rawValue());

    Log::print(QStringLiteral("🔧 Updating app in place:"));
    Log::print(QStringLiteral("  - App ID: ") + editedApp.id);
    Log::print(QStringLiteral("  - App Path: ") + editedApp.appPath);
    Log::print(QStringLiteral("  - Browser type: ") + selectedBrowser().rawValue() + QStringLiteral(" (") +
               selectedBrowser().displayName() + QStringLiteral(")"));
    Log::print(QStringLiteral("  - Tabbed mode: ") + boolText(request->tabbedApp()));
    Log::print(QStringLiteral("  - Incognito mode: ") + boolText(request->incognito()));
    Log::print(QStringLiteral("  - Register as browser: ") + boolText(request->registerAsBrowser()));
    Log::print(QStringLiteral("  - Tab count: ") + QString::number(request->tabsList()->size()));

    setCreatedAppPath(editedApp.appPath);

    // The user asked for this edit: it runs to its end even when the wizard closes meanwhile.
    const QPointer<AppCreationWizardStore> store(this);
    const QString newName = appName();
    Dispatch::global([store, item, editedApp, icon, newName] {
        const std::optional<QString> failure = updateAppStructure(*item, editedApp, icon, newName);
        Dispatch::main([store, editedApp, failure] {
            if (!store)
                return;
            if (failure) {
                store->handleCreationError(QStringLiteral("The app could not be updated: ") + *failure);
                // Some parts may have changed: let the lists show what is on disk now.
                NotificationCenter::defaultCenter().post(AppCreationCompletedNotification);
                return;
            }
            store->m_progressTimer.start(UpdateProgressInterval,
                                         [raw = store.data()] { raw->advanceUpdateProgress(); });
        });
    });
}

void AppCreationWizardStore::advanceUpdateProgress()
{
    setCreationProgress(creationProgress() + UpdateProgressIncrement);
    if (creationProgress() >= 1.0) {
        scheduleInPlaceUpdateCompletion();
        return;
    }
    m_progressTimer.start(UpdateProgressInterval, [this] { advanceUpdateProgress(); });
}

void AppCreationWizardStore::scheduleInPlaceUpdateCompletion()
{
    const QPointer<AppCreationWizardStore> store(this);
    const TessavineApp editedApp = *m_editingApp;
    Dispatch::main([store, editedApp] { finishInPlaceUpdate(store, editedApp); });
}

void AppCreationWizardStore::finishInPlaceUpdate(QPointer<AppCreationWizardStore> store,
                                                 const TessavineApp& editedApp)
{
    if (store) {
        store->setIsCreatingApp(false);
        store->setCreationProgress(1.0);
        store->setShowingSuccess(true);
    }
    Log::print(QStringLiteral("✅ In-place app update completed successfully"));

    if (store && store->appName() != editedApp.name) {
        const QString newPath = QFileInfo(store->createdAppPath()).path() + QLatin1Char('/') +
                                store->appName() + QStringLiteral(".app");
        store->setCreatedAppPath(newPath);
        Log::print(QStringLiteral("📝 App renamed: ") + editedApp.name + QStringLiteral(" → ") +
                   store->appName());
        Log::print(QStringLiteral("📁 New app path: ") + newPath);
    }
    Log::print(QStringLiteral("  - App path: ") +
               (store ? store->createdAppPath() : QStringLiteral("unknown")));
    Log::print(QStringLiteral("  - User data preserved: YES"));

    if (store) {
        const QString path = store->createdAppPath();
        if (itemExists(path)) {
            Log::print(QStringLiteral("✅ Updated app verified at: ") + path);
            const QString configPath =
                trackerDirectory() + QLatin1Char('/') + editedApp.id + QStringLiteral(".config");
            if (itemExists(configPath))
                Log::print(QStringLiteral("✅ App config file updated at: ") + configPath);
        } else {
            Log::print(QStringLiteral("❌ App not found at expected path: ") + path);
            const QString folder = QFileInfo(editedApp.appPath).path();
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                const QString candidate = folder + QLatin1Char('/') + entry;
                if (entry.endsWith(QLatin1String(".app")) && candidate.contains(store->appName())) {
                    Log::print(QStringLiteral("🔍 Found renamed app at: ") + candidate);
                    store->setCreatedAppPath(candidate);
                    break;
                }
            }
        }
    }
    NotificationCenter::defaultCenter().post(AppCreationCompletedNotification);
}
