#pragma once

#include "ui/model/TessavineApp.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMap>
#include <QPointer>

class AppRow;
class HomescreenStore;
class QKeyEvent;

/// The library's scrolling list of apps. Only the rows that can be seen have widgets; the
/// others are made as they scroll into view and dropped as they leave it, except the row that
/// holds the keyboard focus, which stays (out of sight) until the focus leaves it. Rows are
/// keyed by their position in the list, since two records may share an identifier. Up and
/// Down move the keyboard focus to the next row, Page Up and Page Down by a page, Home and
/// End to the first and the last row, Tab and Shift+Tab to the next and the previous row in
/// list order (leaving the list past its ends); the row that takes the focus is scrolled
/// into view.
class AppLibraryList final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int RowSpacing = 1;
    static constexpr int TopPadding = 8;

    AppLibraryList(HomescreenStore* store, QWidget* parent = nullptr);

    /// Replaces the list; every row is built anew.
    void setApps(const QList<TessavineApp>& apps);
    const QList<TessavineApp>& apps() const { return m_apps; }

    /// The rows that exist now, in list order.
    QList<AppRow*> builtRows() const;
    /// The position of each built row in the list, in order.
    QList<int> builtPositions() const { return m_rows.keys(); }
    /// The height of one row.
    int rowHeight() const;
    /// Scrolls so that the row at the position can be seen.
    void ensureVisible(int position);
    /// How many rows Page Up and Page Down move: the rows the list shows whole, at least one.
    int rowsPerPage() const;
    /// Scrolls the row at the position into view and gives it the keyboard focus, which
    /// announces it to assistive technology. Positions outside the list do nothing.
    void focusRow(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateScrollRange();
    void layoutRows();
    /// Where a key moves the focus from the row at the position; -1 for other keys.
    int positionAfterKey(int key, int position) const;
    /// The row Tab or Shift+Tab moves to from the row at the position; -1 for other keys and
    /// past either end of the list, where the focus leaves it.
    int positionAfterTab(const QKeyEvent& key, int position) const;
    /// Puts the built rows in list order in the window's focus chain.
    void orderRowsForTab();
    /// Whether the keyboard focus of the row's window is in the row, also while another
    /// window is active.
    static bool holdsFocus(const AppRow* row);
    AppRow* makeRow(int position);
    void dropRow(int position);

    QPointer<HomescreenStore> m_store;
    QList<TessavineApp> m_apps;
    QMap<int, AppRow*> m_rows;
    mutable int m_rowHeight = 0;
};
