/*
 * Draws a row of equally wide segments and keeps track of which one is selected. Painting, mouse
 * hits and the accessibility layer all take their geometry from segmentFrame(), so what is drawn,
 * clicked and reported to screen readers lines up. Clicks and calls from code both change the
 * selection through setSelectedSegment(), which stores the index, repaints, announces and then
 * signals.
 */
#include "SegmentedControl.h"

#include "SegmentedControlAccessible.h"

#include "platform/gui/SystemColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int SegmentPadding = 12;
constexpr int ControlHeight = 22;
constexpr qreal CornerRadius = 5;
} // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    // Must be in place before anything asks for this control's accessible interface, or Qt would
    // hand out its generic widget one.
    SegmentedControlAccessible::installFactory();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::setSegmentCount(int count)
{
    // A negative count empties the row; segments that remain keep their label and image.
    m_segments.resize(std::max(0, count));
    if (m_selected >= count)
        m_selected = -1;
    updateGeometry();
    update();
}

void SegmentedControl::setLabel(int segment, const QString& label)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    m_segments[segment].label = label;
    updateGeometry();
    update();
}

QString SegmentedControl::label(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].label : QString();
}

void SegmentedControl::setImage(int segment, const QIcon& image)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    m_segments[segment].image = image;
    update();
}

void SegmentedControl::setSelectedSegment(int segment)
{
    // -1 passes and clears the selection. Choosing the selected segment again stops here, so no
    // repeated signal goes out.
    if (segment < -1 || segment >= segmentCount() || segment == m_selected)
        return;
    const int previous = m_selected;
    // Stored before the announcement and the signal, since both can lead back to
    // selectedSegment().
    m_selected = segment;
    update();
    SegmentedControlAccessible::announceSelection(this, previous, segment);
    Q_EMIT selectedSegmentChanged(segment);
}

QRectF SegmentedControl::segmentFrame(int segment) const
{
    if (segmentCount() == 0)
        return {};
    // The width stays fractional: three segments in 100 pixels are 33.33 wide each, so the last
    // one still ends at the right edge.
    const qreal width = qreal(this->width()) / segmentCount();
    return QRectF(segment * width, 0, width, height());
}

QSize SegmentedControl::sizeHint() const
{
    int widest = 0;
    for (const Segment& segment : m_segments)
        widest = std::max(widest,
                          fontMetrics().horizontalAdvance(segment.label) + (segment.image.isNull() ? 0 : 18));
    return {segmentCount() * (widest + 2 * SegmentPadding), ControlHeight};
}

void SegmentedControl::drawSegment(QPainter& painter, int segment, const QRectF& frame)
{
    const Segment& s = m_segments[segment];
    const QFontMetrics metrics = fontMetrics();
    const int imageSize = s.image.isNull() ? 0 : 16;
    // The 4 pixel gap counts only when image and label are both there. A 40 pixel label with an
    // image makes 60, so in a frame from 0 to 100 the image starts at 20 and the label at 40.
    const qreal contentWidth =
        metrics.horizontalAdvance(s.label) + (imageSize && !s.label.isEmpty() ? imageSize + 4 : imageSize);
    qreal x = frame.center().x() - contentWidth / 2;
    if (imageSize) {
        s.image.paint(&painter,
                      QRect(int(x), int(frame.center().y() - imageSize / 2.0), imageSize, imageSize));
        x += imageSize + 4;
    }
    painter.setPen(labelColor(segment));
    painter.drawText(QRectF(x, frame.top(), frame.right() - x, frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, s.label);
}

QColor SegmentedControl::labelColor(int) const
{
    return palette().color(QPalette::ButtonText);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(bounds, CornerRadius, CornerRadius);
    painter.save();
    painter.setClipPath(outline);
    for (int i = 0; i < segmentCount(); ++i) {
        // Saved and restored per segment, so a pen or clip set by an override of drawSegment()
        // doesn't reach the next one.
        painter.save();
        drawSegment(painter, i, segmentFrame(i));
        painter.restore();
    }
    painter.restore();
    const QColor line = SystemColors::withOpacity(palette().color(QPalette::WindowText), 0.25);
    painter.setPen(QPen(line, 1));
    for (int i = 1; i < segmentCount(); ++i) {
        // Rounding and adding a half puts the one pixel line on a pixel's centre, which keeps it
        // sharp under antialiasing: 33.33 becomes 33.5.
        const qreal x = std::round(segmentFrame(i).left()) + 0.5;
        painter.drawLine(QPointF(x, bounds.top()), QPointF(x, bounds.bottom()));
    }
    painter.drawPath(outline);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < segmentCount(); ++i) {
        // QRectF counts its edges as inside, so a point on a shared edge goes to the lower
        // segment.
        if (segmentFrame(i).contains(event->position())) {
            setSelectedSegment(i);
            return;
        }
    }
}
