/*
 * Draws shaped icons and reads them back. render() paints the shape and then the picture;
 * partsOf() goes the other way by probing pixels: nothing outside the shape, one colour near its
 * edges, an outline told by its corners, and last the picture cut out. Both directions share
 * shapeRect(), cornerRadius() and imageRect(), so a change to that geometry also changes which
 * existing icons can be read back. Rectangles from the lower left pass through toCanvas() before
 * they meet pixels.
 */
#include "ShapedIconDrawing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// A filled shape is one colour; the smoothing of a resized copy may stray by this much in a
// channel.
constexpr int ChannelTolerance = 3;

// Compares channel by channel, alpha included: 200 and 203 match, 200 and 204 do not.
bool sameColor(QRgb a, QRgb b)
{
    const auto near = [](int x, int y) {
        return qAbs(x - y) <= ChannelTolerance;
    };
    return near(qRed(a), qRed(b)) && near(qGreen(a), qGreen(b)) && near(qBlue(a), qBlue(b)) &&
           near(qAlpha(a), qAlpha(b));
}

// Antialiasing, and a resized copy, leave no more than this alpha outside a shape.
bool isClear(QRgb pixel)
{
    return qAlpha(pixel) <= 8;
}

bool isOpaque(QRgb pixel)
{
    return qAlpha(pixel) >= 250;
}

// An icon's pixels addressed in the canvas's coordinates (top left, 512 wide), whatever its size.
class CanvasPixels final
{
public:
    // ARGB32 gives 32-bit pixels whose colours are not multiplied by alpha, so they can be read as
    // QRgb and compared directly. The scale is taken from the converted image, which is why
    // m_image is declared before m_scale. An icon 128 wide has a scale of 0.25.
    explicit CanvasPixels(const QImage& image)
        : m_image(image.convertToFormat(QImage::Format_ARGB32)),
          m_scale(m_image.width() / ShapedIconDrawing::CanvasSide)
    {}

    const QImage& image() const { return m_image; }
    qreal scale() const { return m_scale; }

    QRgb at(const QPointF& canvas) const
    {
        // Picks the pixel that contains the point. The clamp keeps a point on the far edge inside
        // the image: 512 at scale 0.25 gives 128, which becomes 127.
        const int x = std::clamp(int(canvas.x() * m_scale), 0, m_image.width() - 1);
        const int y = std::clamp(int(canvas.y() * m_scale), 0, m_image.height() - 1);
        return m_image.pixel(x, y);
    }

    /// Nothing drawn anywhere outside the rectangle.
    bool isClearOutside(const QRectF& canvasRect) const
    {
        for (int y = 0; y < m_image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
            // The pixel's middle decides on which side it lies: row 10 at scale 0.25 stands for 42
            // on the canvas.
            const qreal canvasY = (y + 0.5) / m_scale;
            const bool rowOutside = canvasY < canvasRect.top() || canvasY > canvasRect.bottom();
            for (int x = 0; x < m_image.width(); ++x) {
                const qreal canvasX = (x + 0.5) / m_scale;
                const bool outside =
                    rowOutside || canvasX < canvasRect.left() || canvasX > canvasRect.right();
                if (outside && !isClear(line[x]))
                    return false;
            }
        }
        return true;
    }

private:
    QImage m_image;
    qreal m_scale;
};

// Room kept around the shape's edge for its antialiasing, in canvas units.
constexpr qreal EdgeRoom = 4;

// The four corners of a probe given for the top-left one, mirrored about the shape's centre.
std::array<QPointF, 4> corners(const QPointF& topLeft, const QPointF& centre)
{
    // With the shape's centre at (255, 257), the probe (44, 46) is mirrored to (466, 468).
    const QPointF mirrored = 2 * centre - topLeft;
    return {topLeft, QPointF(mirrored.x(), topLeft.y()), QPointF(topLeft.x(), mirrored.y()), mirrored};
}

