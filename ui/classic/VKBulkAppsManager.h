#pragma once

#include "ui/classic/BulkTableView.h"
#include "ui/classic/store/BulkAppsModel.h"

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>

class ClassicImageView;
class QWidget;
class VKBulkCell;

/// The bulk app creator's table: one record and one row view (a VKBulkCell) per row. The
/// records live in a BulkAppsModel; this object makes, drops and renumbers the row views as
/// the model's changes say, and keeps the table, the remove-all button and the vertical
/// centring of a single row in step.
///
/// A window builds it: sets the table, the controller (the widget the rows present the icon
/// style popover from) and the remove-all button, calls awakeFromNib(), then reset() for
/// the first row, and wires its buttons to the actions.
class VKBulkAppsManager : public QObject
{
    Q_OBJECT

public:
    explicit VKBulkAppsManager(QObject* parent = nullptr);
    ~VKBulkAppsManager() override;

    BulkTableView* tableView() const { return m_tableView; }
    void setTableView(BulkTableView* table) { m_tableView = table; }
    QWidget* controller() const { return m_controller; }
    void setController(QWidget* controller) { m_controller = controller; }
    QAbstractButton* removeAllButton() const { return m_removeAllButton; }
    void setRemoveAllButton(QAbstractButton* button) { m_removeAllButton = button; }
    const QList<VKBulkCell*>& cellArray() const { return m_cellArray; }
    const QList<VKBulkAppPtr>& bulkAppsList() const { return m_model.bulkAppsList(); }

    /// No rows yet; the table becomes plain and asks this object for its rows.
    void awakeFromNib();
    void reset();
    void addAppAction();
    /// Removes the row whose index is the sender's tag.
    void removeAppAction(QObject* sender);
    void removeSelectedAppsAction();
    void removeAllAppsAction();

    qsizetype appCount() const { return m_model.appCount(); }
    /// The icon views of the rows the table shows, in order.
    QList<ClassicImageView*> appIcons() const;
    /// The row's icon view while the row is in the table's view; null otherwise.
    ClassicImageView* iconInView(qsizetype row) const;
    /// Removes the rows at those indexes (any order); indexes beyond the rows are skipped.
    void removeRows(const QList<qsizetype>& rows);
    bool urlsAreValid() const { return m_model.urlsAreValid(); }
    bool appNamesAreValid() const { return m_model.appNamesAreValid(); }
    /// The records themselves, for the generator.
    QList<VKBulkAppPtr>& appsToCreate() { return m_model.appsToCreate(); }

    qsizetype numberOfRowsInTableView() const { return m_model.appCount(); }
    /// The row view of that row; null beyond the rows.
    QWidget* viewForRow(qsizetype row) const;
    void updateTopInsets();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VKBulkCell* makeRow(qsizetype index);
    void apply(const BulkRowsChange& change);
    void dropCell(qsizetype index);

    BulkAppsModel m_model;
    QPointer<BulkTableView> m_tableView;
    QPointer<QWidget> m_controller;
    QList<VKBulkCell*> m_cellArray;
    QPointer<QAbstractButton> m_removeAllButton;
};
