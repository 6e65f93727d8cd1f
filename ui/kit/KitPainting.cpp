/*
 * Builds shadows and blurred pictures in memory, with colour, geometry and easing helpers beside
 * them. Shape and image shadows both start as a one-colour silhouette and end in blurred(), which
 * pads the image and runs box passes over its channels. blurredImage() adds the offset and pixel
 * ratio that drawBlurredImage() needs to place the result in points. The draw functions chain
 * these steps on each call, while a control that repaints often can keep the BlurredImage. Blur
 * radii are in points, except in blurred(), which counts pixels.
 */
#include "KitPainting.h"

#include "ShadowToken.h"

#include "platform/gui/SystemColors.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>

#include <cmath>
#include <vector>

namespace KitPainting {

namespace {

// One horizontal and one vertical box pass over the alpha channel.
void boxBlurAlpha(std::vector<float>& alpha, int width, int height, int boxRadius)
{
    if (boxRadius < 1)
        return;
    std::vector<float> line;
    const float window = float(2 * boxRadius + 1);
    // Blurs count lines of the given length; index maps a line and a position on it to the buffer,
    // so rows and columns share this code.
    const auto pass = [&](int count, int length, auto index) {
        line.resize(size_t(length));
        for (int c = 0; c < count; ++c) {
            // The sum starts as the window around position 0. Positions beyond the ends count as
            // 0, so the picture fades out at its borders.
            float sum = 0;
            for (int i = -boxRadius; i <= boxRadius; ++i)
                sum += (i >= 0 && i < length) ? alpha[index(c, i)] : 0.0f;
            for (int i = 0; i < length; ++i) {
                // Results go to a separate line because the sliding sum still has to subtract the
                // unblurred values behind it.
                line[size_t(i)] = sum / window;
                const int out = i - boxRadius;
                const int in = i + boxRadius + 1;
                if (out >= 0)
                    sum -= alpha[index(c, out)];
                if (in < length)
                    sum += alpha[index(c, in)];
            }
            for (int i = 0; i < length; ++i)
                alpha[index(c, i)] = line[size_t(i)];
        }
    };
    pass(height, width, [width](int row, int x) { return size_t(row) * size_t(width) + size_t(x); });
    pass(width, height, [width](int column, int y) { return size_t(y) * size_t(width) + size_t(column); });
}

} // namespace

void scaleAbout(QPainter& painter, QPointF centre, qreal scale)
{
    // Points pass through these in reverse: the centre moves to the origin, the scale applies
    // there, then the centre moves back.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
}

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // The radius is capped at half the shorter side: 20 on a 100 by 30 rectangle becomes 15, a
    // pill shape.
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

QImage blurred(const QImage& image, qreal radius)
{
    // Rounded up to whole pixels: a radius of 2.5 adds 3 on each side. blurredImage() repeats this
    // rounding for its offset, so the two must change together.
    const int pad = int(std::ceil(radius));
    QImage source(image.width() + 2 * pad, image.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        // Drawn pixel for pixel: a high-resolution image would otherwise shrink to its size in points.
        QImage pixels = image;
        pixels.setDevicePixelRatio(1);
        QPainter painter(&source);
        painter.drawImage(pad, pad, pixels);
    }
    // Without a blur the result is still a premultiplied copy with a device pixel ratio of 1.
    if (radius <= 0)
        return source;
    // Three box passes approximate a Gaussian whose standard deviation is half the radius.
    const qreal sigma = radius / 2;
    // The root is the ideal box width for three passes, and half of it the box radius. A blur
    // radius of 8 gives sigma 4, root of 65 or about 8.06, box radius 4 and a window of 9 pixels.
    const int boxRadius = std::max(1, int(std::lround(std::sqrt(12 * sigma * sigma / 3 + 1) / 2)));
    const int w = source.width();
    const int h = source.height();
    // Floats keep fractions between the passes, so rounding happens once, at the end.
    std::vector<float> channels[4];
    for (auto& channel : channels)
        channel.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // The values read here are premultiplied, so clear pixels add no colour of their own to
        // their neighbours.
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            channels[0][i] = float(qRed(row[x]));
            channels[1][i] = float(qGreen(row[x]));
            channels[2][i] = float(qBlue(row[x]));
            channels[3][i] = float(qAlpha(row[x]));
        }
    }
    for (auto& channel : channels) {
        for (int pass = 0; pass < 3; ++pass)
            boxBlurAlpha(channel, w, h, boxRadius);
    }
    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const auto clamp = [](float v) {
                return std::clamp(int(std::lround(v)), 0, 255);
            };
            const int a = clamp(channels[3][i]);
            // A premultiplied colour may not exceed its alpha; separate rounding could break that
            // by one, hence the cap.
            row[x] = qRgba(std::min(clamp(channels[0][i]), a), std::min(clamp(channels[1][i]), a),
                           std::min(clamp(channels[2][i]), a), a);
        }
    }
    return result;
}

void drawShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius,
                QPointF offset)
{
    if (color.alpha() == 0)
        return;
    const QRectF bounds = shape.boundingRect();
    // The silhouette is made at the device's resolution, so that it is not enlarged when drawn on
    // a high-density screen.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // toSize() rounds to the nearest pixel, so 10.4 becomes 10; the two spare pixels keep the far
    // edge from being cut.
    QImage silhouette((bounds.size() * scale).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter p(&silhouette);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-bounds.topLeft());
        p.fillPath(shape, color);
    }
    drawBlurred(painter, silhouette, radius, bounds.topLeft() + offset, scale);
}

void drawBlurred(QPainter& painter, const QImage& image, qreal radius, QPointF topLeft, qreal scale)
{
    drawBlurredImage(painter, blurredImage(image, radius, scale), topLeft);
}

BlurredImage blurredImage(const QImage& image, qreal radius, qreal scale)
{
    // The padding in whole pixels, turned back into points: radius 3 at scale 1.5 pads 5 pixels,
    // an offset of about 3.33 points.
    const qreal pad = std::ceil(radius * scale) / scale;
    return {blurred(image, radius * scale), QPointF(-pad, -pad), scale};
}

void drawBlurredImage(QPainter& painter, const BlurredImage& blurred, QPointF topLeft)
{
    if (blurred.image.isNull())
        return;
    // The picture's size is in pixels and is divided by the scale to get points.
    painter.drawImage(QRectF(topLeft + blurred.offset, QSizeF(blurred.image.size()) / blurred.scale),
                      blurred.image);
}

BlurredImage imageShadow(const QImage& image, const QSizeF& targetSize, const QColor& color, qreal radius)
{
    if (color.alpha() == 0 || image.isNull() || targetSize.isEmpty())
        return {};
    QImage silhouette = inColor(image, color);
    silhouette.setDevicePixelRatio(1);
    // Pixels per point follow from the widths: a 64 pixel image shown 32 points wide gives 2, so a
    // radius of 4 points blurs by 8 pixels.
    return blurredImage(silhouette, radius, silhouette.width() / targetSize.width());
}

void drawImageShadow(QPainter& painter, const QImage& image, const QRectF& target, const QColor& color,
                     qreal radius, QPointF offset)
{
    drawBlurredImage(painter, imageShadow(image, target.size(), color, radius), target.topLeft() + offset);
}

void drawShadow(QPainter& painter, const QPainterPath& shape, const ShadowToken& shadow,
                const QPalette& palette)
{
    drawShadow(painter, shape, shadow.color.resolve(palette), shadow.radius, QPointF(shadow.x, shadow.y));
}

QImage inColor(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return image;
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&tinted);
        // SourceIn multiplies the colour's alpha by the pixel's: a half-opaque colour on a
        // half-opaque pixel leaves a quarter.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The painter works in points on an image with a pixel ratio, so the fill uses the size in
        // points.
        painter.fillRect(QRectF(QPointF(0, 0), tinted.deviceIndependentSize()), color);
    }
    return tinted;
}

QImage inColor(const QImage& picture, const QSizeF& size, qreal ratio, const QColor& color)
{
    QImage canvas((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting starts, so that the picture is placed in points: 16 points at ratio 2
    // fill 32 pixels.
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    if (picture.isNull())
        return canvas;
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    }
    return inColor(canvas, color);
}

QColor material(const QPalette& palette, qreal opacity)
{
    return SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::WindowBackground, palette),
                                     opacity);
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    // Without a colour group this sets active, inactive and disabled alike, so a disabled label is
    // not greyed.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment ends at (1, 1), where an easing curve has to finish.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QColor blend(const QColor& from, const QColor& to, qreal progress)
{
    // Progress is not clamped here. From 0.2 to 0.6 at 0.25 gives 0.3.
    const auto channel = [progress](float a, float b) {
        return a + (b - a) * float(progress);
    };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

QRectF fittedCentred(const QSizeF& imageSize, const QRectF& box)
{
    // A 200 by 100 image in a 50 by 50 box becomes 50 by 25, then moves down 12.5 to the centre.
    QRectF target(QPointF(), imageSize.scaled(box.size(), Qt::KeepAspectRatio));
    target.moveCenter(box.center());
    return target;
}

} // namespace KitPainting
