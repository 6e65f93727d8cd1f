/*
 * Keeps an ordered list of app records and answers each edit with a BulkRowsChange, so that a
 * table can repeat the edit on its row views. The list is changed first, and the report describes
 * the result. The caller has to apply each report, in order, or rows and records no longer match
 * by index.
 */
#include "BulkAppsModel.h"

#include <algorithm>

namespace {

constexpr qsizetype MinimumAddressLength = 6;

} // namespace

VKBulkAppPtr BulkAppsModel::emptyRecord()
{
    return std::make_shared<VKBulkApp>();
}

BulkRowsChange BulkAppsModel::reset()
{
    m_bulkAppsList.clear();
    m_bulkAppsList.append(emptyRecord());
    BulkRowsChange change;
    change.rebuiltRows = true;
    change.scrollToEnd = true;
    change.removeAllEnabled = canRemoveAll();
    return change;
}

BulkRowsChange BulkAppsModel::addApp()
{
    m_bulkAppsList.append(emptyRecord());
    BulkRowsChange change;
    change.addedRow = true;
    change.scrollToEnd = true;
    change.removeAllEnabled = canRemoveAll();
    return change;
}

BulkRowsChange BulkAppsModel::removeApp(qsizetype index)
{
    BulkRowsChange change;
    if (index >= 0 && index < m_bulkAppsList.size()) {
        m_bulkAppsList.removeAt(index);
        change.removedRows = {index};
    }
    change.removeAllEnabled = canRemoveAll();
    return change;
}

BulkRowsChange BulkAppsModel::removeSelectedApps(const QList<qsizetype>& indexes)
{
    QList<qsizetype> rows;
    for (qsizetype index : indexes)
        if (index >= 0 && index < m_bulkAppsList.size())
            rows.append(index);
    // From the highest index down, so that each removal leaves the lower indexes in place.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // std::unique drops only neighbouring repeats, so it needs the sorted order. With five
    // records, the indexes {1, 3, 1, 9} become {3, 1}.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (qsizetype row : rows)
        m_bulkAppsList.removeAt(row);
    BulkRowsChange change;
    change.removedRows = rows;
    change.removeAllEnabled = canRemoveAll();
    return change;
}

BulkRowsChange BulkAppsModel::removeAllApps()
{
    BulkRowsChange change;
    // removeAllEnabled stays unset here, which tells the table to leave the button alone.
    if (m_bulkAppsList.isEmpty())
        return change;
    // With four records this reports rows 3, 2 and 1; with one record it reports none.
    for (qsizetype row = m_bulkAppsList.size() - 1; row >= 1; --row)
        change.removedRows.append(row);
    m_bulkAppsList.resize(1);
    change.removeAllEnabled = false;
    return change;
}

bool BulkAppsModel::urlsAreValid() const
{
    // An address of five characters fails and one of six passes.
    return std::none_of(m_bulkAppsList.cbegin(), m_bulkAppsList.cend(),
                        [](const VKBulkAppPtr& app) { return app->appURL().size() < MinimumAddressLength; });
}

bool BulkAppsModel::appNamesAreValid() const
{
    return std::none_of(m_bulkAppsList.cbegin(), m_bulkAppsList.cend(), [](const VKBulkAppPtr& app) {
        const QString name = app->appName();
        return name.isEmpty() || name.contains(u'/');
    });
}

qreal BulkAppsModel::topInset(qreal tableHeight, qreal rowHeight, qsizetype rowCount)
{
    const qreal available = tableHeight - TableMargin;
    // A table of 216 and a row of 40 leave 200 available and give an inset of 80. A table of 50
    // gives -3, which is raised to 0 below.
    const qreal top = rowCount == 1 ? (available - rowHeight) * 0.5 : 0;
    return std::max<qreal>(0, top);
}
