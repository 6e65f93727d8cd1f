#pragma once

#include "engine/VKBulkApp.h"

#include <QList>

#include <optional>

/// What one change of the bulk creator's records asks of the table that shows them. The
/// table keeps one row view per record, in the records' order.
struct BulkRowsChange
{
    /// Row views to drop, by index, in this order (highest first where several go).
    QList<qsizetype> removedRows;
    /// Every row view is replaced by new ones, one per record.
    bool rebuiltRows = false;
    /// A row view is made for the last record.
    bool addedRow = false;
    /// The remove-all button's new state, from the number of rows after the change; nothing
    /// when the action changed nothing.
    std::optional<bool> removeAllEnabled;
    /// The table scrolls to the end of its rows.
    bool scrollToEnd = false;
};

/// The records of the bulk app creator, one per table row, in row order. The list owns them:
/// a row view holds its record weakly, so a record removed here is gone. Each action
/// changes the list and says what the table must do to follow.
class BulkAppsModel final
{
public:
    /// Space the table keeps free above and below its rows when it centres a single one.
    static constexpr qreal TableMargin = 16;

    BulkAppsModel() = default;
    Q_DISABLE_COPY_MOVE(BulkAppsModel)

    /// Replaces every record by one new empty record.
    BulkRowsChange reset();
    /// Appends one new empty record.
    BulkRowsChange addApp();
    /// Removes the record at that index; an index outside the list removes nothing.
    BulkRowsChange removeApp(qsizetype index);
    /// Removes the records at those indexes (any order, repeats allowed); indexes outside the
    /// list are skipped. The first record can go too, and so can all of them.
    BulkRowsChange removeSelectedApps(const QList<qsizetype>& indexes);
    /// Removes every record but the first; nothing happens without records.
    BulkRowsChange removeAllApps();

    qsizetype appCount() const { return m_bulkAppsList.size(); }
    const QList<VKBulkAppPtr>& bulkAppsList() const { return m_bulkAppsList; }
    /// The records themselves, in row order, for the generator: not a copy.
    QList<VKBulkAppPtr>& appsToCreate() { return m_bulkAppsList; }

    /// False when an address, as typed, is shorter than 6 characters (UTF-16 units); a record
    /// without an address counts as 0. True for an empty list.
    bool urlsAreValid() const;
    /// False at the first name that is missing, empty or holds "/". True for an empty list.
    bool appNamesAreValid() const;

    /// The top inset that centres a single row vertically in a table of that height; 0 for
    /// any other number of rows and never below 0.
    static qreal topInset(qreal tableHeight, qreal rowHeight, qsizetype rowCount);

private:
    static VKBulkAppPtr emptyRecord();
    /// The remove-all button is for lists of more than one row.
    bool canRemoveAll() const { return m_bulkAppsList.size() > 1; }

    QList<VKBulkAppPtr> m_bulkAppsList;
};
