#include "VKAppListDataSource.h"

#include "VKCheckBoxButton.h"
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
    cell->setTitle(TypedValue::string(m_apps.value(appID).toMap(), u"appName"_s));
    cell->setKey(appID);
    cell->checkbox()->setState(stateForKey(appID));
    cell->setDelegate(this);
    return cell;
}

void VKAppListDataSource::checkBox(const QString& key, int stateChanged)
{
    m_currentApps.insert(key, stateChanged);
    VKExtensionProtocol* protocol = extensionDelegate(m_delegate);
    if (stateChanged != 0) {
        ++m_checkCount;
        if (m_checkCount == m_keys.size() && protocol)
            protocol->needSelect(true);
        return;
    }
    const qint64 before = m_checkCount--;
    if (before == 1 && protocol)
        protocol->needSelect(false);
}

void VKAppListDataSource::setApps(const QVariantMap& apps)
{
    m_apps = apps;
    m_keys = apps.keys();
}

void VKAppListDataSource::setAppss(const QVariantMap& apps)
{
    setApps(apps);
    m_checkCount = 0;
}
