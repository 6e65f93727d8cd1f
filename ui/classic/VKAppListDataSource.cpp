/*
 * Feeds a table from a map of app records and keeps the check marks apart from them, in a hash by
 * appID. A row number is turned into an appID through m_keys, and the cell filled for it is handed
 * this object, so that a changed check box comes back through checkBox().
 */
#include "VKAppListDataSource.h"

#include "VKExtentionCell.h"

#include "engine/TypedValue.h"

using namespace Qt::StringLiterals;

VKAppListDataSource::VKAppListDataSource(QObject* parent) : QObject(parent) {}

int VKAppListDataSource::numberOfRowsInTableView(ClassicTableView* /*tableView*/)
{
    return int(m_apps.size());
}

QWidget* VKAppListDataSource::viewForTableColumn(ClassicTableView* tableView, int row)
{
    auto* cell =
        qobject_cast<VKExtentionCell*>(tableView->makeViewWithIdentifier(VKExtentionCell::Identifier));
    if (!cell || row < 0 || row >= m_keys.size())
        return cell;
    const QString appID = m_keys.at(row);
    cell->showRow(TypedValue::string(m_apps.value(appID).toMap(), u"appName"_s), appID, stateForKey(appID),
                  this);
    return cell;
}

void VKAppListDataSource::checkBox(const QString& key, int stateChanged)
{
    m_currentApps.insert(key, stateChanged);
    countCheckedRow(m_checkCount, stateChanged, m_keys.size(), m_delegate);
}

void VKAppListDataSource::setApps(const QVariantMap& apps)
{
    m_apps = apps;
    // QVariantMap gives its keys sorted, so row 0 is the smallest appID whatever the order of
    // insertion.
    m_keys = apps.keys();
}

void VKAppListDataSource::setAppss(const QVariantMap& apps)
{
    setApps(apps);
    m_checkCount = 0;
}
