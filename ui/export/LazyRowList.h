#pragma once

#include <QAbstractScrollArea>
#include <QMap>
#include <QMargins>

#include <functional>

/// A scrolling column of rows of one height in which only the rows that can be seen have
/// widgets: the others are made as they scroll into view and dropped as they leave it, so a
/// list of thousands costs what a screenful costs. Up and Down move the keyboard focus from
/// a focused row to its neighbour.
class LazyRowList final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    /// Makes the row at the position, as a child of the parent.
    using Factory = std::function<QWidget*(int position, QWidget* parent)>;

    LazyRowList(int rowHeight, int spacing, QMargins padding, Factory factory, QWidget* parent = nullptr);

    /// Drops every row; the ones in view are made anew.
    void setRowCount(int count);
    int rowCount() const { return m_count; }
    int rowHeight() const { return m_rowHeight; }

    /// The rows that exist now, in list order.
    QList<QWidget*> builtRows() const { return m_rows.values(); }
    /// The row at the position, when it exists now.
    QWidget* builtRow(int position) const { return m_rows.value(position); }
    /// Scrolls so that the row at the position can be seen, and makes it.
    void ensureVisible(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int stride() const { return m_rowHeight + m_spacing; }
    void updateScrollRange();
    void layoutRows();
    void dropRow(int position);

    int m_rowHeight;
    int m_spacing;
    QMargins m_padding;
    Factory m_factory;
    int m_count = 0;
    QMap<int, QWidget*> m_rows;
};
