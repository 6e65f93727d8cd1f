/*
 * Shows one column of rows of equal height inside a tall document widget, which is moved under the
 * viewport to scroll. reloadData() fits the row widgets to the data source, then applies the
 * selection and lays the rows out, so a change in the source shows only after a reload. Presses on
 * rows and the arrow keys both end in pressRow(), which works with an anchor and a cursor row. The
 * selection flags must match the rows in number, which reloadData() sees to.
 */
#include "BulkTableView.h"

#include "VKTableRowView.h"

#include "ui/kit/AccessibleRole.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

using namespace Qt::StringLiterals;

BulkTableView::BulkTableView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(u"tableView"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    AccessibleRole::set(this, QAccessible::Table);
    m_document = new QWidget(viewport());
    m_document->setObjectName(u"tableDocument"_s);
    verticalScrollBar()->setSingleStep(m_rowHeight / 2);
}

BulkTableView::~BulkTableView() = default;

void BulkTableView::reloadData()
{
    const qsizetype count =
        m_dataSource.numberOfRows ? std::max<qsizetype>(0, m_dataSource.numberOfRows()) : 0;
    while (m_rows.size() < count) {
        auto* row = new VKTableRowView(SelectionXInset, SelectionYInset, m_document);
        row->installEventFilter(this);
        m_rows.append(row);
    }
    // Added flags start as false. Selection belongs to positions, not to views: if row 2 was
    // selected, whatever view the source now gives for row 2 appears selected.
    m_selected.resize(count);
    for (qsizetype i = 0; i < count; ++i) {
        QWidget* view = m_dataSource.viewForRow ? m_dataSource.viewForRow(i) : nullptr;
        m_rows.at(i)->setCell(view);
    }
    // Rows beyond the new end go, later (a view in them may be running the code that removed
    // it). Every view still shown has moved into a row above by now: what is left in them is
    // what the data source has given up. Moving it out of the window instead would walk the
    // window's whole focus chain once per row.
    while (m_rows.size() > count) {
        VKTableRowView* row = m_rows.takeLast();
        row->hide();
        row->deleteLater();
    }
    // pressRow() sets every flag between the anchor and the pressed row, so an anchor past the end
    // would index outside m_selected.
    if (m_anchor >= count)
        m_anchor = -1;
    if (m_cursor >= count)
        m_cursor = -1;
    applySelection();
    layoutRows();
}

VKTableRowView* BulkTableView::rowViewAtRow(qsizetype row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

QWidget* BulkTableView::viewAtRow(qsizetype row) const
{
    const VKTableRowView* rowView = rowViewAtRow(row);
    return rowView ? rowView->cell() : nullptr;
}

void BulkTableView::setRowHeight(int height)
{
    m_rowHeight = height;
    // A height of 1 halves to 0, a step that would not scroll, hence the minimum.
    verticalScrollBar()->setSingleStep(std::max(1, height / 2));
    layoutRows();
}

int BulkTableView::boundsHeight() const
{
    return contentsRect().height();
}

void BulkTableView::setContentInsets(const QMargins& insets)
{
    setViewportMargins(insets);
    layoutRows();
}

void BulkTableView::updateScrollRange()
{
    const int document = int(m_rows.size()) * m_rowHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    // Ten rows of 44 in a viewport of 300 give 440 - 300, a range of 0 to 140. Rows that all fit
    // give 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, document - viewport()->height()));
}

void BulkTableView::layoutRows()
{
    // The range comes first: when rows have gone it may pull the scroll value back, and the
    // document is placed by that value.
    updateScrollRange();
    const int width = viewport()->width();
    m_document->setGeometry(0, -verticalScrollBar()->value(), width, int(m_rows.size()) * m_rowHeight);
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setGeometry(0, int(i) * m_rowHeight, width, m_rowHeight);
    showRowsInView();
}

bool BulkTableView::isRowInView(qsizetype row) const
{
    if (row < 0 || row >= m_rows.size())
        return false;
    const int top = verticalScrollBar()->value();
    const int y = int(row) * m_rowHeight;
    // Edges that only touch do not count. Scrolled to 88 with a height of 44, row 1 ends at 88 and
    // is out, while row 2 starts there and is in.
    return y + m_rowHeight > top && y < top + viewport()->height();
}

void BulkTableView::showRowsInView()
{
    // Only the rows in view are shown: every shown widget is a sibling that painting and
    // each change of the window look through, and a table may hold hundreds of rows.
    // The row being typed in stays, so that scrolling never takes the keyboard away.
    const VKTableRowView* focused = nullptr;
    // Climbs from the focused widget to the ancestor directly below m_document, which is the row
    // that holds it. The result stays null when the focus is elsewhere.
    for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (widget->parentWidget() == m_document)
            focused = qobject_cast<const VKTableRowView*>(widget);
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setVisible(isRowInView(i) || m_rows.at(i) == focused);
}

void BulkTableView::scrollToEndOfDocument()
{
    updateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void BulkTableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}

void BulkTableView::scrollContentsBy(int, int)
{
    // Moving the document carries all its rows along, so only their visibility has to be worked
    // out again.
    m_document->move(0, -verticalScrollBar()->value());
    showRowsInView();
}

bool BulkTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A press below the last row selects nothing.
        deselectAll();
        setFocus(Qt::MouseFocusReason);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QList<qsizetype> BulkTableView::selectedRowIndexes() const
{
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < m_selected.size(); ++i)
        if (m_selected.at(i))
            rows << i;
    return rows;
}

