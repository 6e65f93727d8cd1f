#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>

/// Pictures for tests to feed in, and Qt's own encodings of them that tests of our image
/// writers compare against.
namespace TestPictures {

/// One colour all over: what compresses best.
inline QImage flat(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor(0x20, 0x80, 0xc0));
    return image;
}

/// Every pixel its own, from the seed: what compresses worst, as a photograph does.
inline QImage noise(int side, quint32 seed)
{
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return image;
}

/// One colour all over, of any size.
inline QImage solid(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

/// The image as Qt's own PNG writer encodes it (nothing when it cannot).
inline QByteArray qtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

/// The pixels Qt's PNG writer keeps of the image.
inline QImage throughQtPng(const QImage& image)
{
    return QImage::fromData(qtPng(image), "PNG");
}

/// A site's picture, 64 pixels: a green border (the colour the wizard finds in it) around a
/// blue middle of 56 pixels.
inline QImage framedSite()
{
    QImage picture = solid(64, 64, QColor(40, 152, 88));
    QPainter(&picture).fillRect(QRect(4, 4, 56, 56), QColor(30, 90, 200));
    return picture;
}

/// How wide a picture is drawn in an icon: the columns that hold pixels neither clear nor of
/// the shape's colour.
inline int pictureExtent(const QImage& icon, const QColor& shapeColor)
{
    const QImage pixels = icon.convertToFormat(QImage::Format_ARGB32);
    const auto isPicture = [&](QColor pixel) {
        const int distance = std::abs(pixel.red() - shapeColor.red()) +
                             std::abs(pixel.green() - shapeColor.green()) +
                             std::abs(pixel.blue() - shapeColor.blue());
        return pixel.alpha() > 200 && distance > 60;
    };
    int left = pixels.width();
    int right = -1;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (isPicture(pixels.pixelColor(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

} // namespace TestPictures
