#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>

/// One start page of a tabbed app. Shared by reference between a creation store's tab list
/// and the tab sheets, which edit the address in place; items have identity, no equality.
class TabItem final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)

public:
    explicit TabItem(QString url = QString(), QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TabItem)

    /// New for each item and fixed for its life.
    QUuid id() const { return m_id; }
    QString url() const { return m_url; }
    void setUrl(const QString& url);

Q_SIGNALS:
    void urlChanged();

private:
    const QUuid m_id;
    QString m_url;
};

using TabItemPtr = std::shared_ptr<TabItem>;
/// A tab list; it changes only when items are added, removed or moved.
using TabItemList = QList<TabItemPtr>;
