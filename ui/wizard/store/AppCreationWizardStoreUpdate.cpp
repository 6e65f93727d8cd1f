#include "AppCreationWizardStore.h"

#include "ui/wizard/store/WizardStoreSupport.h"

#include "engine/AppConfigFile.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKBulkApp.h"
#include "engine/VKEditorItem.h"

#include "platform/core/Dispatch.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

using FileUtils::itemExists;
using WizardStoreSupport::AppCreationCompletedNotification;
using WizardStoreSupport::boolText;

namespace {

// Runs the editor's steps on the caller's (background) thread, in the editor's order. The
// first step that fails ends the update and is the one reported: a later step would change the
// app further while the update says it failed, and what the earlier steps rewrote is put back.
// Nothing at all is written when the bundle cannot take the new name.
std::optional<QString> updateAppStructure(VKEditorItem& item, const TessavineApp& editedApp,
                                          const Image& icon, const QString& newName)
{
    const bool tabbed = item.appItem()->tabbedApp();
    Log::print(u"🔧 Updating app structure for: "_s + (tabbed ? u"tabbed"_s : u"regular"_s) + u" mode"_s);

    Error error;
    if (!VKAppEditHelper::canRenameTo(item, newName, &error) ||
        !VKAppEditHelper::canWriteEverything(item, newName, &error))
        return error.localizedDescription;

    const auto step = [&](bool succeeded, const QString& doneLine) {
        if (succeeded)
            Log::print(doneLine);
        return succeeded;
    };
    const auto updateLauncher = [&] {
        if (itemExists(editedApp.appPath + u"/Contents/Resources/script"_s))
            return step(VKAppEditHelper::updateNewAppData(item, newName, &error),
                        u"✅ Updated new-style app data"_s);
        if (tabbed)
            return step(VKAppEditHelper::updateTabbedAppData(item, newName, &error),
                        u"✅ Updated tabbed app structure"_s);
        return step(VKAppEditHelper::updateAppData(item, newName, &error),
                    u"✅ Updated regular app structure"_s);
    };
    const VKAppEditHelper::Backup backup = VKAppEditHelper::backUp(item);
    const bool updated = step(VKAppEditHelper::saveAppConfig(item, &error), u"✅ App config updated"_s) &&
                         updateLauncher() &&
                         step(VKAppEditHelper::changeAppIcon(item, icon, &error), u"✅ App icon updated"_s) &&
                         step(VKAppEditHelper::changeAppName(item, newName, &error), u"✅ App name updated"_s);
    if (updated)
        return std::nullopt;
    // The configuration is written first; a later step that fails must not leave it
    // describing an edit that is not on disk, since the next edit and the export read it.
    VKAppEditHelper::putBack(backup);
    return error.localizedDescription;
}

} // namespace

void AppCreationWizardStore::updateExistingApp()
{
    const TessavineApp editedApp = *m_editingApp;
    Log::print(u"🔧 Starting in-place app update for: "_s + editedApp.name);
    const Image icon = requestIcon();

    const std::shared_ptr<VKBulkApp> request = requestFromEntries(icon);
    request->setIconPicture(requestPicture());
    auto item = std::make_shared<VKEditorItem>();
    item->setAppItem(request);
    item->setAppId(editedApp.id);
    item->setPath(editedApp.appPath);
    item->setBrowser(selectedBrowser().rawValue());

    Log::print(u"🔧 Updating app in place:"_s);
    Log::print(u"  - App ID: "_s + editedApp.id);
    Log::print(u"  - App Path: "_s + editedApp.appPath);
    Log::print(u"  - Browser type: "_s + selectedBrowser().rawValue() + u" ("_s +
               selectedBrowser().displayName() + u")"_s);
    Log::print(u"  - Tabbed mode: "_s + boolText(request->tabbedApp()));
    Log::print(u"  - Incognito mode: "_s + boolText(request->incognito()));
    Log::print(u"  - Register as browser: "_s + boolText(request->registerAsBrowser()));
    Log::print(u"  - Tab count: "_s + QString::number(request->tabsList()->size()));

    setCreatedAppPath(editedApp.appPath);

    // The user asked for this edit: it runs to its end even when the wizard closes meanwhile.
    const QPointer<AppCreationWizardStore> store(this);
    const QString newName = appName();
    Dispatch::global([store, item, editedApp, icon, newName] {
        const std::optional<QString> failure = updateAppStructure(*item, editedApp, icon, newName);
        // The editor leaves the item at the bundle's path, renamed or not.
        const QString bundlePath = item->path();
        Dispatch::main([store, editedApp, failure, bundlePath] {
            if (!store)
                return;
            if (failure) {
                store->followUpdatedBundle(bundlePath);
                store->handleCreationError(tr("The app could not be updated: ") + *failure);
                // Some parts may have changed: let the lists show what is on disk now.
                NotificationCenter::defaultCenter().post(AppCreationCompletedNotification);
                return;
            }
            store->m_progressTimer.start(UpdateProgressInterval,
                                         [raw = store.data()] { raw->advanceUpdateProgress(); });
        });
    });
}

void AppCreationWizardStore::followUpdatedBundle(const QString& bundlePath)
{
    // A rename that went through before another step failed moved the bundle: the next
    // attempt starts where it is now, under the name it has now.
    if (!m_editingApp || bundlePath.isEmpty() || bundlePath == m_editingApp->appPath)
        return;
    QString name = QFileInfo(bundlePath).fileName();
    if (name.endsWith(QLatin1String(".app")))
        name.chop(4);
    m_editingApp->appPath = bundlePath;
    m_editingApp->name = name;
    setCreatedAppPath(bundlePath);
    Log::print(u"📁 App moved by the partly failed update to: "_s + bundlePath);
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
    Log::print(u"✅ In-place app update completed successfully"_s);

    if (store && store->appName() != editedApp.name) {
        const QString newPath =
            QFileInfo(store->createdAppPath()).path() + QLatin1Char('/') + store->appName() + u".app"_s;
        store->setCreatedAppPath(newPath);
        Log::print(u"📝 App renamed: "_s + editedApp.name + u" → "_s + store->appName());
        Log::print(u"📁 New app path: "_s + newPath);
    }
    Log::print(u"  - App path: "_s + (store ? store->createdAppPath() : u"unknown"_s));
    Log::print(u"  - User data preserved: YES"_s);

    if (store) {
        const QString path = store->createdAppPath();
        if (itemExists(path)) {
            Log::print(u"✅ Updated app verified at: "_s + path);
            const QString configPath = AppConfigFile::configPath(editedApp.id);
            if (!configPath.isEmpty() && itemExists(configPath))
                Log::print(u"✅ App config file updated at: "_s + configPath);
        } else {
            Log::print(u"❌ App not found at expected path: "_s + path);
            const QString folder = QFileInfo(editedApp.appPath).path();
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                const QString candidate = folder + QLatin1Char('/') + entry;
                // The entry's own name: the folder's path may hold the app's name too.
                if (entry.endsWith(QLatin1String(".app")) && entry.contains(store->appName())) {
                    Log::print(u"🔍 Found renamed app at: "_s + candidate);
                    store->setCreatedAppPath(candidate);
                    break;
                }
            }
        }
    }
    NotificationCenter::defaultCenter().post(AppCreationCompletedNotification);
}
