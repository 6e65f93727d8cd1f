#pragma once

#include "platform/widgets/SegmentedControl.h"

/// A segmented control whose selected segment is painted red and the others white,
/// under the ordinary label and image.
class CustomizeSegmentControl final : public SegmentedControl
{
    Q_OBJECT

public:
    using SegmentedControl::SegmentedControl;

    /// The fill of a segment.
    static QColor fillColor(bool selected);

    /// Fills the segment, then draws its label and image as the platform does.
    void drawSegment(QPainter& painter, int segment, const QRectF& frame) override;

protected:
    /// An unselected segment stays white in every appearance, so in the dark one its label
    /// takes the label colour of the light appearance; otherwise the button text as usual.
    QColor labelColor(int segment) const override;
};
