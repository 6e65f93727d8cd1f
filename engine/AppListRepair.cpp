#include "AppListRepair.h"

#include "AppBundleRemoval.h"
#include "BundlePartsSwap.h"
#include "GeneratedAppDesktopEntry.h"
#include "LauncherReader.h"
#include "VKAppTracker.h"

#include "platform/core/AbandonedTemporaries.h"
#include "platform/core/BuiltBeside.h"
#include "platform/core/DesktopEntries.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

/// Record paths that are text, by appID.
QHash<QString, QString> recordPaths()
{
    QHash<QString, QString> paths;
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QVariant path = it.value().toMap().value(u"appPath"_s);
        if (path.metaType().id() == QMetaType::QString && !path.toString().isEmpty())
            paths.insert(it.key(), path.toString());
    }
    return paths;
}

/// The unregistered bundles of the folder, by the appID their launcher carries.
QHash<QString, QString> unregisteredBundlesIn(const QString& folder, const QSet<QString>& registeredPaths)
{
    QHash<QString, QString> bundles;
    const QStringList entries = QDir(folder).entryList({u"*.app"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QString bundle = folder + QLatin1Char('/') + entry;
        if (registeredPaths.contains(bundle))
            continue;
        const QString appID = LauncherReader::appID(bundle);
        if (!appID.isEmpty())
            bundles.insert(appID, bundle);
    }
    return bundles;
}

/// The registry's and the configurations' temporaries that killed writers left: a killed
/// creation's configuration, named after a new appID, may never be written again.
void removeAbandonedTemporaries(const QString& supportFolder)
{
    static const QRegularExpression ours(u"^([0-9A-F-]{36}\\.(config|picture)|tracker\\.plist)$"_s);
    AbandonedTemporaries::removeIn(supportFolder, ours);
}

/// For the records whose bundle is missing, the unregistered bundle of the same folder that
/// carries their appID (a rename whose registry write never came), by appID.
QHash<QString, QString> renamedBundles(const QHash<QString, QString>& paths)
{
    QHash<QString, QStringList> missingByFolder;
    QSet<QString> registeredPaths;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        registeredPaths.insert(it.value());
        if (!FileUtils::itemExists(it.value()))
            missingByFolder[QFileInfo(it.value()).path()].append(it.key());
    }
    QHash<QString, QString> renamed;
    for (auto it = missingByFolder.cbegin(); it != missingByFolder.cend(); ++it) {
        if (!QFileInfo(it.key()).isDir())
            continue;
        const QHash<QString, QString> bundles = unregisteredBundlesIn(it.key(), registeredPaths);
        for (const QString& appID : it.value()) {
            const QString bundle = bundles.value(appID);
            if (!bundle.isEmpty())
                renamed.insert(appID, bundle);
        }
    }
    return renamed;
}

/// What killed writers left of the desktop's side of the apps in place: entries never written
/// or left naming the old program (a kill between a rename and its entry; the start's sweep
/// would take those for stale), temporaries of entries and icons, and staging folders of
/// rebuilds killed after their swap, in apps that are current and so never rebuilt again.
void repairInPlaceApps(const QHash<QString, QString>& paths)
{
    const bool publishing = GeneratedAppDesktopEntry::isEnabled();
    QSet<QString> swept;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        if (!FileUtils::itemExists(it.value()))
            continue;
        if (!swept.contains(it.value())) {
            swept.insert(it.value());
            BundlePartsSwap::removeAbandonedStagingFolders(it.value());
        }
        if (publishing && !GeneratedAppDesktopEntry::isPublished(it.key(), it.value()))
            GeneratedAppDesktopEntry::publish(it.key(), it.value());
    }
    DesktopEntries::removeAbandonedTemporaries();
}

QString applicationsFolder()
{
    const QVariant stored = UserDefaults::standard().object(u"applicationsPath"_s);
    if (stored.metaType().id() == QMetaType::QString)
        return Paths::resolveApplicationsFolder(stored.toString());
    return Paths::defaultApplicationsFolder();
}

} // namespace

void AppListRepair::repair()
{
    QHash<QString, QString> paths = recordPaths();
    // The applications folder too: the last app of a folder may have been deleted part way.
    QSet<QString> folders{applicationsFolder()};
    for (const QString& path : std::as_const(paths))
        folders.insert(QFileInfo(path).path());
    for (const QString& folder : std::as_const(folders)) {
        if (!QFileInfo(folder).isDir())
            continue;
        AppBundleRemoval::finishAbandonedRemovals(folder);
        BuiltBeside::removeAbandonedBuilds(folder);
    }

    removeAbandonedTemporaries(VKAppTracker::getAppBundle());

    paths = recordPaths();
    const QHash<QString, QString> renamed = renamedBundles(paths);
    // Quietly: the list being loaded reads the registry next.
    for (auto it = renamed.cbegin(); it != renamed.cend(); ++it)
        VKAppTracker::writeRecordQuietly(it.key(), it.value());

    repairInPlaceApps(renamed.isEmpty() ? paths : recordPaths());
}

QStringList AppListRepair::removeStaleDesktopEntries()
{
    // An app is there when its bundle is, or when a bundle of its folder carries its appID (a
    // rename whose record the next list load puts right): only entries of other apps may go.
    const QHash<QString, QString> paths = recordPaths();
    QSet<QString> there;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        if (FileUtils::itemExists(it.value()))
            there.insert(it.key());
    }
    const QHash<QString, QString> renamed = renamedBundles(paths);
    for (auto it = renamed.cbegin(); it != renamed.cend(); ++it)
        there.insert(it.key());
    return DesktopEntries::removeStale(there);
}
