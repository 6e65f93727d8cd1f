#pragma once

#include "ClassicTableView.h"
#include "VKExtensionProtocol.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

/// The rows of the classic export list: one per app, each with a check box whose state is
/// remembered by appID while the list lives, so a row made again shows its mark again.
class VKAppListDataSource final : public QObject, public ClassicTableDataSource, public VKExtensionProtocol
{
    Q_OBJECT

public:
    explicit VKAppListDataSource(QObject* parent = nullptr);

    int numberOfRowsInTableView(ClassicTableView* tableView) override;
    /// A VKExtentionCell showing the record's "appName", keyed by the appID, with the
    /// remembered state (off when none).
    QWidget* viewForTableColumn(ClassicTableView* tableView, int row) override;

    /// Remembers the row's state; tells the delegate when every row is checked, or when the
    /// last checked one is unchecked.
    void checkBox(const QString& key, int stateChanged) override;

    /// appID to row record {"appName", "file", "appID", "appPath"}.
    QVariantMap apps() const { return m_apps; }
    /// Sets the rows; their order is the order of the appIDs.
    void setApps(const QVariantMap& apps);
    /// Sets the rows as setApps does and starts the count of checked rows again.
    void setAppss(const QVariantMap& apps);
    /// The appIDs in row order.
    QStringList keys() const { return m_keys; }
    qint64 checkCount() const { return m_checkCount; }
    /// The remembered state of the row of that appID; 0 when none.
    int stateForKey(const QString& key) const { return m_currentApps.value(key, 0); }

    /// Must adopt VKExtensionProtocol to hear anything; not owned.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

private:
    QStringList m_keys;
    qint64 m_checkCount = 0;
    QHash<QString, int> m_currentApps;
    QVariantMap m_apps;
    QPointer<QObject> m_delegate;
};
