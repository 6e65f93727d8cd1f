#pragma once

#include "ui/suggestions/AppSuggestion.h"

#include <QHash>
#include <QList>
#include <QScrollArea>

#include <functional>
#include <vector>

class SuggestionCard;

/// The two-column grid of suggestion cards, built lazily: a card is made only when its row
/// comes into view. Cells are keyed by position, so equal ids both show; a card is kept for
/// the same entry across lists (searches, categories), so its icon is looked up once.
class SuggestionGrid final : public QScrollArea
{
    Q_OBJECT

public:
    using CardFactory = std::function<SuggestionCard*(const AppSuggestion& suggestion, QWidget* parent)>;

    static constexpr int Columns = 2;
    static constexpr int ColumnSpacing = 16;
    static constexpr int RowSpacing = 16;
    static constexpr int HorizontalPadding = 20;
    static constexpr int VerticalPadding = 16;
    static constexpr int MinimumColumnWidth = 10;

    explicit SuggestionGrid(CardFactory factory, QWidget* parent = nullptr);

    /// Shows these entries, in order.
    void setSuggestions(const AppSuggestionList& suggestions);
    const AppSuggestionList& suggestions() const { return m_suggestions; }

    /// The card at a position when it has been built, else null.
    SuggestionCard* cardAt(qsizetype index) const;
    /// Every card made so far, shown or kept for later.
    qsizetype builtCardCount() const { return m_madeCount; }
    /// The positions whose cards are built for the current list.
    QList<qsizetype> builtPositions() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    qreal columnWidth() const;
    int estimatedRowHeight(qsizetype row) const;
    int cardWidth() const;
    void computeRowTops();
    void relayout();
    /// Builds the cards of the rows in view; true when a row's height changed.
    bool buildRowsInView();
    void buildVisibleRows();
    void placeCards();
    SuggestionCard* takeKeptCard(const AppSuggestion& suggestion);

    CardFactory m_factory;
    QWidget* m_canvas;
    AppSuggestionList m_suggestions;
    std::vector<SuggestionCard*> m_cells;
    /// Row heights: estimated until the row's cards are built.
    std::vector<int> m_rowHeights;
    std::vector<int> m_rowTops;
    /// Cards not in the current list, by entry.
    QHash<AppSuggestion, QList<SuggestionCard*>> m_kept;
    qsizetype m_madeCount = 0;
    bool m_building = false;
};
