#include "IcnsReader.h"

#include <QtEndian>

namespace {

constexpr qsizetype HeaderSize = 8;
// The PNG signature, then the first chunk, which is always IHDR: length, type, width, height.
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype PngSignatureSize = 8;
constexpr qsizetype PngSizeEnd = PngSignatureSize + 16;

quint32 bigEndianAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

// The side of a square PNG image, or 0 when the data is not one.
int squarePngSide(const QByteArray& png)
{
    if (png.size() < PngSizeEnd || !png.startsWith(QByteArrayView(PngSignature, PngSignatureSize)) ||
        png.mid(PngSignatureSize + 4, 4) != "IHDR")
        return 0;
    const quint32 width = bigEndianAt(png, PngSignatureSize + 8);
    const quint32 height = bigEndianAt(png, PngSignatureSize + 12);
    // PNG allows sides up to 2^31 - 1; an icon element never comes near.
    constexpr quint32 LargestSide = 1 << 16;
    return width == height && width > 0 && width <= LargestSide ? int(width) : 0;
}

} // namespace

std::map<int, QByteArray> IcnsReader::squarePngs(const QByteArray& file)
{
    std::map<int, QByteArray> pngs;
    if (file.size() < HeaderSize || !file.startsWith("icns"))
        return pngs;
    // The file's own length bounds the elements; bytes after it belong to nothing.
    const qsizetype end = qMin<qsizetype>(file.size(), bigEndianAt(file, 4));
    qsizetype offset = HeaderSize;
    while (offset + HeaderSize <= end) {
        const qsizetype length = bigEndianAt(file, offset + 4);
        if (length < HeaderSize || length > end - offset)
            break;
        const QByteArray data = file.mid(offset + HeaderSize, length - HeaderSize);
        if (const int side = squarePngSide(data); side > 0)
            pngs.emplace(side, data);
        offset += length;
    }
    return pngs;
}
