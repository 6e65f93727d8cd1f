/*
 * Paints a rounded panel from values copied by awakeFromNib(); a setter called later shows nothing
 * until that runs again.
 */
#include "VKFilledView.h"

#include "ui/kit/KitPainting.h"

#include <QPainter>

VKFilledView::VKFilledView(QWidget* parent) : QWidget(parent) {}

void VKFilledView::awakeFromNib()
{
    // An invalid colour or a radius of 0 or less keeps the value taken before.
    if (m_backgroundColor.isValid())
        m_layerColor = m_backgroundColor;
    if (m_cornerRadius > 0)
        m_layerRadius = m_cornerRadius;
    update();
}

void VKFilledView::paintEvent(QPaintEvent*)
{
    if (!m_layerColor.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitPainting::roundedRect(QRectF(rect()), m_layerRadius), m_layerColor);
}
