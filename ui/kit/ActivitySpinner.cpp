/*
 * Draws a ring of fading spokes and moves the bright one with a looping animation. The animation
 * supplies only a step number; a change of it requests a repaint, and paintEvent() derives the
 * picture from that number. Showing the widget starts the animation and hiding it stops it.
 */
#include "ActivitySpinner.h"

#include "DesignTokens.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

ActivitySpinner::ActivitySpinner(int side, QWidget* parent)
    : QWidget(parent), m_turn(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    m_turn->setStartValue(0);
    // Integer end points give whole steps: 8 spokes in 1000 ms make 125 ms for each.
    m_turn->setEndValue(SpokeCount);
    m_turn->setDuration(TurnDuration);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ActivitySpinner::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

bool ActivitySpinner::isSpinning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_color.isValid() ? m_color : Tokens::Colors::secondaryText().resolve(palette());
    const qreal side = qMin(width(), height());
    const qreal outer = side / 2;
    const qreal inner = outer * 0.45;
    QPen pen(base, qMax(1.0, side / 9), Qt::SolidLine, Qt::RoundCap);
    painter.translate(width() / 2.0, height() / 2.0);
    // The end value 8 wraps to spoke 0, where the next turn starts.
    const int head = m_turn->currentValue().toInt() % SpokeCount;
    for (int spoke = 0; spoke < SpokeCount; ++spoke) {
        // The head spoke is full strength; the ones behind it fade.
        const int behind = (head - spoke + SpokeCount) % SpokeCount;
        QColor color = base;
        // The distance runs from 0 to 7, so the strength falls from 1.0 to 0.2 of the base alpha.
        color.setAlphaF(float(base.alphaF() * (1.0 - 0.8 * behind / (SpokeCount - 1))));
        pen.setColor(color);
        painter.setPen(pen);
        // The quarter turn puts spoke 0 at the top; as y points down, rising numbers go clockwise.
        const qreal angle = 2 * M_PI * spoke / SpokeCount - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Ends half a pen width early to leave room for the round cap: side 18 gives outer 9, pen
        // 2 and an end at 8.
        painter.drawLine(direction * inner, direction * (outer - pen.widthF() / 2));
    }
}
