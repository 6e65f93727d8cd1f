#pragma once

#include "VKAppItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantMap>

/// The list of generated apps: one VKAppItem per registered bundle that exists, read back
/// from the bundle and its launcher text. Rebuilt on every "AppUpdateNotification" and
/// announced with "AppItemsDidLoad".
///
/// As a list model it feeds a small table of recent apps: at most eight rows, the name as
/// display text and the icon as decoration.
class VKRecentAppsManager final : public QAbstractListModel
{
    Q_OBJECT

public:
    static const QString ItemsDidLoadNotification; ///< "AppItemsDidLoad"
    /// The table never shows more rows than this.
    static constexpr int MaxRows = 8;

    /// Observes "AppUpdateNotification" (handled on the main thread, whichever thread posts
    /// it) and queues a first load; the list starts empty.
    explicit VKRecentAppsManager(QObject* parent = nullptr);
    ~VKRecentAppsManager() override;
    Q_DISABLE_COPY_MOVE(VKRecentAppsManager)

    /// The current list. Main thread only.
    QList<VKAppItemPtr> appItems() const { return m_appItems; }
    /// Queues on the main thread: the list becomes loadAppItems().
    void loadRecentApps();
    /// As loadRecentApps(), then posts "AppItemsDidLoad".
    void loadRecentAppsAsync();
    /// Builds the full list now, in registry order, one item per existing bundle path.
    /// Callable on any thread; leaves appItems() unchanged.
    QList<VKAppItemPtr> loadAppItems() const;
    /// Queues on the main thread: the list without that item (compared by identity), then
    /// posts "AppItemsDidLoad".
    void removeAppItem(const VKAppItemPtr& item);

    /// The item of one registry record, or null when its bundle has no executable.
    static VKAppItemPtr appItemForRecord(const QString& appID, const QString& bundlePath);
    /// What a bundle says of itself: "appName" (its executable's name), "browserType"
    /// (token), "isTabbed" ("Yes"/"No") and "appURLs" (list of text); a key is absent when
    /// nothing was found for it.
    static QVariantMap getAppData(const QString& bundlePath);

    /// Starts the app of a row and returns false: rows are never selected.
    bool shouldSelectRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void replaceItems(QList<VKAppItemPtr> items);

    QList<VKAppItemPtr> m_appItems;
};
