#include "ui/home/AppLibraryList.h"

#include "ui/home/AppRow.h"
#include "ui/home/store/HomescreenStore.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <utility>

using namespace Qt::StringLiterals;

AppLibraryList::AppLibraryList(HomescreenStore* store, QWidget* parent)
    : QAbstractScrollArea(parent), m_store(store)
{
    setObjectName(u"appLibraryList"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The list takes the keyboard only through its rows.
    setFocusPolicy(Qt::NoFocus);
}

int AppLibraryList::rowHeight() const
{
    if (m_rowHeight == 0) {
        // Every row has the same height; one made-up row tells it.
        AppRow probe(TessavineApp{}, nullptr);
        m_rowHeight = probe.sizeHint().height();
    }
    return m_rowHeight;
}

void AppLibraryList::setApps(const QList<TessavineApp>& apps)
{
    m_apps = apps;
    // A row keeps its position and shows the app that is there now; building rows anew at
    // every keystroke of a search would cost far more than showing other apps in them.
    const QList<int> positions = m_rows.keys();
    for (int position : positions) {
        if (position < m_apps.size())
            m_rows.value(position)->setApp(m_apps.at(position));
        else
            dropRow(position);
    }
    updateScrollRange();
    layoutRows();
}

QList<AppRow*> AppLibraryList::builtRows() const
{
    return m_rows.values();
}

void AppLibraryList::updateScrollRange()
{
    const int count = int(m_apps.size());
    const int content = count == 0 ? 0 : TopPadding + count * rowHeight() + (count - 1) * RowSpacing;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, qMax(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(rowHeight() + RowSpacing);
}

void AppLibraryList::layoutRows()
{
    const int stride = rowHeight() + RowSpacing;
    const int top = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int count = int(m_apps.size());
    int first = qMax(0, (top - TopPadding) / stride);
    int last = qMin(count - 1, (top + height - TopPadding) / stride);
    if (count == 0 || height <= 0)
        first = 0, last = -1;

    // Hiding the focused row would hand the focus to the next widget of the window (the other
    // pane's first button), so that row stays, out of sight, until the focus leaves it.
    const QList<int> positions = m_rows.keys();
    for (int position : positions)
        if ((position < first || position > last) && !holdsFocus(m_rows.value(position)))
            dropRow(position);
    bool made = false;
    for (int position = first; position <= last; ++position) {
        if (!m_rows.contains(position)) {
            makeRow(position);
            made = true;
        }
    }
    if (made)
        orderRowsForTab();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setGeometry(0, TopPadding + it.key() * stride - top, viewport()->width(), rowHeight());
}

bool AppLibraryList::holdsFocus(const AppRow* row)
{
    const QWidget* focus = row->window()->focusWidget();
    return focus && (focus == row || row->isAncestorOf(focus));
}

void AppLibraryList::orderRowsForTab()
{
    // Tab follows the window's focus chain, where a new widget joins at the end: rows made as
    // they scroll into view would come after those still there, not in list order. So the
    // rows go back in list order right after the vertical scroll bar, which has no children
    // and stays where the list was made. setTabOrder passes over a widget that takes no
    // focus at all, so the bar takes click focus for the moment.
    QScrollBar* anchor = verticalScrollBar();
    const Qt::FocusPolicy policy = anchor->focusPolicy();
    anchor->setFocusPolicy(Qt::ClickFocus);
    QWidget* previous = anchor;
    for (AppRow* row : std::as_const(m_rows)) {
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
    anchor->setFocusPolicy(policy);
}

AppRow* AppLibraryList::makeRow(int position)
{
    auto* row = new AppRow(m_apps.at(position), m_store, viewport());
    row->setProperty("libraryPosition", position);
    row->installEventFilter(this);
    row->show();
    m_rows.insert(position, row);
    return row;
}

void AppLibraryList::dropRow(int position)
{
    AppRow* row = m_rows.take(position);
    if (!row)
        return;
    // The row may be running the action that led here (its menu, a key): it goes once
    // control is back in the event loop.
    row->hide();
    row->removeEventFilter(this);
    row->deleteLater();
}

void AppLibraryList::ensureVisible(int position)
{
    if (position < 0 || position >= m_apps.size())
        return;
    const int stride = rowHeight() + RowSpacing;
    const int rowTop = TopPadding + position * stride;
    QScrollBar* bar = verticalScrollBar();
    if (rowTop < bar->value())
        bar->setValue(rowTop - TopPadding);
    else if (rowTop + rowHeight() > bar->value() + viewport()->height())
        bar->setValue(rowTop + rowHeight() - viewport()->height());
}

void AppLibraryList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void AppLibraryList::scrollContentsBy(int, int)
{
    layoutRows();
}

int AppLibraryList::rowsPerPage() const
{
    return qMax(1, (viewport()->height() + RowSpacing) / (rowHeight() + RowSpacing));
}

void AppLibraryList::focusRow(int position)
{
    if (position < 0 || position >= m_apps.size())
        return;
    ensureVisible(position);
    layoutRows();
    if (AppRow* row = m_rows.value(position))
        row->setFocus(Qt::OtherFocusReason);
}

int AppLibraryList::positionAfterKey(int key, int position) const
{
    const int last = int(m_apps.size()) - 1;
    switch (key) {
    case Qt::Key_Up:
        return qMax(0, position - 1);
    case Qt::Key_Down:
        return qMin(last, position + 1);
    case Qt::Key_PageUp:
        return qMax(0, position - rowsPerPage());
    case Qt::Key_PageDown:
        return qMin(last, position + rowsPerPage());
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return last;
    default:
        return -1;
    }
}

int AppLibraryList::positionAfterTab(const QKeyEvent& key, int position) const
{
    // As the window reads Tab and Shift+Tab; with Control or Alt they are someone else's.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return -1;
    int next = -1;
    if (key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier)))
        next = position - 1;
    else if (key.key() == Qt::Key_Tab)
        next = position + 1;
    return next >= 0 && next < m_apps.size() ? next : -1;
}

bool AppLibraryList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int position = watched->property("libraryPosition").toInt();
        // Tab goes to the next row in list order, also to one out of sight, which has no
        // widget yet; from the first and the last row it leaves the list as usual.
        if (const int neighbour = positionAfterTab(*key, position); neighbour >= 0) {
            focusRow(neighbour);
            return true;
        }
        // The scroll area would page through the list and leave the focus behind.
        const int next = positionAfterKey(key->key(), position);
        if (next >= 0) {
            if (next == position)
                ensureVisible(position);
            else
                focusRow(next);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A row kept out of sight for the focus goes once the focus has left it; the row may
        // be in the middle of its own focus handling now.
        QMetaObject::invokeMethod(this, &AppLibraryList::layoutRows, Qt::QueuedConnection);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
