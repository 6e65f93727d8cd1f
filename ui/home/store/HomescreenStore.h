#pragma once

#include "ui/model/TessavineApp.h"

#include "engine/VKAppItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>
#include <optional>

class VKRecentAppsManager;

// A published property: its signal is emitted on every assignment, also of an equal value,
// because records compare by identifier only and an unchanged-value test would hide a rename.
#define HOMESCREEN_STORE_PROPERTY(Type, name, setter)                                                        \
    Type name() const                                                                                        \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void setter(const Type& value)                                                                           \
    {                                                                                                        \
        m_##name = value;                                                                                    \
        Q_EMIT name##Changed();                                                                              \
    }

/// The store behind the home window: the list of generated apps as TessavineApp records, the
/// library's search, type filter and sort, the list the library shows, the flags with which
/// the home view presents its sheets, and the actions on one app. No widgets.
///
/// The list is reloaded whenever the system announces a change to the set of generated
/// apps ("AppItemsDidLoad", "AppUpdateNotification", "AppCreationCompleted"). Main thread only.
class HomescreenStore final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<TessavineApp> apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(QList<TessavineApp> filteredApps READ filteredApps NOTIFY filteredAppsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(
        AppFilter selectedFilter READ selectedFilter WRITE setSelectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(AppSortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(
        SortDirection sortDirection READ sortDirection WRITE setSortDirection NOTIFY sortDirectionChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool showingAppCreation READ showingAppCreation WRITE setShowingAppCreation NOTIFY
                   showingAppCreationChanged)
    Q_PROPERTY(bool showingAppEdit READ showingAppEdit WRITE setShowingAppEdit NOTIFY showingAppEditChanged)
    Q_PROPERTY(bool showingDockPinningTutorial READ showingDockPinningTutorial WRITE
                   setShowingDockPinningTutorial NOTIFY showingDockPinningTutorialChanged)

public:
    /// The library's type filter.
    enum class AppFilter
    {
        all,
        standard,
        tabbed,
    };
    Q_ENUM(AppFilter)
    /// The library's sort key.
    enum class AppSortOrder
    {
        name,
        date,
    };
    Q_ENUM(AppSortOrder)
    enum class SortDirection
    {
        ascending,
        descending,
    };
    Q_ENUM(SortDirection)

    /// "All", "Standard", "Tabbed"; "Name", "Date"; "Ascending", "Descending": the library's
    /// menu titles.
    static QString rawValue(AppFilter filter);
    static QString rawValue(AppSortOrder order);
    static QString rawValue(SortDirection direction);
    /// Every case in its order.
    template <typename Enum> static QList<Enum> allCases();
    /// The case of an exact raw value; nothing for any other text.
    template <typename Enum> static std::optional<Enum> fromRawValue(const QString& rawValue);

    /// How long after an import the list is loaded again.
    static constexpr std::chrono::milliseconds ImportReloadDelay{1000};

    /// Creates the list manager, loads the list and then starts observing the notifications.
    explicit HomescreenStore(QObject* parent = nullptr);
    ~HomescreenStore() override;
    Q_DISABLE_COPY_MOVE(HomescreenStore)

    /// Every generated app of the last load, in the order the registry lists them.
    QList<TessavineApp> apps() const { return m_apps; }
    /// The apps the library shows: searched, filtered and sorted by applyFilters().
    QList<TessavineApp> filteredApps() const { return m_filteredApps; }
    HOMESCREEN_STORE_PROPERTY(QString, searchText, setSearchText)
    HOMESCREEN_STORE_PROPERTY(AppFilter, selectedFilter, setSelectedFilter)
    HOMESCREEN_STORE_PROPERTY(AppSortOrder, sortOrder, setSortOrder)
    HOMESCREEN_STORE_PROPERTY(SortDirection, sortDirection, setSortDirection)
    /// True only inside loadApps(), which runs within one turn of the event loop.
    bool isLoading() const { return m_isLoading; }
    HOMESCREEN_STORE_PROPERTY(bool, showingAppCreation, setShowingAppCreation)
    HOMESCREEN_STORE_PROPERTY(bool, showingAppEdit, setShowingAppEdit)
    /// The app the wizard edits (a duplicate has no bundle path yet).
    HOMESCREEN_STORE_PROPERTY(std::optional<TessavineApp>, editingApp, setEditingApp)
    HOMESCREEN_STORE_PROPERTY(bool, showingDockPinningTutorial, setShowingDockPinningTutorial)

    /// The list manager this store made (the engine's class is linked in, so there always is one).
    VKRecentAppsManager* recentAppsManager() const { return m_recentAppsManager; }

    /// Loads the list from the manager, makes one record per item and filters anew.
    void loadApps();
    /// Rebuilds filteredApps from apps by searchText, selectedFilter, sortOrder and
    /// sortDirection. Changing those inputs alone does not do it. The bundles' dates are read
    /// at the first sort by date after a load and kept until the next load.
    void applyFilters();

    /// The record of one item of the manager's list; a null item gives the default record.
    /// The three flags come from the app's per-app configuration (Boolean or number entries).
    static TessavineApp makeApp(const VKAppItemPtr& item);
    /// When the file system last changed the item itself (a link is not followed); nothing
    /// when it cannot be examined.
    static std::optional<QDateTime> modificationDate(const QString& path);
    /// The folder of the registry and of the per-app configurations.
    static QString appSupportDirectory();

    // Actions on the apps.

    /// Reports the usage event and raises showingAppCreation.
    void createNewApp();
    /// Runs the engine's import (a modal open panel) and loads the list 1.0 s later.
    void importConfiguration();
    /// Starts the app's bundle; nothing for an app without a path. When the app's browser is
    /// not installed, an alert names it and nothing starts.
    void launchApp(const TessavineApp& app);
    /// Asks, then removes the app from the list, its bundle from disk and its registry
    /// record; a failure brings the list back and is shown.
    void deleteApp(const TessavineApp& app);
    /// Hands a copy with a new identifier, a free name and no path to the wizard.
    void duplicateApp(const TessavineApp& app);
    /// The name, or the name followed by " 2", " 3", … when an app of the list has it.
    QString uniqueAppName(const QString& name) const;
    /// Hands the app's configuration to the engine's export (a modal save panel).
    void exportConfiguration(const TessavineApp& app);

Q_SIGNALS:
    void appsChanged();
    void filteredAppsChanged();
    void searchTextChanged();
    void selectedFilterChanged();
    void sortOrderChanged();
    void sortDirectionChanged();
    void isLoadingChanged();
    void showingAppCreationChanged();
    void showingAppEditChanged();
    void editingAppChanged();
    void showingDockPinningTutorialChanged();

private:
    void setupRecentAppsManager();
    void setupNotificationObservers();
    void setApps(const QList<TessavineApp>& apps);
    void setFilteredApps(const QList<TessavineApp>& apps);
    void setIsLoading(bool loading);
    // Tells the user why an app was not deleted.
    static void showDeletionFailure(const QString& reason);
    static TessavineApp defaultRecord();
    static TessavineApp recordOfItem(const VKAppItem& item);
    /// The bundles' modification dates by path (ms since the epoch), read once per load.
    const QHash<QString, qint64>& modificationDates();

    QList<TessavineApp> m_apps;
    QList<TessavineApp> m_filteredApps;
    std::optional<QHash<QString, qint64>> m_modificationDates;
    QString m_searchText;
    AppFilter m_selectedFilter = AppFilter::all;
    AppSortOrder m_sortOrder = AppSortOrder::name;
    SortDirection m_sortDirection = SortDirection::ascending;
    bool m_isLoading = false;
    bool m_showingAppCreation = false;
    bool m_showingAppEdit = false;
    std::optional<TessavineApp> m_editingApp;
    bool m_showingDockPinningTutorial = false;
    VKRecentAppsManager* m_recentAppsManager = nullptr; // a child of the store
};

template <typename Enum> QList<Enum> HomescreenStore::allCases()
{
    if constexpr (std::is_same_v<Enum, AppFilter>)
        return {AppFilter::all, AppFilter::standard, AppFilter::tabbed};
    else if constexpr (std::is_same_v<Enum, AppSortOrder>)
        return {AppSortOrder::name, AppSortOrder::date};
    else
        return {SortDirection::ascending, SortDirection::descending};
}

template <typename Enum> std::optional<Enum> HomescreenStore::fromRawValue(const QString& rawValue)
{
    for (Enum value : allCases<Enum>())
        if (HomescreenStore::rawValue(value) == rawValue)
            return value;
    return std::nullopt;
}
