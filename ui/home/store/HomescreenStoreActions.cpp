/*
 * Carries out the user's commands on the app list. Work on bundles and configurations is left to
 * engine helpers, while the store changes its own list and raises the flags that the home view
 * watches. Launching and deleting first pass a check that can end the action. After an import or a
 * failed deletion the list is read again through loadApps(), whereas a confirmed deletion shortens
 * it in memory at once.
 */
#include "HomescreenStore.h"

#include "ui/analytics/TessavineAnalytics.h"
#include "ui/model/MissingBrowser.h"

#include "engine/AppBundleRemoval.h"
#include "engine/AppNameRules.h"
#include "engine/RunningApp.h"
#include "engine/VKAppTracker.h"
#include "engine/VKExporter.h"
#include "engine/VKImporter.h"

#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Alert.h"

#include <QSet>

using namespace Qt::StringLiterals;

void HomescreenStore::createNewApp()
{
    TessavineAnalytics::shared().trackFeatureUsed(u"new_app_button_clicked"_s,
                                                  QVariantMap{{u"source"_s, u"homescreen"_s}});
    setShowingAppCreation(true);
}

void HomescreenStore::importConfiguration()
{
    VKImporter::importConfig();
    // Whether or not a file was picked. Bound to the store, so a closed home window is not
    // touched.
    OneShotTimer::singleShot(ImportReloadDelay, this, [this] { loadApps(); });
}

void HomescreenStore::launchApp(const TessavineApp& app)
{
    if (app.appPath.isEmpty())
        return;
    if (MissingBrowser::alertIfMissing(app.appPath, app.name, app.browserType))
        return;
    Workspace::openApplication(app.appPath);
}

void HomescreenStore::deleteApp(const TessavineApp& app)
{
    // The removal refuses a running app too; asking first keeps the row in place instead of
    // taking it away and bringing it back with the refusal.
    if (const auto refusal = RunningApp::refusal(app.appPath, RunningApp::Change::Delete)) {
        showDeletionFailure(*refusal);
        return;
    }

    Alert confirmation;
    confirmation.style = Alert::Style::Warning;
    confirmation.messageText = tr("Delete %1?").arg(app.name);
    confirmation.informativeText = tr(
        "This will permanently delete the app from your Applications folder. This action cannot be undone.");
    // Delete has to be added first: FirstButtonReturn stands for the first button added, so
    // swapping the two would make Cancel delete the app.
    confirmation.addButtonWithTitle(tr("Delete"));
    confirmation.addButtonWithTitle(tr("Cancel"));
    if (confirmation.runModal() != Alert::FirstButtonReturn)
        return;

    // Copied only after the alert has closed, so a reload that happened while it was open is not
    // undone.
    QList<TessavineApp> remaining = m_apps;
    remaining.removeAll(app);
    setApps(remaining);
    applyFilters();

    Error error;
    if (!AppBundleRemoval::removeApp(app.id, app.name, app.appPath, &error)) {
        Log::print(u"Failed to delete app: "_s + error.localizedDescription);
        // Reloading before the alert puts the row back while the user reads the reason.
        loadApps();
        showDeletionFailure(error.localizedDescription);
    }
    // The per-app configuration stays on disk.
}

void HomescreenStore::showDeletionFailure(const QString& reason)
{
    Alert::tell(Alert::Style::Warning, tr("Failed to delete app"), reason, tr("OK"));
}

void HomescreenStore::duplicateApp(const TessavineApp& app)
{
    Log::nslog(u"🔍 TESSAVINE: Duplicating app: "_s + app.name + u" with browserType: "_s +
               app.browserType.rawValue());
    TessavineApp copy = app;
    // A copy of a copy keeps the first source: if B carries A's identifier here, duplicating B
    // passes on A, not B.
    copy.keptPictureAppID = app.keptPictureAppID.isEmpty() ? app.id : app.keptPictureAppID;
    copy.id = VKAppTracker::uuid();
    copy.name = uniqueAppName(app.name);
    copy.appPath = u""_s;
    Log::nslog(u"🔍 TESSAVINE: Created duplicate with browserType: "_s + copy.browserType.rawValue());
    // The record goes in before the flag: showingAppEditChanged is emitted inside the setter, and
    // a directly connected slot must already find this copy in editingApp.
    setEditingApp(copy);
    setShowingAppEdit(true);
}

QString HomescreenStore::uniqueAppName(const QString& name) const
{
    QSet<QString> taken;
    for (const TessavineApp& app : m_apps)
        taken.insert(app.name);
    if (!taken.contains(name))
        return name;
    // With "Mail" and "Mail 2" taken, 2 is refused and 3 gives "Mail 3". Names are compared
    // exactly, so "mail" in the list does not block "Mail".
    for (qint64 number = 2;; ++number) {
        const QString candidate = AppNameRules::numberedName(name, number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

void HomescreenStore::exportConfiguration(const TessavineApp& app)
{
    VKExporter::exportConfig(QVariantList{VKExporter::exportEntry(app.name, app.id, app.appPath)});
}
