/*
 * Checks the icon writer from two sides: Qt's own icns image support must read back the same
 * pixels, and the raw bytes must agree with the lengths and the table of contents they declare.
 * The last test gives it lists of images it has to refuse, expecting a reason and no file.
 */
#include "TestEnvironment.h"

#include "platform/gui/IcnsWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class IcnsWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

/// A square with a different colour in each quadrant and half-transparent pixels, so that a
/// read-back shows orientation, colour and alpha.
QImage pattern(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // In a square of side 16, the pixel at 8, 8 is both right and bottom, so it gets red
            // 255, green 255, blue 16 and alpha 128.
            const bool right = x >= side / 2;
            const bool bottom = y >= side / 2;
            image.setPixel(
                x, y, qRgba(right ? 255 : 0, bottom ? 255 : 0, (x + y) % 256, right && bottom ? 128 : 255));
        }
    return image;
}

quint32 bigEndianAt(const QByteArray& bytes, qsizetype offset)
{
    // Four bytes are read with no bounds check, so the offset must leave at least that many.
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

TEST_F(IcnsWriterTest, EverySupportedSizeIsReadBackPixelForPixel)
{
    const QList<int> sides{1024, 512, 256, 128, 64, 32, 16};
    QList<QImage> images;
    for (int side : sides)
        images << pattern(side);
    const QString path = TestEnvironment::home() + u"/all.icns"_s;
    Error error;
    ASSERT_TRUE(IcnsWriter::write(path, images, &error)) << error.localizedDescription.toStdString();

    QImageReader reader(path, "icns");
    ASSERT_EQ(reader.imageCount(), sides.size());
    // Keyed by width, so the order in which the reader lists the sizes does not matter.
    QMap<int, QImage> read;
    for (int index = 0; index < reader.imageCount(); ++index) {
        ASSERT_TRUE(reader.jumpToImage(index));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << index;
        // Images in different pixel formats do not compare equal, so each is brought to the format
        // that pattern uses.
        read.insert(image.width(), image.convertToFormat(QImage::Format_ARGB32));
    }
    for (int side : sides) {
        ASSERT_TRUE(read.contains(side)) << side;
        EXPECT_EQ(read.value(side), pattern(side)) << side;
    }
}

TEST_F(IcnsWriterTest, FileStartsWithItsLengthAndATableOfContents)
{
    const QByteArray bytes = IcnsWriter::encode({pattern(512), pattern(256), pattern(128)});
    // 40 bytes are the file header, the table's own header and three entries of 8 bytes; a shorter
    // result must stop the test before the reads below.
    ASSERT_GE(bytes.size(), 40);
    EXPECT_EQ(bytes.left(4), QByteArray("icns"));
    EXPECT_EQ(bigEndianAt(bytes, 4), quint32(bytes.size()));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("TOC "));
    EXPECT_EQ(bigEndianAt(bytes, 12), 8u + 3 * 8);

    // The table lists each element with the length it has in the file, in file order.
    const QList<QByteArray> types{"ic09", "ic08", "ic07"};
    // With three types this is 40, the offset of the first element after the table.
    qsizetype element = 8 + 8 + 8 * types.size();
    for (qsizetype index = 0; index < types.size(); ++index) {
        const qsizetype entry = 16 + 8 * index;
        EXPECT_EQ(bytes.mid(entry, 4), types[index]);
        EXPECT_EQ(bytes.mid(element, 4), types[index]);
        EXPECT_EQ(bigEndianAt(bytes, entry + 4), bigEndianAt(bytes, element + 4));
        EXPECT_EQ(bytes.mid(element + 8, 4), QByteArray("\x89PNG"));
        // Steps by the element's own declared length. Ending exactly at the file size shows that
        // there are no gaps and nothing trailing.
        element += bigEndianAt(bytes, element + 4);
    }
    EXPECT_EQ(element, bytes.size());
}

TEST_F(IcnsWriterTest, RefusesWhatTheFormatCannotHold)
{
    struct Case
    {
        const char* name;
        QList<QImage> images;
    };
    const QList<Case> cases{
        {"nothing", {}},
        {"not square", {QImage(256, 128, QImage::Format_ARGB32)}},
        {"unsupported size", {pattern(300)}},
        {"same size twice", {pattern(128), pattern(128)}},
        {"null image", {QImage()}},
    };
    for (const Case& refused : cases) {
        QString reason;
        EXPECT_TRUE(IcnsWriter::encode(refused.images, &reason).isEmpty()) << refused.name;
        EXPECT_FALSE(reason.isEmpty()) << refused.name;

        const QString path = TestEnvironment::home() + u"/refused.icns"_s;
        Error error;
        EXPECT_FALSE(IcnsWriter::write(path, refused.images, &error)) << refused.name;
        // Both ways in must give the same reason for a refusal.
        EXPECT_EQ(error.localizedDescription, reason) << refused.name;
        // The path is shared by the cases, so a file left by one would also show in those that
        // follow.
        EXPECT_FALSE(QFile::exists(path)) << refused.name;
    }
}

} // namespace
