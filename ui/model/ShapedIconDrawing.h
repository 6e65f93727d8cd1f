#pragma once

#include "ui/model/IconShape.h"

#include "platform/gui/Image.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <optional>

/// The drawing of a shaped app icon: a 512 × 512 transparent canvas, a 430 × 430 shape
/// filled with a colour, and the site's picture centred on top. The creation wizard and the
/// classic windows compose their icons with it.
///
/// Rectangles are given with the origin at the lower left of the canvas, as the icon's
/// geometry was designed; toCanvas() turns them into Qt's top-left coordinates.
class ShapedIconDrawing final
{
public:
    enum class Outline
    {
        Circle,
        RoundedSquare,
        Square
    };

    /// The outline that draws each shape the windows offer, one for one.
    static Outline outlineOf(IconShape shape);
    static IconShape shapeOf(Outline outline);

    static constexpr qreal CanvasSide = 512.0;
    static constexpr qreal ShapeInset = 40.0;
    static constexpr qreal ShapeSide = 430.0;
    static constexpr qreal RoundedSquareRadiusRatio = 0.2233;

    /// (40, 40, 430, 430): margins of 40 on the left and bottom, 42 on the right and top.
    static QRectF shapeRect();
    /// The corner radius of the shape: half its side for the circle, 0.2233 of it for the
    /// rounded square, none for the square.
    static qreal cornerRadius(Outline outline);
    /// The width the picture is scaled to: 320 on the rounded square, 260 on the others.
    static qreal imageWidth(Outline outline);
    /// Where a picture of that size goes: its width fixed by the outline, its aspect ratio
    /// kept, centred on the canvas. Empty for a picture without width or height.
    static QRectF imageRect(const QSizeF& imageSize, Outline outline);
    /// A rectangle from the lower left, in Qt's coordinates of the canvas.
    static QRectF toCanvas(const QRectF& fromLowerLeft);

    /// A new 512 × 512 icon: the shape in the colour, the picture on top. A missing or empty
    /// picture leaves the shape alone.
    static Image render(const Image& picture, Outline outline, const QColor& color);

    /// What a shaped icon was drawn from, read back out of the icon.
    struct Parts
    {
        Outline outline;
        QColor color;
        /// The square the picture was drawn in, at the icon's own resolution, with the
        /// shape's colour made transparent again.
        Image picture;
    };
    /// The parts of an icon this drawing made, at whatever size it was saved (an export keeps
    /// 128 pixels); none for any other icon, such as a site's own picture. Drawing the parts
    /// again gives the icon back, where shaping the icon itself would draw it small inside a
    /// second shape, a little smaller at every edit.
    static std::optional<Parts> partsOf(const Image& icon);

    ShapedIconDrawing() = delete;
};
