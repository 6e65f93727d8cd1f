/*
 * Checks the TIFF data an Image produces, using pictures that compress well and one that does not.
 * Each picture is written, its compression tag is read straight from the bytes, and the data is
 * then decoded by Qt and compared pixel by pixel. An Image without pictures must give empty data.
 */
#include "platform/gui/Image.h"

#include "TestPictures.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace {

/// Every pixel different from its neighbours: what a photograph's grain looks like to LZW.
QImage noise(int side)
{
    // The fixed seed gives the same picture on each run, and the alpha bits are forced on so that
    // it is opaque.
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return image;
}

/// Smooth colour with hard edges and soft transparency, as icons have.
QImage iconLike(int side)
{
    // At side 256 the rows 0 to 31 are fully transparent, and below them blue alternates between
    // 40 and 220 in squares of 16 pixels.
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(
                x, y, qRgba(x * 255 / side, 90, (x / 16 + y / 16) % 2 ? 40 : 220, y < side / 8 ? 0 : 255));
    return image;
}

/// The compression tag (259) of the first image of little-endian TIFF data.
std::optional<quint16> compressionTag(const QByteArray& tiff)
{
    // Gives nullopt for data that is too short, is not little-endian TIFF or lacks the tag, so a
    // broken file fails the comparison instead of being read out of bounds.
    if (tiff.size() < 8 || !tiff.startsWith("II*\0"))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(tiff.constData());
    const quint32 directory = qFromLittleEndian<quint32>(bytes + 4);
    if (qsizetype(directory) + 2 > tiff.size())
        return std::nullopt;
    const quint16 entries = qFromLittleEndian<quint16>(bytes + directory);
    for (quint16 i = 0; i < entries; ++i) {
        // A directory is a two-byte count followed by entries of 12 bytes, so entry 3 starts 38
        // bytes in. Within an entry the tag is at 0 and a short value at 8.
        const qsizetype entry = qsizetype(directory) + 2 + qsizetype(i) * 12;
        if (entry + 12 > tiff.size())
            return std::nullopt;
        if (qFromLittleEndian<quint16>(bytes + entry) == 259)
            return qFromLittleEndian<quint16>(bytes + entry + 8);
    }
    return std::nullopt;
}

constexpr quint16 Uncompressed = 1;
constexpr quint16 Lzw = 5;

TEST(ImageTest, TheTiffIsCompressedOnlyWhenThatShrinksItAndKeepsEveryPixel)
{
    const struct
    {
        const char* label;
        QImage picture;
        quint16 compression;
    } cases[] = {{"flat", TestPictures::flat(256), Lzw},
                 {"icon-like", iconLike(256), Lzw},
                 {"photograph-like", noise(256), Uncompressed}};
    for (const auto& c : cases) {
        // The small picture comes first in the list, yet the checks below expect the large one as
        // the first image of the file.
        const QByteArray tiff =
            Image(QList<QImage>{c.picture.scaled(64, 64), c.picture}).tiffRepresentation();
        // For 256 by 256 pixels the size limit below is 262144 + 1024 bytes.
        EXPECT_EQ(compressionTag(tiff), c.compression) << c.label;
        // What is stored is never much more than the pixels themselves.
        EXPECT_LT(tiff.size(), c.picture.sizeInBytes() + 1024) << c.label;
        const QImage read = QImage::fromData(tiff, "TIFF");
        ASSERT_EQ(read.size(), c.picture.size()) << c.label;
        // Fully transparent pixels keep no colour.
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  c.picture.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << c.label;
    }
}

TEST(ImageTest, AnImageWithoutPixelsHasNoTiff)
{
    EXPECT_TRUE(Image().tiffRepresentation().isEmpty());
    EXPECT_TRUE(Image(QList<QImage>{}).tiffRepresentation().isEmpty());
}

} // namespace
