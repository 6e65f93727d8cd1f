/*
 * Paints a fixed-size arrow pointer that lets mouse events through to whatever lies beneath it.
 * The shadow polygon is filled first and the outlined arrow goes over it, both scaled about the
 * widget's centre.
 */
#include "CursorView.h"

#include "platform/gui/SystemColors.h"
#include "ui/kit/KitPainting.h"

#include <QPainter>

CursorView::CursorView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(FrameSize);
}

QPolygonF CursorView::shadowPolygon()
{
    return QPolygonF({{1, 1}, {1, 13}, {4, 10}, {6.5, 11}, {7.5, 8.5}, {6, 7.5}});
}

QPolygonF CursorView::pointerPolygon()
{
    return QPolygonF({{0, 0}, {0, 12}, {3, 9}, {5.5, 10}, {6.5, 7.5}, {5, 6.5}});
}

void CursorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = m_isClicking ? ClickingScale : 1.0;
    const QPointF centre = QRectF(rect()).center();
    KitPainting::scaleAbout(painter, centre, scale);

    painter.setPen(Qt::NoPen);
    painter.setBrush(SystemColors::withOpacity(SystemColors::black(), ShadowOpacity));
    painter.drawPolygon(shadowPolygon());
    painter.setBrush(SystemColors::white());
    QPen outline(SystemColors::black(), OutlineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.setPen(outline);
    painter.drawPolygon(pointerPolygon());
}
