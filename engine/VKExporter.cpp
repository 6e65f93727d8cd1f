/*
 * Gathers app configurations into one dictionary keyed by appID and writes it as an XML property
 * list to a place the user picks. One export takes a list of chosen apps and refreshes each
 * configuration from its bundle; the other walks the whole registry and takes configurations as
 * stored. Both leave out what they cannot read, stop before any panel when nothing remains, and
 * otherwise share save(), which handles the panel, the file extension and the writing. The image
 * helpers turn a bundle's icon into text that fits in the dictionary.
 */
#include "VKExporter.h"

#include "AppConfigFile.h"
#include "TypedValue.h"
#include "VKAppTracker.h"
#include "VKRecentAppsManager.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"
#include "platform/gui/ImageLoader.h"
#include "platform/gui/SavePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSet>

using namespace Qt::StringLiterals;

const QString VKExporter::FileExtension = u"tessavine"_s;
const QString VKExporter::ProposedFileName = u"apps_config.tessavine"_s;

namespace {

constexpr int ExportIconSide = 128;

/// Puts into the stored configuration what the app itself says now.
void refreshFromApp(QVariantMap& config, const QString& appPath)
{
    const VKAppItemPtr item = VKExporter::loadAppItem(appPath);
    const QStringList urls = item ? item->urls() : QStringList();
    // A single address does not count as tabs: one address gives an empty list and goes to AppURL
    // alone, while two addresses both go in the list and the first is also stored as AppURL.
    // Converting to a variant list keeps both branches the same type.
    config.insert(AppConfigFile::TabList, urls.size() >= 2 ? QVariant(urls).toList() : QVariantList());
    // An app that cannot be read back keeps its stored address and name: a record without
    // them could not be imported again.
    if (!urls.isEmpty())
        config.insert(AppConfigFile::AppURL, urls.constFirst());
    if (item)
        config.insert(AppConfigFile::AppName, item->name());
    // The icon is read from the bundle's own file, so it is refreshed even when the app item could
    // not be loaded. If it yields no image the key is removed, so that an outdated stored icon is
    // not exported.
    const QString icon = VKExporter::imageData(ImageLoader::fromFile(VKAppItem::bundleIconPath(appPath)));
    if (icon.isEmpty())
        config.remove(AppConfigFile::AppIcon);
    else
        config.insert(AppConfigFile::AppIcon, icon);
}

/// How an export's message names an app it left out: the name it was handed over with,
/// else its appID.
QString labelOf(const QVariantMap& input)
{
    const QString name = TypedValue::string(input, u"appName"_s);
    return name.isEmpty() ? TypedValue::string(input, u"appID"_s) : name;
}

/// Asks before the export replaces a file the save panel did not ask about; true to replace.
bool replaceConfirmed(const QString& path)
{
    const QFileInfo file(path);
    Alert alert;
    alert.messageText =
        QCoreApplication::translate("VKExporter", "“%1” already exists. Do you want to replace it?")
            .arg(file.fileName());
    alert.informativeText =
        QCoreApplication::translate("VKExporter", "A file with the same name already exists in “%1”. "
                                                  "Replacing it will overwrite its current contents.")
            .arg(file.absoluteDir().dirName());
    // "Replace" has to be added first, because the result is compared with the first button; any
    // other answer counts as a refusal.
    alert.addButtonWithTitle(QCoreApplication::translate("VKExporter", "Replace"));
    alert.addButtonWithTitle(QCoreApplication::translate("VKExporter", "Cancel"));
    return alert.runModal() == Alert::FirstButtonReturn;
}

VKExporter::Outcome save(const QVariantMap& result, VKExporter::Report* report)
{
    SavePanel panel;
    panel.title = QCoreApplication::translate("VKExporter", "Exporting Apps Config");
    panel.message =
        QCoreApplication::translate("VKExporter", "Please select a path where to save exported app config.");
    panel.directory = VKExporter::proposedFolder();
    panel.nameFieldStringValue = VKExporter::ProposedFileName;
    // The panel asks before replacing a file under the name it will really be saved as.
    panel.defaultSuffix = VKExporter::FileExtension;
    panel.canCreateDirectories = true;
    const std::optional<QString> chosen = panel.runModal();
    if (!chosen)
        return VKExporter::Outcome::Cancelled;
    // From here on the path may differ from what the panel returned: "backup.2024.12.24" ends up
    // as "backup.2024.12.24.tessavine".
    QString path = *chosen;
    // The import's open panel takes the extension in any case, so "Backup.TESSAVINE" has it.
    const QString suffix = QLatin1Char('.') + VKExporter::FileExtension;
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) {
        // The panel adds its default suffix only to a name without a dot, and asked only
        // about the name as typed: "backup.2024.12.24" gets the extension here, and the
        // question about the file it would replace is asked here. Cancel writes nothing.
        path += suffix;
        if (QFileInfo::exists(path) && !replaceConfirmed(path))
            return VKExporter::Outcome::Cancelled;
    }
    Error error;
    if (!Plist::writeXml(path, result, &error)) {
        Log::nslog(u"Export: could not write %1: %2"_s.arg(path, error.localizedDescription));
        return VKExporter::Outcome::Failed;
    }
    // Filled in only after a successful write, so a cancelled or failed export leaves the count at
    // the 0 its caller reset it to.
    if (report)
        report->written = int(result.size());
    return VKExporter::Outcome::Written;
}

} // namespace

