#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

/// Pictures and encodings that tests of our own image writers compare against.
namespace TestPictures {

/// One colour all over: what compresses best.
inline QImage flat(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor(0x20, 0x80, 0xc0));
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

} // namespace TestPictures
