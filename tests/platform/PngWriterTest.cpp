/*
 * Checks PngWriter::encode from three sides: the decoded picture against Qt's own PNG of the same
 * image, the chunk and zlib structure of the bytes, and the size of the compressed data. Synthetic
 * images go in: noise that hardly compresses, gradients that compress well, and one stacked on the
 * other. The structural tests split the output into chunks, where malformed data shows as an empty
 * list, and join the IDAT payloads before looking at them. The tests share no state, and the
 * random pixels come from a fixed seed, so a failure repeats on the next run.
 */
#include "platform/gui/PngWriter.h"

#include "TestPictures.h"

#include <QColorSpace>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

/// Every pixel different from its neighbours, alpha too: no filter or match hides a mistake.
QImage noise(int width, int height, QImage::Format format)
{
    // Drawn as ARGB32 whatever format is asked for: one pixel is then exactly one QRgb, which the
    // cast below relies on. The conversion comes last.
    QImage image(width, height, QImage::Format_ARGB32);
    // A constant seed gives the same pixels for the same size on each call.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate();
    }
    return image.convertToFormat(format);
}

/// Smooth colour with a few hard edges and soft transparency, as icons have.
QImage gradient(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Red and green stay below 255 because x < width and y < height: at width 256 the last red is
    // 255 * 255 / 256 = 254. Blue makes the hard edges, in blocks 9 wide and 5 high: 220 at (0,
    // 0), 40 at (9, 0). Alpha rises along the diagonal and drops from 255 to 0 where x + y reaches
    // 256.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y,
                qRgba(x * 255 / width, y * 255 / height, (x / 9 + y / 5) % 2 ? 40 : 220, (x + y) % 256));
    return image.convertToFormat(format);
}

/// Smooth rows over noise: the encoder meets data that compresses, then data that does not.
QImage gradientOverNoise(int width, int height)
{
    QImage image = noise(width, height, QImage::Format_ARGB32);
    // Integer division: 700 rows give 233 smooth ones and leave 467 of noise. Both images have the
    // same width and format, so their rows have the same byte length and can be copied whole.
    const QImage top = gradient(width, height / 3, QImage::Format_ARGB32);
    for (int y = 0; y < top.height(); ++y)
        std::memcpy(image.scanLine(y), top.constScanLine(y), size_t(top.bytesPerLine()));
    return image;
}

// One PNG chunk without its length and CRC fields, which chunksOf has already checked.
struct Chunk
{
    QByteArray type;
    QByteArray data;
};

/// The chunks of PNG data; an empty list when the signature, a length or a CRC is wrong.
QList<Chunk> chunksOf(const QByteArray& png)
{
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    QList<Chunk> chunks;
    // The signature takes the first 8 bytes.
    qsizetype at = 8;
    // A chunk costs 12 bytes besides its data: 4 for the length, 4 for the type, 4 for the CRC.
    // With fewer left there is no further chunk to read.
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        // The length comes from the data, so it is tested against the end before anything is read
        // by it. It is widened first so that the sum does not wrap at 32 bits.
        if (at + 12 + qsizetype(length) > png.size())
            return {};
        // The CRC covers type and data but not the length field. For the 13 data bytes of an IHDR,
        // typed has 17 bytes, the CRC sits at + 21 and the next chunk starts at + 25.
        const QByteArray typed = png.mid(at + 4, 4 + qsizetype(length));
        const quint32 crc = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        if (crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())) != crc)
            return {};
        chunks.append({typed.left(4), typed.mid(4)});
        at += 12 + qsizetype(length);
    }
    // One to eleven bytes left over end the loop early and make the whole list invalid.
    return at == png.size() ? chunks : QList<Chunk>();
}

struct PixelCase
{
    const char* label;
    // A function rather than an image, so that a picture is built when its turn comes and the
    // large ones are not all held at once.
    std::function<QImage()> image;
};

