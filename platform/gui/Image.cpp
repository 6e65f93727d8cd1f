#include "Image.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

// The compression value of Qt's TIFF writer that selects LZW (0 is none).
constexpr int TiffLzwCompression = 1;

} // namespace

Image::Image(const QImage& single) : m_present(true)
{
    addRepresentation(single);
}

Image::Image(QList<QImage> representations) : m_present(true)
{
    for (const QImage& image : representations)
        addRepresentation(image);
}

void Image::addRepresentation(const QImage& image)
{
    m_present = true;
    if (!image.isNull())
        m_representations.append(image);
}

QImage Image::largestRepresentation() const
{
    QImage largest;
    for (const QImage& image : m_representations)
        if (largest.isNull() || image.width() > largest.width())
            largest = image;
    return largest;
}

QByteArray Image::tiffRepresentation() const
{
    const QImage largest = largestRepresentation();
    if (largest.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, "tiff");
    // LZW keeps every pixel and shrinks a typical 512-pixel icon many times over; every
    // TIFF reader reads it, and uncompressed files written before stay readable.
    writer.setCompression(TiffLzwCompression);
    if (!writer.write(largest))
        return {};
    return bytes;
}
