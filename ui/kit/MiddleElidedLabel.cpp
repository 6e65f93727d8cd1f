#include "MiddleElidedLabel.h"

#include "AccessibleRole.h"

#include <QPainter>

MiddleElidedLabel::MiddleElidedLabel(ColorToken color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Announced as text, as a label would be (before any name: the interface is cached).
    AccessibleRole::set(this, QAccessible::StaticText);
}

void MiddleElidedLabel::setText(const QString& text)
{
    m_text = text;
    setToolTip(text);
    // Drawn, not a label: without the name a screen reader would find no text here.
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString MiddleElidedLabel::displayedText() const
{
    return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
}

QSize MiddleElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.resolve(palette()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedText());
}
