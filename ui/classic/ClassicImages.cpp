/*
 * Renders a named SVG resource into a transparent image at the wanted scale.
 */
#include "ClassicImages.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

QImage ClassicImages::named(const QString& name, qreal scale)
{
    const QString path = u":/classic/"_s + name + u".svg"_s;
    // A slash would let the name reach into other resource folders, so it counts as unknown.
    if (name.contains(QLatin1Char('/')) || !QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    const QSize points =
        renderer.defaultSize().isEmpty() ? QSize(CheckboxSide, CheckboxSide) : renderer.defaultSize();
    // At scale 2 a 14-point picture gets 28 pixels a side; with the ratio set, the painter below
    // still works in points.
    QImage image(points * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(points)));
    return image;
}
