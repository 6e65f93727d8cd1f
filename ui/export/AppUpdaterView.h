#pragma once

#include "ui/export/store/AppUpdaterStore.h"

#include <QWidget>

#include <functional>
#include <memory>

class LazyRowList;
class QLabel;
class QProgressBar;
class QStackedWidget;
class SystemStyleButton;

/// The batch update window's content: a header with "Done" and the running version, then
/// the progress of a running batch, or a spinner while the apps are read, or the apps with
/// their status and a button that updates the outdated ones, or a note that there are none. It shares its
/// store with a running batch, which therefore outlives the view.
class AppUpdaterView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize MinimumSize{500, 400};

    enum class State
    {
        updating,
        loading,
        list,
        empty,
    };

    /// dismiss closes whatever shows the view. The store is filled when the view is made.
    explicit AppUpdaterView(std::function<void()> dismiss, QWidget* parent = nullptr);

    AppUpdaterStore& store() const { return *m_store; }
    State state() const;

    /// "Update All 1 App", "Update All 3 Apps".
    static QString updateAllTitle(qsizetype outdated);

    SystemStyleButton* doneButton() const { return m_done; }
    SystemStyleButton* updateAllButton() const { return m_updateAll; }
    QLabel* versionLine() const { return m_version; }
    QLabel* upToDateLine() const { return m_upToDateText; }
    QLabel* updatingLine() const { return m_updatingApp; }
    QLabel* progressLine() const { return m_progressCount; }
    QProgressBar* progressBar() const { return m_progress; }
    LazyRowList* rowList() const { return m_rows; }

private:
    QWidget* makeHeader();
    QWidget* makeUpdatingState();
    QWidget* makeListState();
    QWidget* makeEmptyState();

    void refreshState();
    void refreshList();
    void refreshVersion();
    void refreshProgress();

    std::function<void()> m_dismiss;
    std::shared_ptr<AppUpdaterStore> m_store;

    SystemStyleButton* m_done = nullptr;
    QLabel* m_version = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_updatingState = nullptr;
    QWidget* m_loadingState = nullptr;
    QWidget* m_listState = nullptr;
    QWidget* m_emptyState = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_updatingApp = nullptr;
    QLabel* m_progressCount = nullptr;
    LazyRowList* m_rows = nullptr;
    SystemStyleButton* m_updateAll = nullptr;
    QWidget* m_upToDate = nullptr;
    QLabel* m_upToDateText = nullptr;
};