VKExporter::Outcome VKExporter::exportConfig(const QVariantList& apps, Report* report)
{
    // Gives the loop a report to fill when the caller passed none, so no null checks are needed
    // below. Resetting it drops anything left from an earlier export.
    Report local;
    Report& outcome = report ? *report : local;
    outcome = {};
    QVariantMap result;
    for (const QVariant& entry : apps) {
        const QVariantMap input = entry.toMap();
        const QString file = TypedValue::string(input, u"file"_s);
        // Stays false when the file name is empty or the file does not exist, because the read is
        // then not attempted; both cases end in the skipped branch, just like a failed read.
        bool ok = false;
        QVariantMap config = file.isEmpty() || !QFileInfo::exists(file)
                                 ? QVariantMap()
                                 : Plist::readDictionary(file, &ok, AppConfigFile::MaxBytes);
        if (!ok) {
            Log::nslog(u"Export: left out %1, whose configuration cannot be read"_s.arg(labelOf(input)));
            outcome.skipped << labelOf(input);
            continue;
        }
        const QString appPath = TypedValue::string(input, u"appPath"_s);
        if (!appPath.isEmpty())
            refreshFromApp(config, appPath);
        // The appID is the key, so two entries with the same appID leave one record, the later
        // one, and the written count includes it once.
        result.insert(TypedValue::string(input, u"appID"_s), config);
    }
    // A file that holds no app would only look like an export.
    if (result.isEmpty())
        return Outcome::NothingToWrite;
    return save(result, &outcome);
}

QVariantMap VKExporter::exportEntry(const QString& appName, const QString& appID, const QString& appPath)
{
    return {{u"appName"_s, appName},
            {u"appID"_s, appID},
            {u"appPath"_s, appPath},
            {u"file"_s, AppConfigFile::configPath(appID)}};
}

QString VKExporter::skippedText(const QStringList& skipped)
{
    if (skipped.isEmpty())
        return {};
    return QCoreApplication::translate("VKExporter",
                                       "Not exported, because the configuration could not be read: %1")
        .arg(skipped.join(u", "_s));
}

QString VKExporter::nothingWrittenText(const QStringList& skipped)
{
    // In the export of chosen apps each entry ends up either in the result or in the skipped list,
    // so when both are empty, no entries were handed over.
    if (skipped.isEmpty())
        return QCoreApplication::translate("VKExporter", "No app was chosen for export.");
    return QCoreApplication::translate("VKExporter", "No app configuration could be read: %1")
        .arg(skipped.join(u", "_s));
}

QString VKExporter::proposedFolder()
{
    const QString documents = Paths::documents();
    // isDir() also rejects a plain file at that path, not just a missing folder.
    return QFileInfo(documents).isDir() ? documents : Paths::home();
}

// Considers one record per bundle path. The map iterates in key order, so of several appIDs
// registered for the same path the lowest one is used.
VKExporter::Outcome VKExporter::exportConfig(Report* report)
{
    if (report)
        *report = {};
    QVariantMap result;
    QSet<QString> seen;
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QString path = it.value().toMap().value(u"appPath"_s).toString();
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        // Records whose bundle is gone or whose appID is not valid are passed over silently; only
        // an unreadable configuration puts an app in the skipped list.
        if (!QFileInfo::exists(path) || !VKAppTracker::isValidAppID(it.key()))
            continue;
        bool ok = false;
        const QVariantMap config = AppConfigFile::read(it.key(), &ok);
        if (ok)
            result.insert(it.key(), config);
        else if (report)
            report->skipped << QFileInfo(path).fileName();
    }
    if (result.isEmpty())
        return Outcome::NothingToWrite;
    return save(result, report);
}

VKAppItemPtr VKExporter::loadAppItem(const QString& bundlePath)
{
    if (bundlePath.isEmpty() || !QFileInfo::exists(bundlePath))
        return {};
    // A path can have several registry records, so they are tried in turn until one gives an item.
    for (const QString& appID : VKAppTracker::appIDsForPath(bundlePath)) {
        if (VKAppItemPtr item = VKRecentAppsManager::appItemForRecord(appID, bundlePath))
            return item;
    }
    return {};
}

QString VKExporter::imageData(const Image& image)
{
    // An image without a bitmap comes back null from imageResize() and becomes empty text here,
    // which refreshFromApp() takes as the sign to drop the icon.
    const Image resized = imageResize(image, QSize(ExportIconSide, ExportIconSide));
    if (resized.isNull())
        return {};
    return QString::fromLatin1(resized.tiffRepresentation().toBase64());
}

Image VKExporter::imageResize(const Image& image, const QSize& newSize)
{
    const QImage source = image.largestRepresentation();
    // QSize::isEmpty() is true as soon as one side is zero or less, so 0 × 128 is refused as well.
    if (source.isNull() || newSize.isEmpty()) {
        Log::nslog(u"Invalid Image"_s);
        return {};
    }
    QImage target(newSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before drawing.
    target.fill(Qt::transparent);
    QPainter painter(&target);
    // Source mode replaces the target's pixels instead of blending with them, which carries the
    // picture's transparency over as it is.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to fill the whole target without keeping its proportions: a 256 ×
    // 128 source becomes a 128 × 128 square when that size is asked for.
    painter.drawImage(QRect(QPoint(0, 0), newSize), source);
    // Ends the drawing before the target is passed on; otherwise the painter would stay active on
    // it until the function returns.
    painter.end();
    return Image(target);
}
