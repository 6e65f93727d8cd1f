#include "CustomizeSegmentControl.h"

#include "platform/gui/SystemColors.h"

#include <QPainter>

QColor CustomizeSegmentControl::fillColor(bool selected)
{
    return selected ? SystemColors::red() : SystemColors::white();
}

void CustomizeSegmentControl::drawSegment(QPainter& painter, int segment, const QRectF& frame)
{
    // The painter's own compositing mode applies, as the platform's fill does.
    painter.fillRect(frame, fillColor(segment == selectedSegment()));
    SegmentedControl::drawSegment(painter, segment, frame);
}
