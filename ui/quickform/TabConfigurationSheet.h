#pragma once

#include "ui/wizard/store/TabItem.h"

#include <QList>
#include <QSize>
#include <QWidget>

#include <functional>

class AppCreationStore;
class QScrollArea;
class QStackedWidget;
class TabRow;
class TabRowsView;
class TessavineButton;

/// The one-page form's tab sheet: one row per start page of the store, in order, which can
/// be typed into, removed and dragged to another place; "Add Tab" appends one. Every change
/// goes straight into the store; "Done" only closes the sheet.
class TabConfigurationSheet final : public QWidget
{
    Q_OBJECT

public:
    using DismissAction = std::function<void()>;

    static constexpr QSize SheetSize{500, 400};

    /// The list with the items at `offsets` moved before the item that stood at
    /// `destination` (the list's length puts them at the end), keeping their order.
    static TabItemList movedTabs(const TabItemList& tabs, QList<int> offsets, int destination);

    TabConfigurationSheet(AppCreationStore& store, DismissAction dismiss, QWidget* parent = nullptr);

    /// The list's move handler.
    void moveTabs(const QList<int>& offsets, int destination);

    /// The rows in list order; none while the empty state shows.
    QList<TabRow*> rows() const;
    QWidget* emptyState() const { return m_empty; }
    QScrollArea* tabList() const { return m_scroll; }
    TabRowsView* rowsView() const { return m_rows; }
    TessavineButton* addTabButton() const { return m_addTab; }
    TessavineButton* doneButton() const { return m_done; }

private:
    QWidget* makeEmptyState();
    void tabsChanged();

    AppCreationStore& m_store;
    QStackedWidget* m_body;
    QWidget* m_empty;
    QScrollArea* m_scroll;
    TabRowsView* m_rows;
    TessavineButton* m_addTab;
    TessavineButton* m_done;
};

/// The rows of the tab sheet, with the line that shows where a dragged row will land.
class TabRowsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Margin = 16;
    using MoveAction = std::function<void(const QList<int>& offsets, int destination)>;
    using DeleteAction = std::function<void(int index)>;

    TabRowsView(DeleteAction onDelete, MoveAction onMove, QWidget* parent = nullptr);

    void setTabs(const TabItemList& tabs);
    QList<TabRow*> rows() const { return m_rows; }
    /// The destination offset of a drop at a point of this view: the number of rows whose
    /// middle lies above it.
    int destinationAt(qreal y) const;
    /// The destination the drop line shows; -1 while nothing is dragged.
    int shownDestination() const { return m_shownDestination; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void dragMoved(TabRow* row, QPointF globalPosition);
    void dragEnded(TabRow* row, QPointF globalPosition);

    DeleteAction m_onDelete;
    MoveAction m_onMove;
    QList<TabRow*> m_rows;
    int m_shownDestination = -1;
};
