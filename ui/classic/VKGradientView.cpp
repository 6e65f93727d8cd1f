/*
 * Captures a two-colour gradient when awakeFromNib() runs and paints that copy from then on. Later
 * changes to colours, direction or size need another awakeFromNib() to show.
 */
#include "VKGradientView.h"

#include "ui/kit/KitPainting.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

VKGradientView::VKGradientView(QWidget* parent) : QWidget(parent) {}

void VKGradientView::awakeFromNib()
{
    // With a colour missing, a gradient installed earlier is kept; without one, nothing is
    // painted.
    if (m_gradientColor1.isValid() && m_gradientColor2.isValid())
        m_installed = gradientLayer();
    if (m_cornerRadius > 0)
        m_layerRadius = m_cornerRadius;
    update();
}

QGradientStops VKGradientView::gradientStops() const
{
    return {{0.0, m_gradientColor2}, {1.0, m_gradientColor1}};
}

VKGradientView::GradientLayer VKGradientView::gradientLayer() const
{
    GradientLayer layer;
    layer.frame = QRectF(rect());
    layer.stops = gradientStops();
    layer.startPoint = m_isHorizontal ? QPointF(0, 0.5) : QPointF(0.5, 0);
    layer.endPoint = m_isHorizontal ? QPointF(1, 0.5) : QPointF(0.5, 1);
    layer.cornerRadius = m_cornerRadius > 0 ? m_cornerRadius : 0;
    return layer;
}

void VKGradientView::paintEvent(QPaintEvent*)
{
    if (!m_installed)
        return;
    const GradientLayer& layer = *m_installed;
    // Unit points count from the lower left; Qt paints from the top left.
    const auto toWidget = [&layer](QPointF unit) {
        return QPointF(layer.frame.x() + unit.x() * layer.frame.width(),
                       layer.frame.y() + (1 - unit.y()) * layer.frame.height());
    };
    // For a frame of 200 by 100 at the origin, the vertical gradient runs from (100, 100) up to
    // (100, 0), the horizontal one from (0, 50) to (200, 50).
    QLinearGradient gradient(toWidget(layer.startPoint), toWidget(layer.endPoint));
    gradient.setStops(layer.stops);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip follows the current bounds, while the filled path keeps the frame captured at
    // loading.
    if (m_layerRadius > 0)
        painter.setClipPath(KitPainting::roundedRect(QRectF(rect()), m_layerRadius));
    painter.fillPath(KitPainting::roundedRect(layer.frame, layer.cornerRadius), gradient);
}

void VKGradientView::mousePressEvent(QMouseEvent* event)
{
    // An accepted event is not passed on to the parent widget.
    event->accept();
}

void VKGradientView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
