#pragma once

#include <QPointer>
#include <QWidget>

class AppLibraryList;
class HomescreenStore;
class LibraryChip;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

/// The right-hand pane of the home window: "Your Apps", the search field, the filter and
/// sort chips, then the list of apps (or the loading state, or one of two empty states) and
/// the count of the apps shown. It keeps no state: it shows the store and writes the
/// store's inputs, asking it to filter again after each.
class AppLibraryPanel final : public QWidget
{
    Q_OBJECT

public:
    enum class Content
    {
        Loading,
        List,
        NoApps,
        NoResults,
    };
    Q_ENUM(Content)

    static constexpr int HeaderSpacing = 12;
    static constexpr int HeaderSidePadding = 20;
    static constexpr int HeaderVerticalPadding = 16;

    explicit AppLibraryPanel(HomescreenStore* store, QWidget* parent = nullptr);

    /// What the pane shows now, and whether the count footer is there.
    Content content() const;
    bool isFooterShown() const;
    QString footerText() const;
    /// The empty state's symbol, title and subtitle as shown now.
    QString emptySymbol() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;

    QLineEdit* searchField() const { return m_searchField; }
    QToolButton* clearButton() const { return m_clearButton; }
    LibraryChip* filterChip() const { return m_filterChip; }
    LibraryChip* sortChip() const { return m_sortChip; }
    LibraryChip* directionChip() const { return m_directionChip; }
    AppLibraryList* list() const { return m_list; }
    /// Where the part that follows the list (its states and the count) begins; the header
    /// above it does not change with the list.
    int contentTop() const;

    /// "1 app", "2 apps", …
    static QString countText(qsizetype count);

private:
    QWidget* buildHeader();
    QWidget* buildSearchField();
    QWidget* buildFilterBar();
    QWidget* buildLoadingState();
    QWidget* buildEmptyState();
    QWidget* buildFooter();
    void connectStore();
    void fillMenu(LibraryChip* chip);
    void searchTextChanged();
    void clearSearch();
    void refreshChips();
    void refreshContent();
    void refreshList();

    QPointer<HomescreenStore> m_store;
    QString m_observedSearchText;
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_clearButton = nullptr;
    LibraryChip* m_filterChip = nullptr;
    LibraryChip* m_sortChip = nullptr;
    LibraryChip* m_directionChip = nullptr;
    QStackedWidget* m_content = nullptr;
    AppLibraryList* m_list = nullptr;
    class SymbolLabel* m_emptySymbol = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptySubtitle = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_footerText = nullptr;
};
