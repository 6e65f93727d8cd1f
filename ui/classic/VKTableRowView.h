#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

/// A table row of the classic windows: it carries one row's view and draws the row's
/// selection as a rounded rectangle inset from its edges.
class VKTableRowView : public QWidget
{
    Q_OBJECT

public:
    enum class SelectionHighlightStyle
    {
        None = -1,
        Regular = 0,
    };

    static constexpr qreal SelectionCornerRadius = 14;

    explicit VKTableRowView(QWidget* parent = nullptr);
    VKTableRowView(qreal xInset, qreal yInset, QWidget* parent = nullptr);

    qreal xInset() const { return m_xInset; }
    void setXInset(qreal inset) { m_xInset = inset; }
    qreal yInset() const { return m_yInset; }
    void setYInset(qreal inset) { m_yInset = inset; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    SelectionHighlightStyle selectionHighlightStyle() const { return m_highlightStyle; }
    void setSelectionHighlightStyle(SelectionHighlightStyle style);

    /// The row's view, laid over the whole row; the row takes it over. A view given before
    /// is hidden and stays a child until its owner moves or deletes it.
    void setCell(QWidget* cell);
    QWidget* cell() const { return m_cell; }

    /// Draws the selection: nothing for the style none, else the rounded rectangle on the
    /// bounds inset by the insets. The rectangle given is not used.
    void drawSelectionInRect(QPainter& painter, const QRectF& dirtyRect) const;
    /// Where the selection goes in a row of those bounds.
    static QRectF selectionRect(const QRectF& bounds, qreal xInset, qreal yInset);
    static QColor selectionColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal m_xInset = 0;
    qreal m_yInset = 0;
    bool m_selected = false;
    SelectionHighlightStyle m_highlightStyle = SelectionHighlightStyle::Regular;
    QPointer<QWidget> m_cell;
};
