/*
 * Loads the apps through VKRecentAppsManager, turns the items into TessavineApp values and then
 * has the filters applied. The constructor creates the manager, loads once and only then starts to
 * observe; afterwards three notifications lead to the same full reload. The setters store a value
 * before they emit, so a slot reads the new state.
 */
#include "HomescreenStore.h"

#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

using namespace Qt::StringLiterals;

namespace {

// Posted by the wizard after a creation or an in-place update.
const QString AppCreationCompletedNotification = u"AppCreationCompleted"_s;

} // namespace

QString HomescreenStore::rawValue(AppFilter filter)
{
    switch (filter) {
    case AppFilter::standard:
        return u"Standard"_s;
    case AppFilter::tabbed:
        return u"Tabbed"_s;
    case AppFilter::all:
        // Leaves the switch for the shared return, which also answers for a value outside the
        // enumeration.
        break;
    }
    return u"All"_s;
}

QString HomescreenStore::rawValue(AppSortOrder order)
{
    return order == AppSortOrder::date ? u"Date"_s : u"Name"_s;
}

QString HomescreenStore::rawValue(SortDirection direction)
{
    return direction == SortDirection::descending ? u"Descending"_s : u"Ascending"_s;
}

HomescreenStore::HomescreenStore(QObject* parent) : QObject(parent)
{
    // Must come first, because loadApps() uses the manager. The signals of this first load go out
    // before a caller can connect, so an owner has to read the initial state itself.
    setupRecentAppsManager();
    // The first load runs before the observers exist.
    loadApps();
    setupNotificationObservers();
}

HomescreenStore::~HomescreenStore() = default;

void HomescreenStore::setupRecentAppsManager()
{
    m_recentAppsManager = new VKRecentAppsManager(this);
    Log::print(u"Successfully created VKRecentAppsManager instance"_s);
}

void HomescreenStore::setupNotificationObservers()
{
    // Bound to the store: its registrations end with it, so a late notification touches
    // nothing that is gone.
    for (const QString& name : {VKRecentAppsManager::ItemsDidLoadNotification,
                                VKAppTracker::UpdateNotification, AppCreationCompletedNotification})
        NotificationCenter::defaultCenter().addObserver(
            name, this, [this](const Notification&) { loadApps(); }, NotificationCenter::Delivery::Main);
}

void HomescreenStore::loadApps()
{
    setIsLoading(true);
    const QList<VKAppItemPtr> items = m_recentAppsManager->loadAppItems();
    // Emptied before makeApp() and applyFilters() run, so neither meets dates kept from the
    // previous load.
    m_modificationDates.reset();
    QList<TessavineApp> apps;
    apps.reserve(items.size());
    for (const VKAppItemPtr& item : items)
        apps.append(makeApp(item));
    // appsChanged goes out while isLoading is still true and before applyFilters() has run for the
    // new list.
    setApps(apps);
    setIsLoading(false);
    applyFilters();
}

// Emits without comparing, so a reload that yields the same apps notifies as well.
void HomescreenStore::setApps(const QList<TessavineApp>& apps)
{
    m_apps = apps;
    Q_EMIT appsChanged();
}

void HomescreenStore::setFilteredApps(const QList<TessavineApp>& apps)
{
    m_filteredApps = apps;
    Q_EMIT filteredAppsChanged();
}

void HomescreenStore::setIsLoading(bool loading)
{
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}
