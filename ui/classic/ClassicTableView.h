#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QMap>
#include <QPointer>

#include <functional>

class ClassicTableView;

/// What a classic table asks of the object that fills it (its data source and delegate in
/// one): how many rows there are and the view of a row.
class ClassicTableDataSource
{
public:
    virtual ~ClassicTableDataSource() = default;

    virtual int numberOfRowsInTableView(ClassicTableView* tableView) = 0;
    /// A view for the row, usually made with ClassicTableView::makeViewWithIdentifier and
    /// filled from the row's record; the table takes it over.
    virtual QWidget* viewForTableColumn(ClassicTableView* tableView, int row) = 0;
};

/// A one-column table of row views of one height, as the classic windows use it: a row's view
/// is made by the data source when the row first comes into view (or when someone asks for it
/// with viewAtRow) and kept until the next reload, so a list of thousands costs what a
/// screenful costs. Rows are never selected. The focus moving into a row scrolls it into view,
/// and one row below the visible ones is always made, so Tab walks on through the list.
class ClassicTableView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int DefaultRowHeight = 30;

    explicit ClassicTableView(QWidget* parent = nullptr);
    ~ClassicTableView() override;

    /// The data source must be a QObject; the table forgets it when it is destroyed.
    void setDataSource(QObject* dataSource);
    QObject* dataSource() const { return m_dataSourceObject; }

    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }

    /// Registers how views of an identifier are made (the interface file's row prototypes).
    using Prototype = std::function<QWidget*()>;
    void registerPrototype(const QString& identifier, Prototype prototype);
    /// A new view of the identifier; nullptr when none is registered.
    QWidget* makeViewWithIdentifier(const QString& identifier) const;

    /// Drops every row view and asks the data source again; the rows in view are made anew.
    void reloadData();
    int numberOfRows() const { return m_rowCount; }
    /// The row's view; when it is not made yet, made now only when makeIfNecessary is set.
    QWidget* viewAtRow(int row, bool makeIfNecessary);
    /// The views made so far, by row.
    QMap<int, QWidget*> madeViews() const { return m_views; }
    /// Scrolls so that the row can be seen, making it.
    void scrollRowToVisible(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    ClassicTableDataSource* source() const;
    void updateScrollRange();
    void layoutRows();
    void placeRow(int row, QWidget* view);
    void focusMoved(QWidget* now);

    QPointer<QObject> m_dataSourceObject;
    QHash<QString, Prototype> m_prototypes;
    int m_rowHeight = DefaultRowHeight;
    int m_rowCount = 0;
    QMap<int, QWidget*> m_views;
    QMetaObject::Connection m_focusWatch;
};
