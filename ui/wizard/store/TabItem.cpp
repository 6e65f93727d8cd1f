/*
 * Gives each item a fresh id and signals an address change only when the text differs.
 */
#include "TabItem.h"

using namespace Qt::StringLiterals;

TabItem::TabItem(QString url, QObject* parent)
    : QObject(parent), m_id(QUuid::createUuid()), m_url(url.isNull() ? u""_s : std::move(url))
{}

void TabItem::setUrl(const QString& url)
{
    if (m_url == url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
}