// The shape's colour where no picture is drawn on any outline: near each edge's middle,
// between the shape's edge and the widest picture. Empty when these places disagree.
std::optional<QRgb> bandColor(const CanvasPixels& pixels, const QPointF& centre, qreal radius)
{
    // For a radius of 215 the probes lie 197.8 from the centre and up to 53.75 to the side. That
    // is at most about 205 away, so they are inside even the circle, and beyond the 160 that half
    // the widest picture takes up sideways.
    const qreal along = 0.92 * radius;
    const qreal aside = 0.25 * radius;
    std::optional<QRgb> color;
    for (const QPointF& direction : {QPointF(0, -1), QPointF(0, 1), QPointF(-1, 0), QPointF(1, 0)}) {
        const QPointF perpendicular(direction.y(), direction.x());
        for (const qreal offset : {-aside, 0.0, aside}) {
            const QRgb pixel = pixels.at(centre + along * direction + offset * perpendicular);
            // A shape filled with a translucent colour fails here too, so such an icon has no
            // parts.
            if (!isOpaque(pixel) || (color && !sameColor(*color, pixel)))
                return std::nullopt;
            // Keeps the first probe's colour, so later ones are compared with it and small
            // differences can't add up from probe to probe.
            color = color.value_or(pixel);
        }
    }
    return color;
}

// Which outline the corners show: filled at the square's corner, within the rounded square's
// arc, or only inside the circle.
std::optional<ShapedIconDrawing::Outline> outlineShown(const CanvasPixels& pixels, const QRectF& shape,
                                                       QRgb fill)
{
    using Outline = ShapedIconDrawing::Outline;
    const QPointF centre = shape.center();
    const auto filled = [&](const QPointF& topLeft) {
        const std::array<QPointF, 4> points = corners(topLeft, centre);
        return std::all_of(points.cbegin(), points.cend(),
                           [&](const QPointF& point) { return sameColor(pixels.at(point), fill); });
    };
    const auto clear = [&](const QPointF& topLeft) {
        const std::array<QPointF, 4> points = corners(topLeft, centre);
        return std::all_of(points.cbegin(), points.cend(),
                           [&](const QPointF& point) { return isClear(pixels.at(point)); });
    };
    const QPointF squareCorner = shape.topLeft() + QPointF(EdgeRoom, EdgeRoom);
    const qreal arc = ShapedIconDrawing::cornerRadius(Outline::RoundedSquare);
    const QPointF arcCentre = shape.topLeft() + QPointF(arc, arc);
    // 0.6 of the radius along both axes is about 0.85 of it along the diagonal: inside the rounded
    // corner, yet outside the circle.
    const QPointF withinArc = arcCentre - 0.6 * QPointF(arc, arc);
    const qreal radius = ShapedIconDrawing::cornerRadius(Outline::Circle);
    // Along the diagonal these two probes lie at about 1.09 and 0.91 of the radius, on either side
    // of the circle's edge. The inner one also misses the picture, whose sides are at 126 and 386
    // on this outline.
    const QPointF beyondCircle = centre - 0.77 * QPointF(radius, radius);
    const QPointF withinCircle = centre - 0.64 * QPointF(radius, radius);
    // The order matters: a square fills the places tested for the other outlines too, so it has to
    // be ruled out first, and the rounded square before the circle.
    if (filled(squareCorner))
        return Outline::Square;
    // A corner that is neither the fill colour nor clear belongs to none of the outlines.
    if (!clear(squareCorner))
        return std::nullopt;
    if (filled(withinArc))
        return Outline::RoundedSquare;
    if (clear(withinArc) && clear(beyondCircle) && filled(withinCircle))
        return Outline::Circle;
    return std::nullopt;
}

} // namespace

namespace {

// Searched in both directions, by outlineOf() and shapeOf(), so each shape and each outline may
// stand here just once. A value without a pair falls back to the square.
constexpr std::array<std::pair<IconShape::Case, ShapedIconDrawing::Outline>, 3> ShapeOutlines{{
    {IconShape::circle, ShapedIconDrawing::Outline::Circle},
    {IconShape::roundedSquare, ShapedIconDrawing::Outline::RoundedSquare},
    {IconShape::square, ShapedIconDrawing::Outline::Square},
}};

} // namespace

