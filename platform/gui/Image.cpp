#include "Image.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

#include <algorithm>

namespace {

// The compression values of Qt's TIFF writer.
constexpr int TiffNoCompression = 0;
constexpr int TiffLzwCompression = 1;

// A sample of about this many bytes of rows, spread over the picture, judges its data.
constexpr qsizetype SampleBytes = 16 * 1024;
// LZW is worth its cost when the sample deflates at the fastest level to this part or less.
constexpr uLong WorthCompressingDivisor = 2;

/// Whether LZW shrinks the picture. It stores a typical icon's flat areas and gradients in a
/// tenth of the room or less, but a photograph's data grows by a few per cent under it, at
/// over ten times the cost of storing the pixels (2 ms against 0.13 for 256 pixels, more
/// while a creation's other work shares the processors). Deflate, stronger than LZW and
/// quick at its fastest level, tells the two apart from a sample of rows.
bool worthCompressing(const QImage& image)
{
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    if (rowBytes <= 0)
        return false;
    const int rowsWanted = int(std::max<qsizetype>(1, SampleBytes / rowBytes));
    const int step = std::max(1, image.height() / rowsWanted);
    QByteArray sample;
    sample.reserve(qsizetype(rowsWanted) * rowBytes);
    for (int y = 0; y < image.height() && sample.size() < SampleBytes; y += step)
        sample.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    uLongf deflatedSize = compressBound(uLong(sample.size()));
    QByteArray deflated(qsizetype(deflatedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize,
                  reinterpret_cast<const Bytef*>(sample.constData()), uLong(sample.size()), 1) != Z_OK)
        return true;
    return deflatedSize * WorthCompressingDivisor <= uLong(sample.size());
}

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
    // Both keep every pixel and every TIFF reader reads both.
    writer.setCompression(worthCompressing(largest) ? TiffLzwCompression : TiffNoCompression);
    if (!writer.write(largest))
        return {};
    return bytes;
}
