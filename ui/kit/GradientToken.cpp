/*
 * Turns stops and end points stored in unit coordinates into a QLinearGradient for one area,
 * looking colours up in the palette on each call.
 */
#include "GradientToken.h"

GradientToken::GradientToken(QList<Stop> stops, QPointF start, QPointF end)
    : m_stops(std::move(stops)), m_start(start), m_end(end)
{}

QLinearGradient GradientToken::resolve(const QRectF& area, const QPalette& palette) const
{
    // Unit (0.5, 1) in a 100 by 40 area at (10, 20) gives (60, 60).
    const auto at = [&](QPointF unit) {
        return QPointF(area.left() + unit.x() * area.width(), area.top() + unit.y() * area.height());
    };
    QLinearGradient gradient(at(m_start), at(m_end));
    for (const Stop& stop : m_stops)
        gradient.setColorAt(stop.location, stop.color.resolve(palette));
    return gradient;
}
