/*
 * Paints a rounded square with a diagonal gradient and a translucent highlight, each measured as a
 * fraction of the side, so that the design scales with the size.
 */
#include "BenchPictures.h"

#include <QPainter>

namespace BenchPictures {

QImage appIcon(int side, QImage::Format format)
{
    QImage image(side, side, format);
    // A new QImage has uninitialised pixels, and the margin around the square is never painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient background(0, 0, side, side);
    background.setColorAt(0, QColor(0x20, 0x80, 0xc0));
    background.setColorAt(1, QColor(0xe0, 0x40, 0x60));
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9), side * 0.2, side * 0.2);
    QRadialGradient light(side * 0.4, side * 0.4, side * 0.35);
    light.setColorAt(0, QColor(255, 255, 255, 200));
    // The gradient reaches zero at 0.35 of the side but the ellipse ends at 0.3, so its rim keeps
    // an alpha of about 29.
    light.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(light);
    painter.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.6, side * 0.6));
    return image;
}

} // namespace BenchPictures
