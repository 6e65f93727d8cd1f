#pragma once

#include "ui/suggestions/AppCategory.h"
#include "ui/suggestions/AppSuggestion.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class AppSuggestionsStore;
class CategoryChip;
class QDialog;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QStackedWidget;
class SuggestionGrid;
class SymbolLabel;
class TokenLabel;
class WizardSheet;

/// The suggestions window: the catalogue of suggested sites and multi-tab sets, narrowed by
/// category and search text, from which the user installs one entry through the creation
/// wizard in a sheet. It owns its store; the presenter gives its size (600 x 400) and the
/// dismiss action that the close button runs.
class AppSuggestionsView final : public QWidget
{
    Q_OBJECT

public:
    enum class ContentState
    {
        Loading,
        Results,
        Empty
    };

    explicit AppSuggestionsView(std::function<void()> dismiss, QWidget* parent = nullptr);
    ~AppSuggestionsView() override;

    AppSuggestionsStore& store() const { return *m_store; }

    QString searchText() const;
    void setSearchText(const QString& text);
    bool showingAppCreation() const { return m_showingAppCreation; }
    const std::optional<AppSuggestion>& selectedSuggestion() const { return m_selectedSuggestion; }

    /// The selected category's entries that match the search text, in order.
    AppSuggestionList visibleSuggestions() const;
    /// Whether the entry's name, description, address or category title contains the text,
    /// ignoring case; the text is used as typed.
    static bool matchesSearch(const AppSuggestion& suggestion, const QString& searchText);
    /// What the creation wizard is pre-filled from: exactly "name", "url", "tabs",
    /// "incognito", "isTemplate" and "iconFileName" (null when the entry names no icon).
    static QVariantMap wizardTemplate(const AppSuggestion& suggestion);

    ContentState contentState() const;
    /// The Empty state's symbol, heading and hint for the current search text.
    QString emptySymbol() const;
    QString emptyHeading() const;
    QString emptyHint() const;

    /// A chip's action.
    void selectCategory(AppCategory category);
    /// A card's Install: on the next turn selects the entry, then opens the install sheet.
    void installSuggestion(const AppSuggestion& suggestion);
    void closeWindow();
    void clearSearch();

    QList<CategoryChip*> chips() const { return m_chips; }
    SuggestionGrid* grid() const { return m_grid; }
    QLineEdit* searchField() const { return m_searchField; }
    QAbstractButton* clearButton() const { return m_clearButton; }
    QAbstractButton* closeButton() const { return m_closeButton; }
    /// The open install sheet, or null.
    QDialog* installSheet() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeSearchField();
    QWidget* makeCategoryBar();
    QWidget* makeLoadingState();
    QWidget* makeEmptyState();
    void rebuildChips();
    void refreshChips();
    void refreshCategoryList();
    void refreshContent();
    void setShowingAppCreation(bool showing);
    QWidget* makeInstallSheetContent(QDialog* sheet);

    AppSuggestionsStore* m_store;
    std::function<void()> m_dismiss;
    bool m_showingAppCreation = false;
    std::optional<AppSuggestion> m_selectedSuggestion;
    /// The store's list of the selected category, as of its last change.
    AppSuggestionList m_categoryList;

    QAbstractButton* m_closeButton = nullptr;
    QLineEdit* m_searchField = nullptr;
    QAbstractButton* m_clearButton = nullptr;
    QWidget* m_chipRow = nullptr;
    QList<CategoryChip*> m_chips;
    QStackedWidget* m_content = nullptr;
    SuggestionGrid* m_grid = nullptr;
    SymbolLabel* m_emptySymbol = nullptr;
    TokenLabel* m_emptyHeading = nullptr;
    TokenLabel* m_emptyHint = nullptr;
    WizardSheet* m_installSheet = nullptr;
};
