/*
 * Collects the exportable apps on a background thread, keeps the list and the set of chosen ids,
 * and passes the chosen apps to the exporter, whose outcome becomes an alert. A load goes from
 * loadApps() to loadExportableApps() on the pool and back to applyLoadedApps() on the main thread,
 * the only place that replaces the list. Selection changes go through setSelectedApps(), so
 * listeners hear of each one.
 */
#include "ExportConfigViewModel.h"

#include "engine/AppConfigFile.h"
#include "engine/TypedValue.h"
#include "engine/VKAppItem.h"
#include "engine/VKAppTracker.h"
#include "engine/VKExporter.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"
#include "platform/gui/ImageLoader.h"

#include <QCollator>
#include <QFileInfo>
#include <QPointer>
#include <QVariantList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/// The bundle's icon drawn at the rows' size, so a row never scales a large picture.
Image rowIcon(const QString& bundlePath)
{
    const QString iconPath = VKAppItem::bundleIconPath(bundlePath);
    if (iconPath.isEmpty())
        return {};
    const QImage largest = ImageLoader::fromFile(iconPath).largestRepresentation();
    if (largest.isNull())
        return {};
    // The side bounds the longer edge, since the aspect ratio is kept: a 1024 by 512 picture
    // becomes 56 by 28.
    const int side = ExportConfigViewModel::IconPixelSide;
    return Image(largest.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// An unreadable configuration gives an empty address and not an error, so its app is still listed.
QString configurationAddress(const QString& configPath)
{
    bool ok = false;
    const QVariantMap config = Plist::readDictionary(configPath, &ok, AppConfigFile::MaxBytes);
    return ok ? TypedValue::string(config, AppConfigFile::AppURL) : QString();
}

} // namespace

ExportConfigViewModel::ExportConfigViewModel(QObject* parent) : QObject(parent) {}

bool ExportConfigViewModel::allAppsSelected() const
{
    // all_of() is true for an empty range; without this test toggleSelectAll() would take an empty
    // list for a fully chosen one.
    if (m_apps.isEmpty())
        return false;
    return std::all_of(m_apps.cbegin(), m_apps.cend(),
                       [this](const ExportApp& app) { return m_selectedApps.contains(app.id); });
}

void ExportConfigViewModel::loadApps()
{
    setIsLoading(true);
    // The task holds a guarded pointer and tests it only on the main thread, where the view model
    // lives; a test on the pool could race with its destruction.
    const QPointer<ExportConfigViewModel> model(this);
    Dispatch::global([model] {
        const ExportAppList apps = loadExportableApps();
        // A window closed meanwhile takes its view model along: the list is dropped.
        Dispatch::main([model, apps] {
            if (model)
                model->applyLoadedApps(apps);
        });
    });
}

void ExportConfigViewModel::applyLoadedApps(const ExportAppList& apps)
{
    m_apps = apps;
    Q_EMIT appsChanged();
    // Ids of apps that are gone would count as chosen without a row to show it.
    QSet<QString> kept;
    // The choice survives a reload: with a and b chosen and a new list of b and c, only b stays
    // chosen.
    for (const ExportApp& app : m_apps) {
        if (m_selectedApps.contains(app.id))
            kept.insert(app.id);
    }
    if (kept != m_selectedApps)
        setSelectedApps(kept);
    // Loading ends last, so whoever reacts to isLoadingChanged finds the new list and the pruned
    // selection in place.
    setIsLoading(false);
}

ExportAppList ExportConfigViewModel::loadExportableApps()
{
    // The map runs in key order, so when two usable records name the same bundle, the one with the
    // lower key is listed.
    const QVariantMap registry = VKAppTracker::getTracker();
    QSet<QString> seenPaths;
    ExportAppList apps;
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (it.value().metaType().id() != QMetaType::QVariantMap)
            continue;
        const QString path = TypedValue::string(it.value().toMap(), u"appPath"_s);
        if (path.isEmpty() || seenPaths.contains(path) || !QFileInfo::exists(path))
            continue;
        // A key that is not one of our appIDs names no configuration inside the support
        // folder; such a record gives no row.
        const QString configPath = AppConfigFile::configPath(it.key());
        if (configPath.isEmpty() || !QFileInfo::exists(configPath))
            continue;
        // Only a record that is listed claims its bundle: a stale record without a
        // configuration must not hide the app's real one.
        seenPaths.insert(path);
        ExportApp app;
        app.id = it.key();
        // The name is the last path component with its extension: "/Applications/Notes.app" gives
        // "Notes.app".
        app.name = QFileInfo(path).fileName();
        app.path = path;
        app.configPath = configPath;
        app.url = configurationAddress(configPath);
        // The closure owns a copy of the path, so it can run after the locals of this loop are
        // gone.
        app.icon = DeferredImage([path] { return rowIcon(path); });
        apps << app;
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare equal; the stable sort leaves them in registry key
    // order, so their order does not vary between loads.
    std::stable_sort(apps.begin(), apps.end(), [&collator](const ExportApp& a, const ExportApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

void ExportConfigViewModel::toggleSelection(const QString& id)
{
    QSet<QString> selection = m_selectedApps;
    // remove() reports whether the id was there, so one call both tests for it and takes it out.
    if (!selection.remove(id))
        selection.insert(id);
    setSelectedApps(selection);
}

void ExportConfigViewModel::toggleSelectAll()
{
    if (allAppsSelected()) {
        setSelectedApps({});
        return;
    }
    // A partial choice is completed, not cleared: 2 of 5 chosen becomes 5, and the next call makes
    // it 0.
    QSet<QString> all;
    for (const ExportApp& app : m_apps)
        all.insert(app.id);
    setSelectedApps(all);
}

void ExportConfigViewModel::exportSelectedApps()
{
    ExportAppList chosen;
    // Walks the list and not the set, because a QSet has no dependable order.
    for (const ExportApp& app : m_apps) {
        if (m_selectedApps.contains(app.id))
            chosen << app;
    }
    exportConfigurations(chosen);
}

void ExportConfigViewModel::exportConfigurations(const ExportAppList& apps)
{
    QVariantList handOver;
    for (const ExportApp& app : apps)
        handOver << VKExporter::exportEntry(app.name, app.id, app.path);
    // The alerts count what the file holds, not what was handed over.
    VKExporter::Report report;
    switch (VKExporter::exportConfig(handOver, &report)) {
    case VKExporter::Outcome::Written:
        showExportResultAlert(report.written, report.skipped);
        break;
    case VKExporter::Outcome::Cancelled:
        break;
    case VKExporter::Outcome::Failed:
        showExportFailedAlert(tr("The export file could not be written."));
        break;
    case VKExporter::Outcome::NothingToWrite:
        showExportFailedAlert(VKExporter::nothingWrittenText(report.skipped));
        break;
    }
}

void ExportConfigViewModel::showExportResultAlert(qsizetype count, const QStringList& skipped)
{
    Alert alert;
    alert.style = Alert::Style::Informational;
    alert.messageText = tr("Export Successful");
    alert.informativeText = count == 1 ? tr("1 app configuration exported successfully.")
                                       : tr("%1 app configurations exported successfully.").arg(count);
    // Skipped apps do not turn the result into a failure; they are added on a line of their own
    // below the count.
    if (!skipped.isEmpty())
        alert.informativeText += u"\n"_s + VKExporter::skippedText(skipped);
    alert.addButtonWithTitle(tr("OK"));
    alert.runModal();
}

void ExportConfigViewModel::showExportFailedAlert(const QString& message)
{
    Alert::tell(Alert::Style::Critical, tr("Export Failed"), message, tr("OK"));
}

void ExportConfigViewModel::setSelectedApps(const QSet<QString>& selection)
{
    // Emits even for an equal selection; a caller that wants silence compares first, as
    // applyLoadedApps() does.
    m_selectedApps = selection;
    Q_EMIT selectedAppsChanged();
}

void ExportConfigViewModel::setIsLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}