TEST(PngWriterTest, ReadsBackAsQtsOwnPngOfTheSameImage)
{
    const PixelCase cases[] = {
        {"flat",
         [] {
             return TestPictures::flat(64);
         }},
        {"one pixel",
         [] {
             return noise(1, 1, QImage::Format_ARGB32);
         }},
        {"odd sizes",
         [] {
             return noise(3, 7, QImage::Format_ARGB32);
         }},
        {"odd and wide",
         [] {
             return gradient(513, 5, QImage::Format_ARGB32);
         }},
        {"noise with alpha",
         [] {
             return noise(300, 300, QImage::Format_ARGB32);
         }},
        // Large enough to be cut into bands.
        {"banded",
         [] {
             return noise(512, 512, QImage::Format_ARGB32);
         }},
        {"banded gradient",
         [] {
             return gradient(512, 640, QImage::Format_ARGB32);
         }},
        {"smooth, then noise",
         [] {
             return gradientOverNoise(300, 300);
         }},
        {"banded, smooth, then noise",
         [] {
             return gradientOverNoise(512, 700);
         }},
        {"fewer rows than bands",
         [] {
             // Two rows hold 720000 bytes of pixels: plenty of data, but hardly any rows to
             // divide.
             return noise(90000, 2, QImage::Format_ARGB32);
         }},
        {"premultiplied",
         [] {
             return gradient(200, 120, QImage::Format_ARGB32_Premultiplied);
         }},
        {"premultiplied noise",
         [] {
             return noise(130, 70, QImage::Format_ARGB32_Premultiplied);
         }},
        {"opaque RGB32",
         [] {
             return noise(700, 700, QImage::Format_RGB32);
         }},
        {"RGB888",
         [] {
             return gradient(33, 17, QImage::Format_RGB888);
         }},
        {"RGBA8888",
         [] {
             return noise(65, 65, QImage::Format_RGBA8888);
         }},
        {"RGBX8888",
         [] {
             return noise(65, 3, QImage::Format_RGBX8888);
         }},
        {"RGBA8888 premultiplied",
         [] {
             return gradient(40, 40, QImage::Format_RGBA8888_Premultiplied);
         }},
        {"own resolution",
         [] {
             QImage image = gradient(20, 20, QImage::Format_ARGB32);
             // The two resolutions differ so that exchanging the axes would show.
             image.setDotsPerMeterX(5000);
             image.setDotsPerMeterY(3001);
             return image;
         }},
        // What only Qt's writer keeps goes through it.
        {"grey",
         [] {
             return gradient(31, 9, QImage::Format_Grayscale8);
         }},
        {"palette",
         [] {
             return gradient(31, 9, QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8);
         }},
        {"one bit",
         [] {
             return gradient(31, 9, QImage::Format_Mono);
         }},
        {"16 bits a sample",
         [] {
             return noise(31, 9, QImage::Format_RGBA64);
         }},
        {"colour space",
         [] {
             QImage image = gradient(16, 16, QImage::Format_ARGB32);
             image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
             return image;
         }},
        {"text",
         [] {
             QImage image = gradient(16, 16, QImage::Format_ARGB32);
             image.setText(u"Title"_s, u"icon"_s);
             return image;
         }},
    };
    for (const PixelCase& c : cases) {
        const QImage image = c.image();
        const QByteArray ours = PngWriter::encode(image);
        // An assertion ends the whole test at the first case without output, while the
        // expectations below let the remaining cases run.
        ASSERT_FALSE(ours.isEmpty()) << c.label;
        const QImage read = QImage::fromData(ours, "PNG");
        // The yardstick is Qt's round trip, not the source image, because PNG does not keep each
        // QImage format: a premultiplied image, for one, comes back in another format.
        const QImage expected = TestPictures::throughQtPng(image);
        ASSERT_FALSE(expected.isNull()) << c.label;
        EXPECT_EQ(read.format(), expected.format()) << c.label;
        EXPECT_EQ(read.size(), expected.size()) << c.label;
        // Image equality does not take in resolution or text, hence the separate checks that
        // follow.
        EXPECT_TRUE(read == expected) << c.label;
        EXPECT_EQ(read.dotsPerMeterX(), expected.dotsPerMeterX()) << c.label;
        EXPECT_EQ(read.dotsPerMeterY(), expected.dotsPerMeterY()) << c.label;
        EXPECT_EQ(read.colorSpace(), expected.colorSpace()) << c.label;
        EXPECT_EQ(read.textKeys(), expected.textKeys()) << c.label;
    }
}

