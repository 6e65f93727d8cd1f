/*
 * Shows equal-height row widgets in a scrolling viewport, making each one only when it is needed.
 * A reload deletes the old views, takes the row count from the data source, then sets the scroll
 * range before laying out, because the layout reads the bar's value and a shorter range may pull
 * it back. Scrolling, resizing and focus moves also end in layoutRows, which gets missing rows
 * through viewAtRow and places the made ones. The row-to-view map is the state they share.
 */
#include "ClassicTableView.h"

#include <QApplication>
#include <QScrollBar>

ClassicTableView::ClassicTableView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows take the focus; the list itself is reached through them.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget* /*old*/, QWidget* now) { focusMoved(now); });
}

ClassicTableView::~ClassicTableView()
{
    // The focus moves while the rows go, when this is no longer a table.
    disconnect(m_focusWatch);
}

void ClassicTableView::setDataSource(QObject* dataSource)
{
    // Nothing is asked of the new source here; the old views and count stay until reloadData.
    m_dataSourceObject = dataSource;
}

ClassicTableDataSource* ClassicTableView::source() const
{
    // The interface is not a QObject, so this casts across; the result is null when the object is
    // gone or does not implement it.
    return dynamic_cast<ClassicTableDataSource*>(m_dataSourceObject.data());
}

void ClassicTableView::setRowHeight(int height)
{
    // layoutRows divides by the height, so it must not reach 0.
    m_rowHeight = qMax(1, height);
    updateScrollRange();
    layoutRows();
}

void ClassicTableView::registerPrototype(const QString& identifier, Prototype prototype)
{
    m_prototypes.insert(identifier, std::move(prototype));
}

QWidget* ClassicTableView::makeViewWithIdentifier(const QString& identifier) const
{
    const auto prototype = m_prototypes.constFind(identifier);
    return prototype == m_prototypes.cend() ? nullptr : (*prototype)();
}

void ClassicTableView::reloadData()
{
    for (QWidget* view : std::as_const(m_views))
        delete view;
    m_views.clear();
    ClassicTableDataSource* dataSource = source();
    // Without a source, or with a negative count, the table is empty.
    m_rowCount = dataSource ? qMax(0, dataSource->numberOfRowsInTableView(this)) : 0;
    updateScrollRange();
    layoutRows();
}

QWidget* ClassicTableView::viewAtRow(int row, bool makeIfNecessary)
{
    if (row < 0 || row >= m_rowCount)
        return nullptr;
    if (QWidget* view = m_views.value(row))
        return view;
    ClassicTableDataSource* dataSource = source();
    if (!makeIfNecessary || !dataSource)
        return nullptr;
    QWidget* view = dataSource->viewForTableColumn(this, row);
    // A refused row is not stored, so the next layout that covers it asks again.
    if (!view)
        return nullptr;
    view->setParent(viewport());
    m_views.insert(row, view);
    placeRow(row, view);
    // A child added to a parent that is already visible stays hidden until it is shown.
    view->show();
    return view;
}

void ClassicTableView::scrollRowToVisible(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    const int top = row * m_rowHeight;
    QScrollBar* bar = verticalScrollBar();
    // Moves by the least that shows the whole row: with rows of 30 and a viewport of 100, row 5
    // ends at 180, so a bar at 0 goes to 80.
    if (top < bar->value())
        bar->setValue(top);
    else if (top + m_rowHeight > bar->value() + viewport()->height())
        bar->setValue(top + m_rowHeight - viewport()->height());
    // A bar that did not move reports no scrolling, so the row is made here.
    layoutRows();
}

void ClassicTableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void ClassicTableView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    layoutRows();
}

void ClassicTableView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, qMax(0, m_rowCount * m_rowHeight - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(m_rowHeight);
}

void ClassicTableView::layoutRows()
{
    if (m_rowCount == 0)
        return;
    const int offset = verticalScrollBar()->value();
    // At offset 45, with rows of 30 and a viewport of 100, this gives rows 1 to 5, of which row 5
    // is still out of sight.
    const int first = offset / m_rowHeight;
    // One row more than can be seen, so that Tab from the last visible row finds the next.
    const int last = qMin(m_rowCount - 1, (offset + viewport()->height()) / m_rowHeight + 1);
    for (int row = first; row <= last; ++row)
        viewAtRow(row, true);
    // Views outside the range are kept, so they must move too or they would lie over the visible
    // rows.
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it)
        placeRow(it.key(), it.value());
}

void ClassicTableView::placeRow(int row, QWidget* view)
{
    view->setGeometry(0, row * m_rowHeight - verticalScrollBar()->value(), viewport()->width(), m_rowHeight);
}

void ClassicTableView::focusMoved(QWidget* now)
{
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it) {
        if (now && (now == it.value() || it.value()->isAncestorOf(now))) {
            scrollRowToVisible(it.key());
            // Leaves at once, since scrolling may have added views to the map being walked.
            return;
        }
    }
}
