#pragma once

#include "ClassicTableView.h"
#include "VKExtensionProtocol.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

/// The rows of the extension chooser: the listed extensions of the source profile with the
/// check-box state remembered for that profile. The remembered choice of every profile
/// ("usersExtension") is read once, when the data source is made, and written only by
/// writeUsersExtentions().
class VKExtentionsDataSource final : public QObject, public ClassicTableDataSource, public VKExtensionProtocol
{
    Q_OBJECT

public:
    static const QString UsersExtensionKey; ///< "usersExtension"
    /// The profile whose choice a missing profile key stands for.
    static const QString DefaultUser; ///< "Default"

    explicit VKExtentionsDataSource(QObject* parent = nullptr);

    int numberOfRowsInTableView(ClassicTableView* tableView) override;
    /// A VKExtentionCell showing the entry's manifest name, keyed by the extension
    /// identifier, with the remembered state (off when none).
    QWidget* viewForTableColumn(ClassicTableView* tableView, int row) override;

    /// Remembers the row's state for the current profile; tells the delegate when every
    /// row is checked, or when the last checked one is unchecked.
    void checkBox(const QString& key, int stateChanged) override;

    /// Extension identifier to the browser's settings entry; the rows are its keys in order.
    QVariantMap extentions() const { return m_extentions; }
    void setExtentions(const QVariantMap& extentions);
    QStringList keys() const { return m_keys; }
    qint64 checkCount() const { return m_checkCount; }

    /// The profile whose remembered states the rows show; empty means "Default".
    QString user() const { return m_user; }
    void setUser(const QString& profileKey);
    /// The remembered state of the extension for the current profile; 0 when none.
    int stateForKey(const QString& key) const;
    /// Sets every row's state for the current profile, made or not ("Select all").
    void setAllStates(int state);

    /// Stores the remembered choice of every profile under "usersExtension".
    void writeUsersExtentions() const;

    /// What a row shows for the entry: its manifest's name, else the identifier.
    static QString titleFor(const QString& identifier, const QVariant& entry);

    /// Must adopt VKExtensionProtocol to hear anything; not owned.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

private:
    using States = QMap<QString, int>;

    QStringList m_keys;
    qint64 m_checkCount = 0;
    /// Profile key to that profile's remembered states; the current one is m_user's.
    QMap<QString, States> m_usersExtension;
    QVariantMap m_extentions;
    QString m_user = DefaultUser;
    QPointer<QObject> m_delegate;
};
