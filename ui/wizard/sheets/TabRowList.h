#pragma once

#include "ui/wizard/store/TabItem.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <functional>

class DraggableTabRow;

/// The tab sheet's rows, one per tab and kept per tab, so a row keeps its field, focus and
/// look while the list around it changes. The rows are stacked 12 apart; a dragged row is
/// drawn at its place moved by its drag offset and grown by its scale, above the others.
class TabRowList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Spacing = 12;

    using DeleteAction = std::function<void(int index)>;
    using MoveAction = std::function<void(int from, int to)>;

    TabRowList(DeleteAction onDelete, MoveAction onMove, QWidget* parent = nullptr);

    /// Shows these tabs: rows of tabs still listed are kept and placed anew, rows of tabs gone
    /// are removed once the current event has been handled.
    void setTabs(const TabItemList& tabs);
    /// The rows in list order.
    QList<DraggableTabRow*> rows() const { return m_order; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRows();
    void deleteTab(const QUuid& id);
    int contentHeight() const;

    DeleteAction m_onDelete;
    MoveAction m_onMove;
    QHash<QUuid, DraggableTabRow*> m_rows;
    QList<DraggableTabRow*> m_order;
};