TEST(PngWriterTest, TheBandsJoinIntoOneZlibStreamWhoseChecksumHolds)
{
    // A reader that skips the checksum would hide a wrong one: check it with zlib itself.
    for (const QImage& image : {noise(512, 512, QImage::Format_ARGB32), noise(700, 700, QImage::Format_RGB32),
                                gradient(90000, 3, QImage::Format_ARGB32), TestPictures::flat(16)}) {
        const QList<Chunk> chunks = chunksOf(PngWriter::encode(image));
        // At least a header, one IDAT and the end. An empty list from chunksOf stops here too,
        // before first() and last() would be called on it.
        ASSERT_GE(chunks.size(), 3) << image.width();
        EXPECT_EQ(chunks.first().type, "IHDR");
        EXPECT_EQ(chunks.last().type, "IEND");
        // PNG treats the IDAT payloads, joined in file order, as a single zlib stream; a chunk
        // border may fall anywhere in it.
        QByteArray stream;
        for (const Chunk& chunk : chunks)
            if (chunk.type == "IDAT")
                stream += chunk.data;
        const qsizetype channels = image.hasAlphaChannel() ? 4 : 3;
        // Each row is preceded by one filter byte. For 512 x 512 with alpha that is 512 * (1 +
        // 2048) = 1049088 bytes, for 700 x 700 without it 700 * (1 + 2100) = 1470700.
        const qsizetype rawSize = qsizetype(image.height()) * (1 + image.width() * channels);
        // The spare byte exposes a stream that is too long: one extra byte changes the length
        // compared below, and more than one makes uncompress run out of room.
        QByteArray raw(rawSize + 1, '\0');
        uLongf length = uLongf(raw.size());
        // uncompress gives Z_OK only when the stream is complete and its Adler-32 checksum
        // matches. length goes in as the buffer's capacity and comes back as the number of bytes
        // written.
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &length,
                             reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
                  Z_OK)
            << image.width();
        EXPECT_EQ(qsizetype(length), rawSize) << image.width();
    }
}

// Joins the compressed payload of a PNG, leaving out signature, chunk fields and metadata so that
// they do not blur the size limits. Malformed data gives an empty array.
QByteArray imageData(const QByteArray& png)
{
    QByteArray data;
    for (const Chunk& chunk : chunksOf(png))
        if (chunk.type == "IDAT")
            data += chunk.data;
    return data;
}

TEST(PngWriterTest, WhatCompressesIsCompressedAndWhatDoesNotIsStored)
{
    struct Case
    {
        const char* label;
        QImage image;
        double mostOfRaw; ///< the largest the data may be, as a part of the filtered rows
        // The smallest part of the filtered rows the data may be; 0.0 sets no lower limit.
        double leastOfRaw;
    };
    const Case cases[] = {
        {"flat", TestPictures::flat(256), 0.05, 0.0},
        {"smooth", gradient(256, 256, QImage::Format_ARGB32), 0.33, 0.0},
        // Stored from its first judged stretch on: the data is the rows and the block headers.
        {"noise", noise(256, 256, QImage::Format_ARGB32), 1.01, 0.99},
        {"banded noise", noise(512, 512, QImage::Format_ARGB32), 1.01, 0.99},
        // The smooth third shrinks, the noise after it is stored.
        {"smooth, then noise", gradientOverNoise(256, 256), 0.9, 0.5},
    };
    for (const Case& c : cases) {
        // The filtered size is the base of both limits. For 256 x 256 it is 256 * 1025 = 262400,
        // so noise must land between 259776 and 265024 bytes. In the mixed picture 171 of 256 rows
        // are noise, about 0.67 of the data, which lies inside 0.5 to 0.9.
        const double raw = double(c.image.height()) * (1 + c.image.width() * 4);
        const double size = double(imageData(PngWriter::encode(c.image)).size());
        EXPECT_LE(size, raw * c.mostOfRaw) << c.label;
        EXPECT_GE(size, raw * c.leastOfRaw) << c.label;
    }
}

// An empty array is the answer for an image that cannot be written, which is why the round-trip
// test checks for it before decoding.
TEST(PngWriterTest, ANullImageHasNoData)
{
    EXPECT_TRUE(PngWriter::encode(QImage()).isEmpty());
}

} // namespace
