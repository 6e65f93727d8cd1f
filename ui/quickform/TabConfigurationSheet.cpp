/*
 * Shows the store's tabs as a list of rows, or an empty state, and passes adding, removing and
 * moving on to the store. The store's change signal then leads back to setTabs, which builds a
 * fresh set of rows, so the row indexes held by the handlers match the list shown. Requests from a
 * row wait for a zero timer, because the rebuild retires the very row whose handler is running. A
 * destination counts gaps in the list as it stood before the move, from 0 to its length. The store
 * must outlive the sheet.
 */
#include "TabConfigurationSheet.h"

#include "QuickformParts.h"
#include "TabRow.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/TessavineButton.h"
#include "ui/wizard/store/AppCreationStore.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultPadding = 16;

} // namespace

// Splits the list into moved and remaining items, then puts the moved ones back as one block. With
// tabs A B C D, offsets {0} and destination 3, the rest is B C D, one offset lies before the
// destination, so A goes in at 2 and the result is B C A D.
TabItemList TabConfigurationSheet::movedTabs(const TabItemList& tabs, QList<int> offsets, int destination)
{
    // Sorting lets std::unique drop repeats, which would otherwise be counted twice below and push
    // the insertion point too far forward. Offsets outside the list are ignored.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    offsets.removeIf([&tabs](int offset) { return offset < 0 || offset >= tabs.size(); });
    // A destination below zero means the front, one past the length means the end.
    destination = std::clamp(destination, 0, int(tabs.size()));

    TabItemList moved;
    TabItemList rest;
    for (int i = 0; i < tabs.size(); ++i)
        (offsets.contains(i) ? moved : rest).append(tabs.at(i));
    // Each item taken out ahead of the destination shifts the gap one place towards the front.
    const auto before =
        std::count_if(offsets.cbegin(), offsets.cend(), [destination](int o) { return o < destination; });
    const int insertAt = destination - int(before);
    for (int i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved.at(i));
    return rest;
}

TabConfigurationSheet::TabConfigurationSheet(AppCreationStore& store, DismissAction dismiss, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    setObjectName(u"tabConfigurationSheet"_s);
    setWindowTitle(tr("Tab Configuration"));
    setFixedSize(SheetSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const ColorToken barFill = ColorToken::system(SystemColors::Role::ControlBackground);
    auto* header = new QuickformParts::FilledBox(barFill);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(DefaultPadding, DefaultPadding, DefaultPadding, DefaultPadding);
    headerColumn->addWidget(
        QuickformParts::sheetHeading(tr("Configure Tabs"), tr("Set up multiple tabs for your app")));
    column->addWidget(header);
    column->addWidget(new WizardDivider);

    m_body = new QStackedWidget;
    m_empty = makeEmptyState();
    // The view gets callbacks and never sees the store; it reports an index or a move and waits to
    // be given the new list.
    m_rows = new TabRowsView(
        [this](int index) { m_store.removeTab(index); },
        [this](const QList<int>& offsets, int destination) { moveTabs(offsets, destination); });
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"tabList"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(m_rows);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_scroll);
    column->addWidget(m_body, 1);
    column->addWidget(new WizardDivider);

    auto* footer = new QuickformParts::FilledBox(barFill);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(DefaultPadding, DefaultPadding, DefaultPadding, DefaultPadding);
    m_addTab =
        new TessavineButton(tr("Add Tab"), TessavineButton::Style::secondary, [this] { m_store.addTab(); });
    m_addTab->setObjectName(u"addTabButton"_s);
    m_done = new TessavineButton(tr("Done"), TessavineButton::Style::primary, std::move(dismiss));
    m_done->setObjectName(u"doneButton"_s);
    footerRow->addWidget(m_addTab);
    footerRow->addStretch(1);
    footerRow->addWidget(m_done);
    column->addWidget(footer);

    connect(&m_store, &AppCreationStore::tabsChanged, this, &TabConfigurationSheet::tabsChanged);
    // The signal reports later changes only, so tabs already in the store need this first call.
    tabsChanged();
}

QWidget* TabConfigurationSheet::makeEmptyState()
{
    auto* box = new QWidget;
    box->setObjectName(u"emptyState"_s);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(16);
    column->addStretch(1);
    auto* symbol = new SymbolLabel(u"rectangle.on.rectangle.slash"_s, 48,
                                   ColorToken::system(SystemColors::Role::SecondaryLabel));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(
        QuickformParts::sheetHeading(tr("No Tabs"), tr("Add tabs to configure your multi-tab app")));
    column->addStretch(1);
    return box;
}

void TabConfigurationSheet::tabsChanged()
{
    const TabItemList tabs = m_store.tabs();
    // Runs for an empty list too, so that the last row goes away behind the empty state.
    m_rows->setTabs(tabs);
    m_body->setCurrentWidget(tabs.isEmpty() ? m_empty : static_cast<QWidget*>(m_scroll));
}

