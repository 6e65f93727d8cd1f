/*
 * Paints a segmented control in layers: track, highlight, labels, then a focus ring. The geometry
 * comes from static functions that depend only on their arguments, while count, labels and
 * selection are read from the base class. Each paint lays out the highlight afresh, so m_highlight
 * reflects the size and selection of the last paint.
 */
#include "VKSegmentedControl.h"

#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicFonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

VKSegmentedControl::VKSegmentedControl(QWidget* parent) : SegmentedControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFont(ClassicFonts::semibold(LabelFontSize));
}

QColor VKSegmentedControl::labelColorFor(bool selected)
{
    return QColor::fromRgbF(160 / 255.0f, 210 / 255.0f, 250 / 255.0f, selected ? 1.0f : 0.5f);
}

QRectF VKSegmentedControl::highlightFrame(const QSizeF& bounds, int count, int selected)
{
    if (count <= 0 || selected < 0 || selected >= count)
        return {};
    // Example: bounds of 204 × 24 with 4 segments and segment 1 selected give a width of 50 and
    // the frame (52, 2, 50, 20).
    const float segmentWidth = float(bounds.width() - 4) / float(count);
    const float x = float(selected) * segmentWidth + 2.0f;
    return QRectF(x, 2, segmentWidth, bounds.height() - 4);
}

qreal VKSegmentedControl::labelSlotWidth(qreal boundsWidth, int count)
{
    // Label slots leave out 2, not the highlight's 4: at width 204 with 4 segments a slot is 50.5
    // wide.
    return count > 0 ? qreal(float(boundsWidth - 2) / float(count)) : 0.0;
}

qreal VKSegmentedControl::labelX(int segment, qreal slotWidth, qreal textWidth)
{
    // Example: segment 1 with a slot of 50.5 and text 30.5 wide starts at 50.5 + 10 = 60.5.
    return qreal(float(segment * slotWidth + (slotWidth - textWidth) * 0.5));
}

QString VKSegmentedControl::selectedText() const
{
    return selectedSegment() >= 0 ? label(selectedSegment()) : QString();
}

void VKSegmentedControl::updateSelected()
{
    m_highlight = highlightFrame(size(), segmentCount(), selectedSegment());
}

QSize VKSegmentedControl::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (int i = 0; i < segmentCount(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(label(i)));
    // Every segment gets the widest label plus 20, as segments share one width. With 3 labels, the
    // widest 40, that is 60 × 3 + 4 = 184; without segments it is 24.
    return QSize(qCeil((widest + 20) * qMax(1, segmentCount()) + 4), 24);
}

void VKSegmentedControl::keyPressEvent(QKeyEvent* event)
{
    const int count = segmentCount();
    if (count > 0 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // With nothing selected, Right starts from -1 and lands on the first segment, while Left
        // starts from count and lands on the last. At either end the bound below stops the
        // selection from wrapping round.
        const int from = selectedSegment() < 0 ? (step > 0 ? -1 : count) : selectedSegment();
        setSelectedSegment(qBound(0, from + step, count - 1));
        return;
    }
    SegmentedControl::keyPressEvent(event);
}

void VKSegmentedControl::paintEvent(QPaintEvent*)
{
    updateSelected();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor());
    painter.drawRoundedRect(QRectF(rect()), TrackRadius, TrackRadius);
    if (!m_highlight.isEmpty()) {
        painter.setBrush(highlightColor());
        painter.drawRoundedRect(m_highlight, HighlightRadius, HighlightRadius);
    }

    const int count = segmentCount();
    if (count < 1)
        return;
    const QFont labelFont = ClassicFonts::semibold(LabelFontSize);
    const QFontMetricsF metrics(labelFont);
    painter.setFont(labelFont);
    const qreal slot = labelSlotWidth(width(), count);
    for (int i = 0; i < count; ++i) {
        const QString text = label(i);
        const qreal x = labelX(i, slot, metrics.horizontalAdvance(text));
        painter.setPen(labelColorFor(i == selectedSegment()));
        // drawText takes the baseline, so adding the ascent puts the top of the text line at
        // LabelY.
        painter.drawText(QPointF(x, LabelY + metrics.ascent()), text);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ClassicColors::accentColor(palette()), 1.5));
        // 0.75 is half the pen's width, which keeps the ring from being cut off at the widget's
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), TrackRadius, TrackRadius);
    }
}