ShapedIconDrawing::Outline ShapedIconDrawing::outlineOf(IconShape shape)
{
    const auto found = std::find_if(ShapeOutlines.cbegin(), ShapeOutlines.cend(),
                                    [shape](const auto& pair) { return pair.first == shape.value(); });
    return found == ShapeOutlines.cend() ? Outline::Square : found->second;
}

IconShape ShapedIconDrawing::shapeOf(Outline outline)
{
    const auto found = std::find_if(ShapeOutlines.cbegin(), ShapeOutlines.cend(),
                                    [outline](const auto& pair) { return pair.second == outline; });
    return found == ShapeOutlines.cend() ? IconShape::square : IconShape(found->first);
}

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
    // render() takes a radius of zero as the sign to draw plain corners.
    return 0.0;
}

qreal ShapedIconDrawing::imageWidth(Outline outline)
{
    return outline == Outline::RoundedSquare ? 320.0 : 260.0;
}

// The width is fixed and the height follows: a picture of 800 × 400 on the circle becomes 260 ×
// 130 at (126, 191).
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
    // Measures from the top edge to the rectangle's top: the shape's y of 40 becomes 512 - 40 -
    // 430 = 42. Applying it twice gives the first rectangle back.
    return QRectF(fromLowerLeft.x(), CanvasSide - fromLowerLeft.y() - fromLowerLeft.height(),
                  fromLowerLeft.width(), fromLowerLeft.height());
}

Image ShapedIconDrawing::render(const Image& picture, Outline outline, const QColor& color)
{
    const int side = static_cast<int>(CanvasSide);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the canvas must be cleared before anything is drawn.
    canvas.fill(Qt::transparent);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Without this the default pen would draw a line around the shape, past its edge and in
    // another colour.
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
    // A null source gives an empty target, which skips the drawing and leaves the plain shape.
    const QRectF target = source.isNull() ? QRectF() : imageRect(source.size(), outline);
    if (!target.isEmpty()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(toCanvas(target), source);
    }
    // Ends the painting before the canvas is handed on, so no painter is still active on it.
    painter.end();
    return Image(canvas);
}

std::optional<ShapedIconDrawing::Parts> ShapedIconDrawing::partsOf(const Image& icon)
{
    // Below this a shape's edges cannot be told apart.
    constexpr int SmallestReadableSide = 64;
    const QImage largest = icon.largestRepresentation();
    // render() makes square icons, so one with unequal sides can't be its work, even resized.
    if (largest.isNull() || largest.width() != largest.height() || largest.width() < SmallestReadableSide)
        return std::nullopt;
    const CanvasPixels pixels(largest);
    const QRectF shape = toCanvas(shapeRect());
    if (!pixels.isClearOutside(shape.adjusted(-EdgeRoom, -EdgeRoom, EdgeRoom, EdgeRoom)))
        return std::nullopt;
    // The outline isn't known yet; the circle's radius is half the shape's side, which suits all
    // three.
    const std::optional<QRgb> fill = bandColor(pixels, shape.center(), cornerRadius(Outline::Circle));
    if (!fill)
        return std::nullopt;
    const std::optional<Outline> outline = outlineShown(pixels, shape, *fill);
    if (!outline)
        return std::nullopt;

    // A square picture's place; a picture of another shape lies inside it on the shape's colour.
    const QRectF drawn = toCanvas(imageRect(QSizeF(1, 1), *outline));
    const qreal scale = pixels.scale();
    // Rounds outwards so that no edge pixel is lost: on a circle icon 128 wide, 31.5 to 96.5
    // becomes 31 to 97, a copy of 66 × 66.
    const QRect native = QRectF(drawn.topLeft() * scale, drawn.size() * scale)
                             .toAlignedRect()
                             .intersected(pixels.image().rect());
    QImage picture = pixels.image().copy(native);
    // Pixels of the picture that happen to match the fill are cleared as well; drawn again on the
    // same colour they look the same, and on a new colour they take that one.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (sameColor(line[x], *fill))
                line[x] = qRgba(0, 0, 0, 0);
    }
    return Parts{*outline, QColor::fromRgba(*fill), Image(picture)};
}
