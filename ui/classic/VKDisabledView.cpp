/*
 * Accepting a mouse event stops Qt from offering it to the parent widget, so presses, releases and
 * double clicks end at this view. The stored tracking rectangle is taken from the view's own
 * bounds again after each resize.
 */
#include "VKDisabledView.h"

#include <QMouseEvent>

VKDisabledView::VKDisabledView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void VKDisabledView::awakeFromNib()
{
    updateTrackingAreas();
}

void VKDisabledView::updateTrackingAreas()
{
    m_trackingArea = rect();
}

void VKDisabledView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateTrackingAreas();
}

void VKDisabledView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void VKDisabledView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void VKDisabledView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void VKDisabledView::enterEvent(QEnterEvent* event)
{
    event->accept();
}

void VKDisabledView::leaveEvent(QEvent* event)
{
    event->accept();
}
