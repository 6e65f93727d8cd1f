#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QImage>
#include <QPainterPath>
#include <QPalette>
#include <QPointF>

class QLabel;
class QPainter;
struct ShadowToken;

/// Drawing and colouring helpers shared by the kit's controls.
namespace KitPainting {

/// Scales what the painter draws next by `scale` about `centre`, which stays in place.
void scaleAbout(QPainter& painter, QPointF centre, qreal scale);

/// A rounded rectangle outline (continuous corners are approximated by circular ones).
QPainterPath roundedRect(const QRectF& rect, qreal radius);

/// A copy of the image blurred by a radius in pixels, grown by the blur on every side. The
/// image is taken pixel for pixel, whatever its device pixel ratio.
QImage blurred(const QImage& image, qreal radius);

/// Draws an image of `scale` device pixels per point blurred by `radius` points, placed so
/// that its unblurred top left corner falls on `topLeft`.
void drawBlurred(QPainter& painter, const QImage& image, qreal radius, QPointF topLeft, qreal scale);

/// A blurred picture made once, to be drawn on every repaint without blurring again.
struct BlurredImage
{
    QImage image;
    /// From the unblurred picture's top left corner to the blurred one's, in points.
    QPointF offset;
    /// Device pixels per point.
    qreal scale = 1;
};
/// What drawBlurred draws, kept.
BlurredImage blurredImage(const QImage& image, qreal radius, qreal scale);
/// What drawImageShadow draws for a target of that size, kept; a null image for a clear
/// colour, an empty image or an empty target.
BlurredImage imageShadow(const QImage& image, const QSizeF& targetSize, const QColor& color, qreal radius);
/// Draws a kept blurred picture so that its unblurred top left corner falls on `topLeft`.
void drawBlurredImage(QPainter& painter, const BlurredImage& blurred, QPointF topLeft);

/// Draws the drop shadow of a shape: its silhouette in `color`, blurred by `radius` and
/// moved by `offset`. Nothing is drawn for a clear colour.
void drawShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius,
                QPointF offset);
/// Draws the drop shadow of an image drawn into `target`: its opaque parts in `color`,
/// blurred by `radius` and moved by `offset`.
void drawImageShadow(QPainter& painter, const QImage& image, const QRectF& target, const QColor& color,
                     qreal radius, QPointF offset);
/// Draws the drop shadow of a shape as the design's shadow token describes it, its colour
/// resolved against the palette.
void drawShadow(QPainter& painter, const QPainterPath& shape, const ShadowToken& shadow,
                const QPalette& palette);

/// The image in one colour: every pixel takes `color` at the pixel's own opacity, how
/// template pictures and silhouettes are drawn. Premultiplied ARGB, of the image's size and
/// device pixel ratio; a null image stays null.
QImage inColor(const QImage& image, const QColor& color);
/// A picture drawn smoothly into `size` points at `ratio` device pixels per point, in one
/// colour as above; fully clear for a null picture.
QImage inColor(const QImage& picture, const QSizeF& size, qreal ratio, const QColor& color);

/// The thin translucent "material" laid over controls in the modern look: the window
/// colour of the appearance, at the given opacity.
QColor material(const QPalette& palette, qreal opacity);

/// The colour `progress` of the way from `from` to `to` (0 gives from, 1 gives to), every
/// channel and the alpha moved alike: how the kit's looks fade into each other.
QColor blend(const QColor& from, const QColor& to, qreal progress);

/// Where an image of `imageSize` is drawn to fill as much of `box` as it can without being
/// cut or distorted, centred in it.
QRectF fittedCentred(const QSizeF& imageSize, const QRectF& box);

/// Gives a label its own text colour. Labels keep their own palettes, so the colour is
/// resolved by the caller against the control's palette, which follows the window.
void setTextColor(QLabel* label, const QColor& color);

/// An ease-in-out timing curve (cubic Bézier 0.42, 0, 0.58, 1).
QEasingCurve easeInOut();
/// An ease-out timing curve (cubic Bézier 0, 0, 0.58, 1).
QEasingCurve easeOut();

} // namespace KitPainting
