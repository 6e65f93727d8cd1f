#pragma once

#include "ClassicTableView.h"

#include <QObject>
#include <QPointer>

class VKChooseExtentionsController;

/// Serves the extension chooser's profile records to its profile table, one VKProfileCell
/// per record ("<name> (<key>)", ticked when the record is).
class VKProfileViewController final : public QObject, public ClassicTableDataSource
{
    Q_OBJECT

public:
    explicit VKProfileViewController(QObject* parent = nullptr);

    /// The chooser whose user data source holds the records.
    VKChooseExtentionsController* extensionsController() const { return m_extensionsController; }
    void setExtensionsController(VKChooseExtentionsController* controller)
    {
        m_extensionsController = controller;
    }
    ClassicTableView* tableView() const { return m_tableView; }
    /// Makes the controller the table's data source and gives the table its row prototype.
    void setTableView(ClassicTableView* tableView);

    /// Shows the records anew.
    void update();

    int numberOfRowsInTableView(ClassicTableView* tableView) override;
    QWidget* viewForTableColumn(ClassicTableView* tableView, int row) override;

private:
    QPointer<VKChooseExtentionsController> m_extensionsController;
    QPointer<ClassicTableView> m_tableView;
};
