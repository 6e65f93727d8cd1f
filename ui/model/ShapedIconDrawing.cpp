#include "ShapedIconDrawing.h"

#include <QImage>
#include <QPainter>

QRectF ShapedIconDrawing::shapeRect()
{
    return QRectF(ShapeInset, ShapeInset, ShapeSide, ShapeSide);
}

qreal ShapedIconDrawing::cornerRadius(Outline outline)
{
    switch (outline) {
    case Outline::Circle:
        return 0.5 * ShapeSide;
    case Outline::RoundedSquare:
        return RoundedSquareRadiusRatio * ShapeSide;
    case Outline::Square:
        break;
    }
    return 0.0;
}

qreal ShapedIconDrawing::imageWidth(Outline outline)
{
    return outline == Outline::RoundedSquare ? 320.0 : 260.0;
}

QRectF ShapedIconDrawing::imageRect(const QSizeF& imageSize, Outline outline)
{
    // A picture without width or height has no aspect ratio to keep; it draws nothing.
    if (!(imageSize.width() > 0) || !(imageSize.height() > 0))
        return {};
    const qreal width = imageWidth(outline);
    const qreal height = width * (imageSize.height() / imageSize.width());
    const qreal centre = CanvasSide / 2;
    return QRectF(centre - width / 2, centre - height / 2, width, height);
}

QRectF ShapedIconDrawing::toCanvas(const QRectF& fromLowerLeft)
{
    return QRectF(fromLowerLeft.x(), CanvasSide - fromLowerLeft.y() - fromLowerLeft.height(),
                  fromLowerLeft.width(), fromLowerLeft.height());
}

Image ShapedIconDrawing::render(const Image& picture, Outline outline, const QColor& color)
{
    const int side = static_cast<int>(CanvasSide);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QRectF shape = toCanvas(shapeRect());
    const qreal radius = cornerRadius(outline);
    if (outline == Outline::Circle)
        painter.drawEllipse(shape);
    else if (radius > 0)
        painter.drawRoundedRect(shape, radius, radius);
    else
        painter.drawRect(shape);

    const QImage source = picture.largestRepresentation();
    const QRectF target = source.isNull() ? QRectF() : imageRect(source.size(), outline);
    if (!target.isEmpty()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(toCanvas(target), source);
    }
    painter.end();
    return Image(canvas);
}
