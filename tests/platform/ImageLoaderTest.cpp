/*
 * Feeds ImageLoader with bytes built on the spot and checks what comes out. The helpers make plain
 * pictures, encode them, forge a PNG header and reduce a loaded Image to its sorted widths. The
 * tests then cover three things in turn: several sizes in one icon file, the byte cap on files,
 * and input that must give a null Image. The fixture resets the home directory before each test,
 * and the file test puts its picture there.
 */
#include "TestEnvironment.h"

#include "platform/gui/IcnsWriter.h"
#include "platform/gui/ImageLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ImageLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

QImage solid(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// Bitwise CRC-32 as PNG defines it: the register starts as all ones and is inverted at the end.
// Subtracting the low bit from zero gives a mask of all ones or zero, so the polynomial is applied
// without a branch.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// A valid PNG whose header claims the given size; its pixel data is far too short.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = encoded(QImage(1, 1, QImage::Format_ARGB32), "png");
    // Signature (8), IHDR length (4), "IHDR" (4), width and height (8), 5 more bytes, CRC (4).
    char size[8];
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    png.replace(16, 8, QByteArray(size, 8));
    char crc[4];
    // The checksum covers the chunk type and its 13 data bytes, 17 from offset 12, and is stored
    // right after them at 29. It must be computed after the new size is in place, or the header
    // would be refused as corrupt.
    qToBigEndian(crc32(png.mid(12, 17)), crc);
    png.replace(29, 4, QByteArray(crc, 4));
    return png;
}

// Sorted, so the tests do not depend on the order in which the loader lists the representations.
QList<int> widths(const Image& image)
{
    QList<int> result;
    for (const QImage& representation : image.representations())
        result << representation.width();
    std::sort(result.begin(), result.end());
    return result;
}

TEST_F(ImageLoaderTest, EveryImageOfAnIconFileBecomesARepresentation)
{
    const QByteArray icns = IcnsWriter::encode({solid(512, 512), solid(256, 256), solid(128, 128)});
    EXPECT_EQ(widths(ImageLoader::fromData(icns)), (QList<int>{128, 256, 512}));
    EXPECT_EQ(widths(ImageLoader::fromData(icns, 300)), (QList<int>{128, 256}))
        << "too large images are skipped";
}

TEST_F(ImageLoaderTest, AFileIsReadWithinItsCap)
{
    const QString path = TestEnvironment::home() + u"/icon.png"_s;
    const QByteArray png = encoded(solid(40, 20), "png");
    TestEnvironment::writeFile(path, png);

    const Image image = ImageLoader::fromFile(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.largestRepresentation().size(), QSize(40, 20));
    // One byte below the file's size is enough for the file to be refused.
    EXPECT_TRUE(ImageLoader::fromFile(path, ImageLoader::DefaultMaxSide, png.size() - 1).isNull());
    EXPECT_TRUE(ImageLoader::fromFile(TestEnvironment::home() + u"/missing.png"_s).isNull());
}

TEST_F(ImageLoaderTest, WhatDoesNotDecodeWithinTheLimitsIsNoImage)
{
    EXPECT_TRUE(ImageLoader::fromData(QByteArray()).isNull());
    EXPECT_TRUE(ImageLoader::fromData(QByteArray("not an image at all")).isNull());
    EXPECT_TRUE(ImageLoader::fromData(encoded(solid(64, 8), "png"), 32).isNull())
        << "one side over the limit";
    // A header that claims a huge picture is refused before its pixels are allocated.
    QByteArray bomb = pngClaiming(60000, 60000);
    QBuffer buffer(&bomb);
    // Reads the header alone. It shows that the refusal below is due to the size, not to a damaged
    // header; at four bytes a pixel this picture would need 14.4 GB.
    ASSERT_EQ(QImageReader(&buffer).size(), QSize(60000, 60000)) << "the header itself is valid";
    EXPECT_TRUE(ImageLoader::fromData(bomb).isNull());
}

} // namespace
