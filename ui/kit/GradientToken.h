#pragma once

#include "ui/kit/ColorToken.h"

#include <QLinearGradient>
#include <QList>
#include <QPointF>
#include <QRectF>

/// A linear gradient of the design: colour stops between a start and an end point given
/// in unit coordinates of the area it fills.
class GradientToken final
{
public:
    struct Stop
    {
        qreal location;
        ColorToken color;
    };

    GradientToken(QList<Stop> stops, QPointF start, QPointF end);

    const QList<Stop>& stops() const { return m_stops; }
    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }

    /// The gradient laid over the given area.
    QLinearGradient resolve(const QRectF& area, const QPalette& palette) const;

private:
    QList<Stop> m_stops;
    QPointF m_start;
    QPointF m_end;
};
