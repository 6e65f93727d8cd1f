/*
 * Fills a rounded rectangle with the colour awakeFromNib copied; a colour set later stays unseen
 * until awakeFromNib runs again.
 */
#include "VKRoundedBox.h"

#include "ui/kit/KitPainting.h"

#include <QPainter>

VKRoundedBox::VKRoundedBox(QWidget* parent) : QWidget(parent) {}

void VKRoundedBox::awakeFromNib()
{
    m_layerColor = m_backgroundColor;
    update();
}

void VKRoundedBox::paintEvent(QPaintEvent*)
{
    if (!m_layerColor.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitPainting::roundedRect(QRectF(rect()), CornerRadius), m_layerColor);
}
