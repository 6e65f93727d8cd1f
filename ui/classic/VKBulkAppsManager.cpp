#include "VKBulkAppsManager.h"

#include "ui/classic/BulkTableView.h"
#include "ui/classic/VKBulkCell.h"

#include <QAbstractButton>
#include <QEvent>

VKBulkAppsManager::VKBulkAppsManager(QObject* parent) : QObject(parent) {}

VKBulkAppsManager::~VKBulkAppsManager()
{
    // Cells that no row shows (no table) have no parent to take them.
    for (VKBulkCell* cell : std::as_const(m_cellArray))
        if (!cell->parent())
            delete cell;
}

void VKBulkAppsManager::awakeFromNib()
{
    m_model.appsToCreate().clear();
    m_cellArray.clear();
    if (!m_tableView)
        return;
    m_tableView->setTableStyle(BulkTableView::TableStyle::Plain);
    // The window lays the table out after the first row exists: centre it again at each size.
    m_tableView->installEventFilter(this);
    m_tableView->setRowHeight(VKBulkCell::RowHeight);
    m_tableView->setDataSource({[this] { return numberOfRowsInTableView(); },
                                [this](qsizetype row) {
                                    return viewForRow(row);
                                }});
}

VKBulkCell* VKBulkAppsManager::makeRow(qsizetype index)
{
    // Made without a parent: the table's row takes it, and joining the window only then
    // spares a walk of the window's whole focus chain (every field of every row) per row.
    auto* cell = new VKBulkCell;
    cell->setController(m_controller);
    cell->setManager(this);
    cell->setBulkApp(m_model.bulkAppsList().at(index));
    cell->setRow(int(index));
    cell->setup();
    m_cellArray.append(cell);
    // A cell goes with the table when the window goes first.
    connect(cell, &QObject::destroyed, this, [this, cell] { m_cellArray.removeOne(cell); });
    return cell;
}

void VKBulkAppsManager::dropCell(qsizetype index)
{
    if (index < 0 || index >= m_cellArray.size())
        return;
    VKBulkCell* cell = m_cellArray.takeAt(index);
    cell->hide();
    // The cell's own remove button may be what is running now.
    cell->deleteLater();
}

void VKBulkAppsManager::apply(const BulkRowsChange& change)
{
    if (change.rebuiltRows) {
        while (!m_cellArray.isEmpty())
            dropCell(m_cellArray.size() - 1);
        for (qsizetype i = 0; i < m_model.appCount(); ++i)
            makeRow(i);
    }
    for (qsizetype row : change.removedRows)
        dropCell(row);
    if (change.addedRow)
        makeRow(m_model.appCount() - 1);
    for (qsizetype i = 0; i < m_cellArray.size(); ++i)
        m_cellArray.at(i)->setRow(int(i));
    if (m_tableView) {
        m_tableView->reloadData();
        if (change.scrollToEnd)
            m_tableView->scrollToEndOfDocument();
    }
    if (change.removeAllEnabled && m_removeAllButton)
        m_removeAllButton->setEnabled(*change.removeAllEnabled);
    updateTopInsets();
}

void VKBulkAppsManager::reset()
{
    apply(m_model.reset());
}

void VKBulkAppsManager::addAppAction()
{
    apply(m_model.addApp());
}

void VKBulkAppsManager::removeAppAction(QObject* sender)
{
    if (!sender)
        return;
    bool ok = false;
    const qsizetype index = sender->property("tag").toLongLong(&ok);
    if (ok)
        apply(m_model.removeApp(index));
}

void VKBulkAppsManager::removeSelectedAppsAction()
{
    if (m_tableView)
        apply(m_model.removeSelectedApps(m_tableView->selectedRowIndexes()));
}

void VKBulkAppsManager::removeAllAppsAction()
{
    if (m_model.appCount() == 0)
        return;
    apply(m_model.removeAllApps());
}

QList<ClassicImageView*> VKBulkAppsManager::appIcons() const
{
    QList<ClassicImageView*> icons;
    const qsizetype rows = m_tableView ? m_tableView->numberOfRows() : 0;
    for (qsizetype i = 0; i < rows && i < m_cellArray.size(); ++i)
        icons << m_cellArray.at(i)->iconView();
    return icons;
}

ClassicImageView* VKBulkAppsManager::iconInView(qsizetype row) const
{
    if (!m_tableView || !m_tableView->isRowInView(row) || row >= m_cellArray.size())
        return nullptr;
    return m_cellArray.at(row)->iconView();
}

void VKBulkAppsManager::removeRows(const QList<qsizetype>& rows)
{
    apply(m_model.removeSelectedApps(rows));
}

QWidget* VKBulkAppsManager::viewForRow(qsizetype row) const
{
    return row >= 0 && row < m_cellArray.size() ? m_cellArray.at(row) : nullptr;
}

bool VKBulkAppsManager::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the table reports other events while it is being destroyed, when it is
    // no longer a table.
    if (event->type() == QEvent::Resize && watched == static_cast<QObject*>(m_tableView.get()))
        updateTopInsets();
    return QObject::eventFilter(watched, event);
}

void VKBulkAppsManager::updateTopInsets()
{
    if (!m_tableView)
        return;
    m_tableView->setAutomaticallyAdjustsContentInsets(false);
    const qreal top =
        BulkAppsModel::topInset(m_tableView->boundsHeight(), m_tableView->rowHeight(), m_model.appCount());
    m_tableView->setContentInsets(QMargins(0, int(top), 0, 0));
}
