#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>

#include <functional>

class VKTableRowView;

/// The table of the classic windows: one column of row views of one height, each holding the
/// view its data source gives for that row. The data source keeps the views; the table only
/// places them, so a reload keeps every view that is still shown. A view the data source no
/// longer gives goes with the row that held it, unless it moved to another row. Rows are selected with
/// the pointer (Ctrl toggles a row, Shift extends) and with the arrow keys.
class BulkTableView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    /// The platform's table styles, by their values.
    enum class TableStyle
    {
        Automatic = 0,
        FullWidth = 1,
        Inset = 2,
        SourceList = 3,
        Plain = 4,
    };

    struct DataSource
    {
        std::function<qsizetype()> numberOfRows;
        /// The view of that row; null leaves the row empty.
        std::function<QWidget*(qsizetype row)> viewForRow;
    };

    static constexpr qreal SelectionXInset = 10;
    static constexpr qreal SelectionYInset = 3;

    explicit BulkTableView(QWidget* parent = nullptr);
    ~BulkTableView() override;

    void setDataSource(DataSource dataSource) { m_dataSource = std::move(dataSource); }
    /// Asks the data source again for the number of rows and the view of each.
    void reloadData();
    qsizetype numberOfRows() const { return m_rows.size(); }
    VKTableRowView* rowViewAtRow(qsizetype row) const;
    /// Whether some of the row lies inside the table's visible area.
    bool isRowInView(qsizetype row) const;
    QWidget* viewAtRow(qsizetype row) const;

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    TableStyle tableStyle() const { return m_tableStyle; }
    void setTableStyle(TableStyle style) { m_tableStyle = style; }

    QList<qsizetype> selectedRowIndexes() const;
    void selectRowIndexes(const QList<qsizetype>& rows, bool extend = false);
    void deselectAll();

    void scrollToEndOfDocument();
    /// The table's height: what a vertical layout of its rows has to work with.
    int boundsHeight() const;
    /// Room kept free around the rows; the platform's insets, as the viewport's margins.
    void setContentInsets(const QMargins& insets);
    QMargins contentInsets() const { return viewportMargins(); }
    bool automaticallyAdjustsContentInsets() const { return m_automaticInsets; }
    void setAutomaticallyAdjustsContentInsets(bool on) { m_automaticInsets = on; }

Q_SIGNALS:
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void layoutRows();
    void showRowsInView();
    void updateScrollRange();
    void pressRow(qsizetype row, Qt::KeyboardModifiers modifiers);
    void applySelection();

    DataSource m_dataSource;
    QWidget* m_document;
    QList<VKTableRowView*> m_rows;
    QList<bool> m_selected;
    qsizetype m_anchor = -1; ///< where Shift extends from
    qsizetype m_cursor = -1; ///< the row the arrow keys move from
    int m_rowHeight = 44;
    TableStyle m_tableStyle = TableStyle::Automatic;
    bool m_automaticInsets = true;
};
