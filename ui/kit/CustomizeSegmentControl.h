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
};
