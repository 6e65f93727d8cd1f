/*
 * Gives the control its own red and white fills while the base class still draws the label and
 * image, and keeps an unselected label readable on white under a dark palette.
 */
#include "CustomizeSegmentControl.h"

#include "platform/gui/Appearance.h"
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
    // Comes after the fill, which would otherwise cover the label and image.
    SegmentedControl::drawSegment(painter, segment, frame);
}

QColor CustomizeSegmentControl::labelColor(int segment) const
{
    if (segment != selectedSegment() && Appearance::isDark(palette()))
        return SystemColors::resolve(SystemColors::Role::Label,
                                     Appearance::standardPalette(Appearance::Scheme::Light));
    return SegmentedControl::labelColor(segment);
}
