#pragma once

#include "ui/export/store/ExportConfigViewModel.h"

#include <QWidget>

#include <functional>

class LazyRowList;
class QLabel;
class QLineEdit;
class QStackedWidget;
class SystemStyleButton;

/// The export window's content: a header, the exportable apps with a search field, a box that
/// selects all and one row per app, and a footer with the counts and the Cancel and Export
/// buttons. It owns its view model and loads the list each time it comes on screen; it keeps
/// only the search text itself. Escape cancels; Return exports while something is selected.
class ExportConfigView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize ViewSize{540, 640};

    enum class State
    {
        loading,
        empty,
        list,
    };

    /// dismiss closes whatever shows the view.
    explicit ExportConfigView(std::function<void()> dismiss, QWidget* parent = nullptr);

    ExportConfigViewModel& viewModel() { return m_viewModel; }
    State state() const;
    QString searchText() const;
    void setSearchText(const QString& text);
    /// The rows shown: every app while the search is empty, else those whose name or address
    /// contains the search text, ignoring case.
    const ExportAppList& filteredApps() const { return m_filteredApps; }

    static ExportAppList filter(const ExportAppList& apps, const QString& searchText);
    /// "2 of 5 selected" without a search, "2 selected • 3 of 5 shown" with one.
    static QString countsText(qsizetype selected, qsizetype shown, qsizetype total, bool searching);
    /// "checkmark.square.fill" when all are selected, "minus.square.fill" when some are,
    /// "square" when none is.
    static QString selectAllSymbol(bool allSelected, bool anySelected);

    QLabel* countsLine() const { return m_counts; }
    SystemStyleButton* selectAllBox() const { return m_selectAll; }
    SystemStyleButton* clearSearchButton() const { return m_clearSearch; }
    SystemStyleButton* cancelButton() const { return m_cancel; }
    SystemStyleButton* exportButton() const { return m_export; }
    LazyRowList* rowList() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeLoadingState();
    QWidget* makeEmptyState();
    QWidget* makeListState();
    QWidget* makeSearchBar();
    QWidget* makeColumnHeader();
    QWidget* makeFooter();
    QWidget* makeRow(int position, QWidget* parent);

    void refreshState();
    void refreshRows();
    void refreshSelection();
    void refreshCounts();
    void exportAndDismiss();

    std::function<void()> m_dismiss;
    ExportConfigViewModel m_viewModel;
    ExportAppList m_filteredApps;

    QStackedWidget* m_middle = nullptr;
    QWidget* m_loadingState = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_listState = nullptr;
    QLineEdit* m_search = nullptr;
    SystemStyleButton* m_clearSearch = nullptr;
    SystemStyleButton* m_selectAll = nullptr;
    LazyRowList* m_rows = nullptr;
    QLabel* m_counts = nullptr;
    SystemStyleButton* m_cancel = nullptr;
    SystemStyleButton* m_export = nullptr;
};
