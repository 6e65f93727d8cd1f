/*
 * Turns the registry of generated apps into a list model. A reload walks the registry records,
 * drops those without an existing bundle, and builds an item from the bundle's executable name and
 * launcher text. The new list replaces m_appItems inside a model reset. Reloads and removals go
 * through Dispatch::main, and each queued block holds a weak pointer because the manager may be
 * gone when it runs.
 */
#include "VKRecentAppsManager.h"

#include "AppListRepair.h"
#include "BrowserKind.h"
#include "LauncherReader.h"
#include "VKAppTracker.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Workspace.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>

using namespace Qt::StringLiterals;

const QString VKRecentAppsManager::ItemsDidLoadNotification = u"AppItemsDidLoad"_s;

namespace {

const QString AppNameKey = u"appName"_s;
const QString BrowserTypeKey = u"browserType"_s;
const QString IsTabbedKey = u"isTabbed"_s;
const QString AppURLsKey = u"appURLs"_s;

// Empty parts stay: two blanks in a row give an empty entry, and an empty value gives a list with
// one empty string, not an empty list.
QStringList splitAtBlanks(const QString& value)
{
    return value.split(QLatin1Char(' '));
}

/// The per-line rules for the kind and the addresses.
void readKindAndAddresses(const QString& text, QVariantMap& data)
{
    // A "Tabs=" line does not tell the kind itself, so the whole text decides: an "--app=" switch
    // means an app window, unless the launcher adds it through NEWLAUNCHSTR, which counts as
    // tabbed.
    const bool appModeText =
        text.contains(QLatin1String("--app=")) && !text.contains(QLatin1String("NEWLAUNCHSTR+=\" --app="));
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        // The builder writes the kind and address lines at the start of a line; the same
        // letters in an address or a name elsewhere are not one of them.
        if (line.startsWith(u"NEEDTAB=")) {
            // A value that begins with neither 0 nor 1, such as one in quotes, leaves the kind to
            // the older rules below.
            const QString value = line.toString().remove(u"NEEDTAB="_s).trimmed();
            if (value.startsWith(QLatin1Char('0')))
                data.insert(IsTabbedKey, u"No"_s);
            else if (value.startsWith(QLatin1Char('1')))
                data.insert(IsTabbedKey, u"Yes"_s);
        }
        if (line.startsWith(u"TABS=")) {
            QString value = line.mid(5).toString();
            value.remove(QLatin1Char('"'));
            data.insert(AppURLsKey, splitAtBlanks(value));
        }
        // The older rules are skipped once both keys are known. While one is missing they still
        // run and may overwrite the other, so the position of the "NEEDTAB=" and "TABS=" lines
        // matters.
        if (data.contains(IsTabbedKey) && data.contains(AppURLsKey))
            continue;
        // Launchers from before the kind and address lines.
        const bool sandboxLine = line.contains(u"--no-sandbox");
        // An empty list is passed over, so that a later sandbox line can still supply the address.
        if (!sandboxLine && line.startsWith(u"Tabs=") && line != u"Tabs=\"\"") {
            data.insert(IsTabbedKey, appModeText ? u"No"_s : u"Yes"_s);
            QString value = line.mid(5).toString().trimmed();
            value.remove(QLatin1Char('"'));
            data.insert(AppURLsKey, splitAtBlanks(value));
        } else if (sandboxLine && line.contains(u"--app=")) {
            // The last switch on the line counts, and 6 is the length of "--app=". From
            // --app="site" --user-data-dir=x, the cut and the removal of quotes leave site;
            // without " --user-data" the rest of the line is kept.
            QString address = line.mid(line.lastIndexOf(u"--app=") + 6).toString();
            const qsizetype end = address.indexOf(QLatin1String(" --user-data"));
            if (end >= 0)
                address.truncate(end);
            address.remove(QLatin1Char('"'));
            data.insert(AppURLsKey, QStringList{address});
            data.insert(IsTabbedKey, u"No"_s);
        } else if (sandboxLine) {
            data.insert(IsTabbedKey, u"Yes"_s);
        }
    }
}

} // namespace

VKRecentAppsManager::VKRecentAppsManager(QObject* parent) : QAbstractListModel(parent)
{
    // The registry posts on the thread that wrote it (the automatic updater's queue, say),
    // while this list belongs to the main thread, which may be destroying it at that moment:
    // the posting thread touches only a weak reference made here, and the list is reloaded on
    // the main thread, where it is checked and destroyed.
    const QPointer<VKRecentAppsManager> self(this);
    NotificationCenter::defaultCenter().addObserver(
        VKAppTracker::UpdateNotification, this, [self](const Notification&) {
            Dispatch::main([self] {
                if (!self)
                    return;
                self->replaceItems(self->loadAppItems());
                NotificationCenter::defaultCenter().post(ItemsDidLoadNotification);
            });
        });
    loadRecentApps();
}

