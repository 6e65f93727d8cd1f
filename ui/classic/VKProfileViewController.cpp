/*
 * Fills a table with profile rows read from the chooser's user data source. The records are looked
 * up at each table request and not stored here, so update() only has to make the table reload. A
 * missing chooser or data source gives an empty table.
 */
#include "VKProfileViewController.h"

#include "VKCheckBoxButton.h"
#include "VKChooseExtentionsController.h"
#include "VKProfileCell.h"
#include "VKUserDataSource.h"

using namespace Qt::StringLiterals;

VKProfileViewController::VKProfileViewController(QObject* parent) : QObject(parent) {}

void VKProfileViewController::setTableView(ClassicTableView* tableView)
{
    m_tableView = tableView;
    if (!tableView)
        return;
    tableView->registerPrototype(VKProfileCell::Identifier, [] { return new VKProfileCell; });
    tableView->setDataSource(this);
}

void VKProfileViewController::update()
{
    if (m_tableView)
        m_tableView->reloadData();
}

int VKProfileViewController::numberOfRowsInTableView(ClassicTableView* /*tableView*/)
{
    const VKUserDataSource* users =
        m_extensionsController ? m_extensionsController->usersDatasource() : nullptr;
    return users ? int(users->usersArray().size()) : 0;
}

QWidget* VKProfileViewController::viewForTableColumn(ClassicTableView* tableView, int row)
{
    auto* cell = qobject_cast<VKProfileCell*>(tableView->makeViewWithIdentifier(VKProfileCell::Identifier));
    const VKUserDataSource* users =
        m_extensionsController ? m_extensionsController->usersDatasource() : nullptr;
    // The range check must come before at(), which requires a valid index; a cell that cannot be
    // filled is returned as it is.
    if (!cell || !users || row < 0 || row >= users->usersArray().size())
        return cell;
    const ProfilePtr& record = users->usersArray().at(row);
    // Record, title and box are all set for each row, so a reused cell keeps nothing from its
    // former one.
    cell->setUser(record);
    cell->setTitle(u"%1 (%2)"_s.arg(record->profileName(), record->profileKey()));
    cell->checkBox()->setState(record->shouldImport() ? VKCheckBoxButton::OnState
                                                      : VKCheckBoxButton::OffState);
    return cell;
}
