/*
 * Shows a long column of equal rows with widgets for just the visible range. The scroll bar's
 * value is the single source of position: scrolling, resizing and a new row count all end in
 * layoutRows, which works out the visible positions, drops rows outside them and builds missing
 * ones through the factory. An event filter on each built row turns Up and Down into focus moves,
 * scrolling first when needed.
 */
#include "LazyRowList.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace {

// Set on each row when it is built, so eventFilter can tell which position a key press came from.
const char* const PositionProperty = "lazyRowPosition";

} // namespace

// The row height plus the spacing must be above zero, since layoutRows divides by it.
LazyRowList::LazyRowList(int rowHeight, int spacing, QMargins padding, Factory factory, QWidget* parent)
    : QAbstractScrollArea(parent), m_rowHeight(rowHeight), m_spacing(spacing), m_padding(padding),
      m_factory(std::move(factory))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The list takes the keyboard only through its rows.
    setFocusPolicy(Qt::NoFocus);
}

void LazyRowList::setRowCount(int count)
{
    // A copy of the keys, because dropRow removes entries from the map during the loop.
    const QList<int> positions = m_rows.keys();
    for (int position : positions)
        dropRow(position);
    m_count = count;
    // The range comes before the layout: shrinking it clamps the scroll value that layoutRows
    // reads.
    updateScrollRange();
    layoutRows();
}

void LazyRowList::updateScrollRange()
{
    // No spacing follows the last row. Ten rows of 40 with spacing 4 and padding 8 above and below
    // give 8 + 440 - 4 + 8 = 452; a viewport 300 high then scrolls from 0 to 152.
    const int content =
        m_count == 0 ? 0 : m_padding.top() + m_count * stride() - m_spacing + m_padding.bottom();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, qMax(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(stride());
}

void LazyRowList::layoutRows()
{
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    // With those sizes, scrolled to 100, first is 92 / 44 = 2 and last is 392 / 44 = 8.
    int first = qMax(0, (top - m_padding.top()) / stride());
    int last = qMin(m_count - 1, (top + height - m_padding.top()) / stride());
    if (m_count == 0 || height <= 0)
        first = 0, last = -1;

    const QList<int> positions = m_rows.keys();
    for (int position : positions) {
        if (position < first || position > last)
            dropRow(position);
    }
    const int width = viewport()->width() - m_padding.left() - m_padding.right();
    for (int position = first; position <= last; ++position) {
        QWidget* row = m_rows.value(position);
        if (!row) {
            row = m_factory(position, viewport());
            row->setProperty(PositionProperty, position);
            row->installEventFilter(this);
            row->show();
            m_rows.insert(position, row);
        }
        // Rows that stay are moved too, since nothing else shifts them when the scroll value
        // changes.
        row->setGeometry(m_padding.left(), m_padding.top() + position * stride() - top, width, m_rowHeight);
    }
}

void LazyRowList::dropRow(int position)
{
    QWidget* row = m_rows.take(position);
    if (!row)
        return;
    // The row may be running the click that led here: it goes once control is back in the
    // event loop.
    row->hide();
    row->removeEventFilter(this);
    row->deleteLater();
}

void LazyRowList::ensureVisible(int position)
{
    if (position < 0 || position >= m_count)
        return;
    const int rowTop = m_padding.top() + position * stride();
    QScrollBar* bar = verticalScrollBar();
    if (rowTop < bar->value())
        bar->setValue(rowTop - m_padding.top());
    else if (rowTop + m_rowHeight > bar->value() + viewport()->height())
        bar->setValue(rowTop + m_rowHeight + m_padding.bottom() - viewport()->height());
    // Setting an unchanged value triggers no scroll, so this call makes sure the row exists either
    // way.
    layoutRows();
}

void LazyRowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void LazyRowList::scrollContentsBy(int, int)
{
    layoutRows();
}

bool LazyRowList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int next = watched->property(PositionProperty).toInt() + (key == Qt::Key_Down ? 1 : -1);
            if (next >= 0 && next < m_count) {
                // The neighbour may have no widget until this builds it. It may also drop the
                // watched row, which stays valid here because its deletion is deferred.
                ensureVisible(next);
                if (QWidget* row = m_rows.value(next))
                    row->setFocus(Qt::TabFocusReason);
            }
            // The key is consumed at either end of the list as well, where focus stays put.
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