VKRecentAppsManager::~VKRecentAppsManager()
{
    // Blocks already queued are not withdrawn by this; they find their weak pointer null and do
    // nothing.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void VKRecentAppsManager::replaceItems(QList<VKAppItemPtr> items)
{
    beginResetModel();
    m_appItems = std::move(items);
    endResetModel();
}

void VKRecentAppsManager::loadRecentApps()
{
    QPointer<VKRecentAppsManager> self(this);
    Dispatch::main([self] {
        if (self)
            self->replaceItems(self->loadAppItems());
    });
}

void VKRecentAppsManager::loadRecentAppsAsync()
{
    QPointer<VKRecentAppsManager> self(this);
    Dispatch::main([self] {
        if (!self)
            return;
        self->replaceItems(self->loadAppItems());
        NotificationCenter::defaultCenter().post(ItemsDidLoadNotification);
    });
}

void VKRecentAppsManager::removeAppItem(const VKAppItemPtr& item)
{
    QPointer<VKRecentAppsManager> self(this);
    Dispatch::main([self, item] {
        if (!self)
            return;
        // Works on a copy, because the model's list may change only inside the reset of
        // replaceItems(). The registry is not touched, so a later reload lists the app again while
        // its record and bundle remain.
        QList<VKAppItemPtr> items = self->m_appItems;
        items.removeAll(item);
        self->replaceItems(std::move(items));
        NotificationCenter::defaultCenter().post(ItemsDidLoadNotification);
    });
}

QList<VKAppItemPtr> VKRecentAppsManager::loadAppItems() const
{
    AppListRepair::repair();
    const QVariantMap tracker = VKAppTracker::getTracker();
    QList<VKAppItemPtr> items;
    QSet<QString> seen;
    for (auto it = tracker.cbegin(); it != tracker.cend(); ++it) {
        const QVariant record = it.value();
        if (record.metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariant pathValue = record.toMap().value(u"appPath"_s);
        if (pathValue.metaType().id() != QMetaType::QString)
            continue;
        const QString path = pathValue.toString();
        if (path.isEmpty() || seen.contains(path) || !QFileInfo::exists(path))
            continue;
        // Marked before the item is built: of two records with the same path, the one with the
        // lower appID decides, even when it yields no item.
        seen.insert(path);
        if (VKAppItemPtr item = appItemForRecord(it.key(), path))
            items << item;
    }
    return items;
}

VKAppItemPtr VKRecentAppsManager::appItemForRecord(const QString& appID, const QString& bundlePath)
{
    const QVariantMap data = getAppData(bundlePath);
    if (!data.contains(AppNameKey))
        return {};
    auto item = std::make_shared<VKAppItem>();
    item->setPath(bundlePath);
    item->setAppId(appID);
    item->setName(data.value(AppNameKey).toString());
    // Only "No" makes a standard app; a bundle whose launcher could not be read, or does not tell
    // its kind, is shown as tabbed.
    if (data.value(IsTabbedKey).toString() == QLatin1String("No")) {
        item->setType(u"Standard app"_s);
        item->setTypeIcon(u"app_type_standard_icon"_s);
    } else {
        item->setType(u"Tabbed app"_s);
        item->setTypeIcon(u"app_type_tabbed_icon"_s);
    }
    const QString token = data.value(BrowserTypeKey).toString();
    if (!token.isEmpty())
        item->setBrowserIcon(token == QLatin1String("chrome") ? u"Chrome"_s : token);
    item->setBrowserName(BrowserKinds::forToken(token).displayName);
    item->setUrls(data.value(AppURLsKey).toStringList());
    return item;
}

QVariantMap VKRecentAppsManager::getAppData(const QString& bundlePath)
{
    QVariantMap data;
    const QString executable = LauncherReader::executableName(bundlePath);
    if (executable.isEmpty())
        return data;
    data.insert(AppNameKey, executable);
    const QString text = LauncherReader::launcherText(bundlePath, executable);
    if (text.isNull())
        return data;
    const QString token = LauncherReader::browserToken(text);
    if (!token.isNull())
        data.insert(BrowserTypeKey, token);
    readKindAndAddresses(text, data);
    return data;
}

bool VKRecentAppsManager::shouldSelectRow(int row) const
{
    // The bound is the full list, so a row past MaxRows still starts its app; a row out of range
    // starts nothing.
    if (row >= 0 && row < m_appItems.size())
        Workspace::openApplication(m_appItems.at(row)->path());
    return false;
}

int VKRecentAppsManager::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so an item has no children. Twelve apps give 8 rows and three give 3,
    // while appItems() still returns them all.
    return parent.isValid() ? 0 : int(std::min<qsizetype>(m_appItems.size(), MaxRows));
}

QVariant VKRecentAppsManager::data(const QModelIndex& index, int role) const
{
    // Bounded by rowCount(), which keeps rows past MaxRows empty and at() in range.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const VKAppItemPtr& item = m_appItems.at(index.row());
    if (role == Qt::DisplayRole)
        return item->name();
    if (role == Qt::DecorationRole)
        return item->appIcon().largestRepresentation();
    return {};
}