void TabConfigurationSheet::moveTabs(const QList<int>& offsets, int destination)
{
    // Takes the store's list at the time of the call, since a row's request arrives through a
    // timer, after the gesture that caused it.
    m_store.setTabs(movedTabs(m_store.tabs(), offsets, destination));
}

QList<TabRow*> TabConfigurationSheet::rows() const
{
    return m_store.tabs().isEmpty() ? QList<TabRow*>{} : m_rows->rows();
}

// ---------------------------------------------------------------------------------------

TabRowsView::TabRowsView(DeleteAction onDelete, MoveAction onMove, QWidget* parent)
    : QWidget(parent), m_onDelete(std::move(onDelete)), m_onMove(std::move(onMove))
{
    setObjectName(u"tabRows"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Margin, Margin / 2, Margin, Margin / 2);
    column->setSpacing(0);
    // The stretch stays the last item in the layout and holds the rows at the top when they do not
    // fill the view.
    column->addStretch(1);
}

void TabRowsView::setTabs(const TabItemList& tabs)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    // A row's own button may be the one that changed the list: it goes once its click is over.
    for (TabRow* row : std::as_const(m_rows)) {
        // The old row lives on until its deferred deletion, so it leaves the layout now; otherwise
        // the insertion positions below would count it.
        column->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (int i = 0; i < tabs.size(); ++i) {
        auto* row = new TabRow(tabs.at(i), i, [this, i] {
            // After the button's own click handling, as the list rebuilds its rows.
            QTimer::singleShot(0, this, [this, i] { m_onDelete(i); });
        });
        connect(row, &TabRow::dragMoved, this, [this, row](QPointF at) { dragMoved(row, at); });
        connect(row, &TabRow::dragEnded, this, [this, row](QPointF at) { dragEnded(row, at); });
        // The row asks for a step of one up or down without knowing the list's length, so the ends
        // are checked here: with three rows, index 2 and a step of 1 give target 3, and nothing
        // happens.
        connect(row, &TabRow::moveRequested, this, [this, i, count = int(tabs.size())](int by) {
            const int target = i + by;
            if (target < 0 || target >= count)
                return;
            // Down by one lands after the next row.
            const int destination = by > 0 ? target + 1 : target;
            QTimer::singleShot(0, this, [this, i, destination, by] {
                m_onMove({i}, destination);
                // Read after the move, so that focus goes to a row now in the list and not to the
                // one that sent the request.
                const QList<TabRow*> now = m_rows;
                // Turns the gap back into a row index. Row 0 moving down has destination 2 and
                // lands at 1; row 2 moving up has destination 1 and lands at 1.
                const int landed = by > 0 ? destination - 1 : destination;
                if (landed >= 0 && landed < now.size())
                    now.at(landed)->urlField()->setFocus();
            });
        });
        column->insertWidget(i, row);
        m_rows.append(row);
    }
    // A rebuild can come in the middle of a drag, when the old destination no longer fits the new
    // rows.
    m_shownDestination = -1;
    update();
}

// With row middles at 20, 60 and 100, a drop at 70 gives 2, the gap before the third row. The
// result runs from 0 to the number of rows, as movedTabs expects.
int TabRowsView::destinationAt(qreal y) const
{
    int destination = 0;
    for (const TabRow* row : m_rows)
        if (row->geometry().center().y() < y)
            ++destination;
    return destination;
}

void TabRowsView::dragMoved(TabRow*, QPointF globalPosition)
{
    m_shownDestination = destinationAt(mapFromGlobal(globalPosition).y());
    update();
}

void TabRowsView::dragEnded(TabRow* row, QPointF globalPosition)
{
    const int destination = destinationAt(mapFromGlobal(globalPosition).y());
    // The index is read now because the row may be gone when the timer fires. Dropping a row in
    // the gap just above or below itself leaves the order as it was: from 1 to destination 2
    // inserts at 1 again.
    const int from = row->index();
    m_shownDestination = -1;
    update();
    QTimer::singleShot(0, this, [this, from, destination] { m_onMove({from}, destination); });
}

void TabRowsView::paintEvent(QPaintEvent*)
{
    // The test for no rows also protects the call to last() below.
    if (m_shownDestination < 0 || m_rows.isEmpty())
        return;
    // The drop line sits in the gap the row will land in.
    const qreal y = m_shownDestination < m_rows.size() ? m_rows.at(m_shownDestination)->geometry().top()
                                                       : m_rows.last()->geometry().bottom() + 1;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(SystemColors::resolve(SystemColors::Role::ControlAccent, palette()), 2));
    painter.drawLine(QPointF(Margin, y), QPointF(width() - Margin, y));
}
