#include "ui/suggestions/SuggestionGrid.h"

#include "ui/suggestions/SuggestionCard.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

SuggestionGrid::SuggestionGrid(CardFactory factory, QWidget* parent)
    : QScrollArea(parent), m_factory(std::move(factory)), m_canvas(new QWidget)
{
    setObjectName(u"suggestionGrid"_s);
    // A container: Tab moves through the cards' buttons, which it scrolls into view.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    m_canvas->setObjectName(u"suggestionGridCanvas"_s);
    setWidget(m_canvas);
    // The window's own ground shows through; setWidget() turns the canvas's filling on.
    m_canvas->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void SuggestionGrid::setSuggestions(const AppSuggestionList& suggestions)
{
    // Every built card goes back to the kept ones; the new list takes what it needs.
    for (SuggestionCard* card : m_cells) {
        if (!card)
            continue;
        card->hide();
        m_kept[card->suggestion()].append(card);
    }
    m_suggestions = suggestions;
    m_cells.assign(size_t(suggestions.size()), nullptr);
    const qsizetype rows = (suggestions.size() + Columns - 1) / Columns;
    m_rowHeights.assign(size_t(rows), 0);
    for (qsizetype row = 0; row < rows; ++row)
        m_rowHeights[size_t(row)] = estimatedRowHeight(row);
    verticalScrollBar()->setValue(0);
    relayout();
}

SuggestionCard* SuggestionGrid::cardAt(qsizetype index) const
{
    return index >= 0 && index < qsizetype(m_cells.size()) ? m_cells[size_t(index)] : nullptr;
}

QList<qsizetype> SuggestionGrid::builtPositions() const
{
    QList<qsizetype> positions;
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i])
            positions.append(qsizetype(i));
    return positions;
}

qreal SuggestionGrid::columnWidth() const
{
    const qreal available = viewport()->width() - 2 * HorizontalPadding - (Columns - 1) * ColumnSpacing;
    return std::max<qreal>(MinimumColumnWidth, available / Columns);
}

namespace {

/// The body height of a card with or without a description of two lines.
int probeCardHeight(bool withDescription)
{
    AppSuggestion::Fields fields;
    fields.name = u"x"_s;
    if (withDescription)
        fields.description = u"x "_s.repeated(400);
    const SuggestionCard probe(AppSuggestion(fields), nullptr, {});
    return probe.heightForWidth(400) - 2 * SuggestionCard::Outset;
}

} // namespace

int SuggestionGrid::estimatedRowHeight(qsizetype row) const
{
    // A card's height depends only on whether it has a description and how many lines it
    // takes; unbuilt rows assume the taller form when either entry has one.
    static const int withDescription = probeCardHeight(true);
    static const int without = probeCardHeight(false);
    for (qsizetype i = row * Columns; i < std::min<qsizetype>((row + 1) * Columns, m_suggestions.size()); ++i)
        if (!m_suggestions.at(i).description().isEmpty())
            return withDescription;
    return without;
}

void SuggestionGrid::computeRowTops()
{
    m_rowTops.resize(m_rowHeights.size());
    int y = VerticalPadding;
    for (size_t row = 0; row < m_rowHeights.size(); ++row) {
        m_rowTops[row] = y;
        y += m_rowHeights[row] + (row + 1 < m_rowHeights.size() ? RowSpacing : 0);
    }
    y += VerticalPadding;
    m_canvas->resize(viewport()->width(), std::max(y, 0));
}

void SuggestionGrid::relayout()
{
    // Built rows take their cards' heights at the new width.
    const int width = cardWidth();
    for (size_t row = 0; row < m_rowHeights.size(); ++row) {
        int height = 0;
        for (size_t i = row * Columns; i < std::min(m_cells.size(), (row + 1) * Columns); ++i)
            if (SuggestionCard* card = m_cells[i])
                height = std::max(height, card->heightForWidth(width) - 2 * SuggestionCard::Outset);
        if (height > 0)
            m_rowHeights[row] = height;
    }
    computeRowTops();
    buildVisibleRows();
}

SuggestionCard* SuggestionGrid::takeKeptCard(const AppSuggestion& suggestion)
{
    const auto it = m_kept.find(suggestion);
    if (it == m_kept.end())
        return nullptr;
    SuggestionCard* card = it->takeFirst();
    if (it->isEmpty())
        m_kept.erase(it);
    return card;
}

int SuggestionGrid::cardWidth() const
{
    return qRound(columnWidth()) + 2 * SuggestionCard::Outset;
}

bool SuggestionGrid::buildRowsInView()
{
    const int visibleTop = verticalScrollBar()->value();
    const int visibleBottom = visibleTop + viewport()->height();
    const int width = cardWidth();
    bool heightsChanged = false;
    // The first row that reaches into view.
    const auto first = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), visibleTop);
    size_t row = first == m_rowTops.begin() ? 0 : size_t(first - m_rowTops.begin()) - 1;
    for (; row < m_rowTops.size() && m_rowTops[row] < visibleBottom; ++row) {
        int rowHeight = 0;
        for (size_t i = row * Columns; i < std::min(m_cells.size(), (row + 1) * Columns); ++i) {
            SuggestionCard*& card = m_cells[i];
            if (!card) {
                const AppSuggestion& suggestion = m_suggestions.at(qsizetype(i));
                card = takeKeptCard(suggestion);
                if (!card) {
                    card = m_factory(suggestion, m_canvas);
                    ++m_madeCount;
                }
            }
            rowHeight = std::max(rowHeight, card->heightForWidth(width) - 2 * SuggestionCard::Outset);
        }
        if (rowHeight != m_rowHeights[row]) {
            m_rowHeights[row] = rowHeight;
            heightsChanged = true;
        }
    }
    return heightsChanged;
}

void SuggestionGrid::buildVisibleRows()
{
    if (m_building || m_rowTops.empty())
        return;
    m_building = true;
    // Real heights may differ from the estimates and bring further rows into view; a few
    // rounds settle it.
    for (int round = 0; round < 8 && buildRowsInView(); ++round)
        computeRowTops();
    placeCards();
    m_building = false;
}

void SuggestionGrid::placeCards()
{
    const qreal column = columnWidth();
    const int width = cardWidth();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        SuggestionCard* card = m_cells[i];
        if (!card)
            continue;
        const size_t row = i / Columns;
        const int left = qRound(HorizontalPadding + qreal(i % Columns) * (column + ColumnSpacing));
        const int cardHeight = card->heightForWidth(width);
        // Cards are centred in their row, as the grid's cells are.
        const int top = m_rowTops[row] + (m_rowHeights[row] - (cardHeight - 2 * SuggestionCard::Outset)) / 2;
        card->setGeometry(left - SuggestionCard::Outset, top - SuggestionCard::Outset, width, cardHeight);
        // Shown once placed, so it appears (and looks up its icon) where it belongs.
        if (card->isHidden())
            card->show();
    }
}

void SuggestionGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void SuggestionGrid::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    buildVisibleRows();
}