void BulkTableView::selectRowIndexes(const QList<qsizetype>& rows, bool extend)
{
    if (!extend)
        m_selected.fill(false);
    for (qsizetype row : rows)
        if (row >= 0 && row < m_selected.size())
            m_selected[row] = true;
    if (!rows.isEmpty())
        m_anchor = rows.last();
    applySelection();
}

void BulkTableView::deselectAll()
{
    // With nothing selected no signal goes out, so repeated presses on empty space stay quiet.
    if (selectedRowIndexes().isEmpty())
        return;
    m_selected.fill(false);
    applySelection();
}

void BulkTableView::applySelection()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(m_selected.value(i));
    Q_EMIT selectionChanged();
}

// The row must be a valid index, as it is used unchecked. Ctrl also makes the row the anchor.
// Shift leaves the anchor alone and replaces the selection: with anchor 2, Shift on 5 selects 2 to
// 5, and Shift on 3 then selects 2 and 3. Shift without an anchor acts as a plain press.
void BulkTableView::pressRow(qsizetype row, Qt::KeyboardModifiers modifiers)
{
    m_cursor = row;
    if (modifiers & Qt::ControlModifier) {
        m_selected[row] = !m_selected.at(row);
        m_anchor = row;
        applySelection();
    } else if ((modifiers & Qt::ShiftModifier) && m_anchor >= 0) {
        m_selected.fill(false);
        for (qsizetype i = std::min(m_anchor, row); i <= std::max(m_anchor, row); ++i)
            m_selected[i] = true;
        applySelection();
    } else {
        selectRowIndexes({row});
    }
}

bool BulkTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const qsizetype row = m_rows.indexOf(static_cast<VKTableRowView*>(watched));
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (row >= 0 && mouse->button() == Qt::LeftButton) {
            pressRow(row, mouse->modifiers());
            setFocus(Qt::MouseFocusReason);
            // Ends the press here. Passed on, it could climb to the viewport, where
            // viewportEvent() would clear the selection just made.
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void BulkTableView::keyPressEvent(QKeyEvent* event)
{
    if (m_rows.isEmpty() || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // With no cursor yet, Down starts from -1 and lands on row 0, while Up starts from the row
    // count and lands on the last row. The clamp stops movement at both ends.
    const qsizetype from = m_cursor >= 0 ? m_cursor : (event->key() == Qt::Key_Down ? -1 : m_rows.size());
    const qsizetype to =
        std::clamp<qsizetype>(from + (event->key() == Qt::Key_Down ? 1 : -1), 0, m_rows.size() - 1);
    if ((event->modifiers() & Qt::ShiftModifier) && m_anchor >= 0)
        pressRow(to, Qt::ShiftModifier);
    else
        pressRow(to, Qt::NoModifier);
    // Keep the selected row in sight.
    const int top = int(to) * m_rowHeight;
    // Scrolls no further than needed: at height 44 row 7 ends at 352, so a viewport of 300 at
    // value 0 moves to 52.
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + m_rowHeight > bar->value() + viewport()->height())
        bar->setValue(top + m_rowHeight - viewport()->height());
}
