#pragma once

#include "platform/widgets/SegmentedControl.h"

/// A segmented control on a dark rounded track whose selected segment sits on a blue
/// highlight; it draws every label itself, the selected one brighter. Without a selected
/// segment there is no highlight.
class VKSegmentedControl : public SegmentedControl
{
    Q_OBJECT

public:
    static constexpr qreal TrackRadius = 4;
    static constexpr qreal HighlightRadius = 3;
    static constexpr qreal LabelFontSize = 12;
    static QColor trackColor() { return QColor::fromRgbF(0, 0, 0, 0.15f); }
    static QColor highlightColor() { return QColor(15, 135, 240); }
    static QColor labelColorFor(bool selected);

    explicit VKSegmentedControl(QWidget* parent = nullptr);

    /// The highlight behind a selected segment: (width − 4) ÷ count wide, 2 in from the top
    /// and the left of its slot, 4 shorter than the control.
    static QRectF highlightFrame(const QSizeF& bounds, int count, int selected);
    /// The width of one label's slot: (width − 2) ÷ count.
    static qreal labelSlotWidth(qreal boundsWidth, int count);
    /// Where a label of that width starts: centred in its slot.
    static qreal labelX(int segment, qreal slotWidth, qreal textWidth);
    static constexpr qreal LabelY = 2;

    /// The highlight as last laid out; empty while no segment is selected.
    QRectF selectedLayerFrame() const { return m_highlight; }
    /// The label shown on the highlight.
    QString selectedText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateSelected();

    QRectF m_highlight;
};
