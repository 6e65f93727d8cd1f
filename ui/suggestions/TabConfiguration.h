#pragma once

#include <QList>
#include <QString>
#include <QUuid>

/// One tab of a multi-tab template. Every entry draws a new UUID, so two entries made from
/// the same name and address are different.
class TabConfiguration final
{
public:
    TabConfiguration(const QString& name, const QString& url);

    const QUuid& id() const { return m_id; }
    const QString& name() const { return m_name; }
    const QString& url() const { return m_url; }

    friend bool operator==(const TabConfiguration&, const TabConfiguration&) = default;

private:
    QUuid m_id;
    QString m_name;
    QString m_url;
};

size_t qHash(const TabConfiguration& tab, size_t seed = 0);
