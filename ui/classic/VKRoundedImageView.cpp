/*
 * Clips the painter before the inherited drawImage runs; a radius of zero or less leaves it
 * unclipped.
 */
#include "VKRoundedImageView.h"

#include "ui/kit/KitPainting.h"

#include <QPainter>

void VKRoundedImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_cornerRadius > 0)
        painter.setClipPath(KitPainting::roundedRect(QRectF(rect()), m_cornerRadius));
    drawImage(painter);
}
