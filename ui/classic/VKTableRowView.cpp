/*
 * Paints a rounded highlight behind one hosted widget and keeps that widget as large as the row.
 * Changing the selection only stores the state and asks for a repaint; paintEvent does the
 * drawing, and the hosted widget paints over it. The widget is tracked by a guarded pointer, which
 * turns null when the widget is deleted elsewhere.
 */
#include "VKTableRowView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

VKTableRowView::VKTableRowView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"VKTableRowView"_s);
}

VKTableRowView::VKTableRowView(qreal xInset, qreal yInset, QWidget* parent) : VKTableRowView(parent)
{
    m_xInset = xInset;
    m_yInset = yInset;
}

void VKTableRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void VKTableRowView::setSelectionHighlightStyle(SelectionHighlightStyle style)
{
    m_highlightStyle = style;
    update();
}

void VKTableRowView::setCell(QWidget* cell)
{
    if (m_cell == cell)
        return;
    // A view that has meanwhile moved to another parent is left alone, so it does not vanish from
    // its new place.
    if (m_cell && m_cell->parentWidget() == this)
        m_cell->hide();
    m_cell = cell;
    if (!cell)
        return;
    cell->setParent(this);
    cell->setGeometry(rect());
    // Changing the parent hides a widget, so it has to be shown again.
    cell->show();
}

QRectF VKTableRowView::selectionRect(const QRectF& bounds, qreal xInset, qreal yInset)
{
    // A 200 × 40 row with insets 10 and 4 gives a 180 × 32 rectangle at (10, 4).
    return bounds.adjusted(xInset, yInset, -xInset, -yInset);
}

QColor VKTableRowView::selectionColor()
{
    return QColor::fromRgbF(160 / 255.0f, 210 / 255.0f, 250 / 255.0f, 0.15f);
}

void VKTableRowView::drawSelectionInRect(QPainter& painter, const QRectF&) const
{
    if (m_highlightStyle == SelectionHighlightStyle::None)
        return;
    QPainterPath path;
    path.addRoundedRect(selectionRect(QRectF(rect()), m_xInset, m_yInset), SelectionCornerRadius,
                        SelectionCornerRadius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, selectionColor());
}

void VKTableRowView::paintEvent(QPaintEvent* event)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    drawSelectionInRect(painter, event->rect());
}

void VKTableRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_cell)
        m_cell->setGeometry(rect());
}
