/*
 * Fills the widget's whole rectangle with one antialiased rounded shape at 60 percent opacity, so
 * the content beneath stays visible.
 */
#include "VKEditAppItemOverlayView.h"

#include "ui/kit/KitPainting.h"

#include <QPainter>

VKEditAppItemOverlayView::VKEditAppItemOverlayView(QWidget* parent) : QWidget(parent) {}

void VKEditAppItemOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitPainting::roundedRect(QRectF(rect()), CornerRadius), fillColor());
}
