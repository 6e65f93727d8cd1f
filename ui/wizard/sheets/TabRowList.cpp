#include "TabRowList.h"

#include "DraggableTabRow.h"

#include <QEvent>

#include <cmath>

using namespace Qt::StringLiterals;

TabRowList::TabRowList(DeleteAction onDelete, MoveAction onMove, QWidget* parent)
    : QWidget(parent), m_onDelete(std::move(onDelete)), m_onMove(std::move(onMove))
{
    setObjectName(u"tabRows"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TabRowList::setTabs(const TabItemList& tabs)
{
    QHash<QUuid, DraggableTabRow*> kept;
    m_order.clear();
    const bool canDelete = tabs.size() > 1;
    for (int i = 0; i < tabs.size(); ++i) {
        const TabItemPtr& tab = tabs.at(i);
        DraggableTabRow* row = m_rows.take(tab->id());
        if (row) {
            row->setPosition(i, i == 0, canDelete);
        } else {
            // A delete asks for the tab's position when it runs, not when the row was made.
            row = new DraggableTabRow(
                tab, i, i == 0, canDelete, [this, id = tab->id()] { deleteTab(id); },
                [this](int from, int to) { m_onMove(from, to); }, this);
            connect(row, &DraggableTabRow::placementChanged, this, &TabRowList::layoutRows);
            // Its height counts at once: measured with the style it will be drawn in.
            row->ensurePolished();
            row->show();
        }
        kept.insert(tab->id(), row);
        m_order.append(row);
    }
    for (DraggableTabRow* gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    setFixedHeight(contentHeight());
    layoutRows();
}

void TabRowList::deleteTab(const QUuid& id)
{
    for (int i = 0; i < m_order.size(); ++i)
        if (m_order.at(i)->tab()->id() == id)
            return m_onDelete(i);
}

QSize TabRowList::sizeHint() const
{
    int width = 0;
    for (const DraggableTabRow* row : m_order)
        width = std::max(width, row->sizeHint().width());
    return QSize(width, contentHeight());
}

QSize TabRowList::minimumSizeHint() const
{
    int width = 0;
    for (const DraggableTabRow* row : m_order)
        width = std::max(width, row->minimumSizeHint().width());
    return QSize(width, contentHeight());
}

int TabRowList::contentHeight() const
{
    int height = 0;
    for (const DraggableTabRow* row : m_order)
        height += row->sizeHint().height();
    if (!m_order.isEmpty())
        height += Spacing * int(m_order.size() - 1);
    return height;
}

bool TabRowList::event(QEvent* event)
{
    // A row whose content changed size (a label shown, a style applied) asks for a new place.
    if (event->type() == QEvent::LayoutRequest) {
        setFixedHeight(contentHeight());
        layoutRows();
    }
    return QWidget::event(event);
}

void TabRowList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void TabRowList::layoutRows()
{
    int y = 0;
    for (DraggableTabRow* row : std::as_const(m_order)) {
        const int height = row->sizeHint().height();
        // Room at the sides, so that the grown row of a drag is not cut off.
        const qreal inset = std::ceil(width() * (DraggableTabRow::DraggingScale - 1) / 2);
        const QRectF slot(inset, y, width() - 2 * inset, height);
        const qreal scale = row->currentScale();
        QRectF placed(QPointF(0, 0), slot.size() * scale);
        placed.moveCenter(slot.center() + row->dragOffset());
        row->setGeometry(placed.toRect());
        y += height + Spacing;
    }
}
