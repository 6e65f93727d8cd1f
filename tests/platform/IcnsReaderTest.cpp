/*
 * Gives the icon reader files made by IcnsWriter and files put together by hand, and checks which
 * PNGs come back, keyed by their side in pixels. The helpers build single elements and wrap them
 * in a header, so that a case can spoil one length or type while the rest stays sound.
 */
#include "TestPictures.h"

#include "platform/gui/IcnsReader.h"
#include "platform/gui/IcnsWriter.h"

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QImage square(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray element(const QByteArray& type, const QByteArray& data)
{
    // The stored length includes the type and the length field themselves, four bytes each: 10
    // bytes of data are declared as 18.
    return type + bigEndian(quint32(8 + data.size())) + data;
}

// An icon file of these elements, its length as declared in the header.
QByteArray icns(const QList<QByteArray>& elements, qint64 declaredExtra = 0)
{
    QByteArray body;
    for (const QByteArray& one : elements)
        body += one;
    // The extra changes only what the header claims. With 1000, the file declares a thousand bytes
    // that are not there.
    return "icns" + bigEndian(quint32(8 + body.size() + declaredExtra)) + body;
}

TEST(IcnsReaderTest, CopiesTheStoredPngsOfAWrittenFileByteForByte)
{
    const QByteArray file =
        IcnsWriter::encode({square(512, 0xffff0000), square(256, 0xff00ff00), square(128, 0xff0000ff)});
    const std::map<int, QByteArray> pngs = IcnsReader::squarePngs(file);
    ASSERT_EQ(pngs.size(), 3u);
    for (const auto& [side, data] : pngs) {
        // Each is the very element data the file holds, and decodes to its size.
        EXPECT_TRUE(file.contains(data)) << side;
        EXPECT_EQ(QImage::fromData(data, "PNG").size(), QSize(side, side)) << side;
    }
    EXPECT_EQ(QImage::fromData(pngs.at(256), "PNG").pixel(0, 0), 0xff00ff00);
}

TEST(IcnsReaderTest, TakesOnlySoundSquarePngElements)
{
    // The same 48 pixel side is stored under different element types below, yet the expected key
    // is 48 each time: the picture decides its size, not the type.
    const QByteArray red48 = TestPictures::qtPng(square(48, 0xffff0000));
    const QByteArray blue48 = TestPictures::qtPng(square(48, 0xff0000ff));
    const QByteArray wide = TestPictures::qtPng(QImage(64, 32, QImage::Format_ARGB32));
    const QByteArray oldBitmap(48 * 48 * 4, '\x7f');
    // An unsound element costs only itself here, and sound ones before it are kept. A length of 4
    // cannot even cover the 8 byte element header, and chopping one byte off the file makes its
    // single element run past the end.
    const struct
    {
        const char* label;
        QByteArray file;
        std::map<int, QByteArray> expected;
    } cases[] = {
        {"not an icon file", "PNG!" + red48, {}},
        {"empty", {}, {}},
        {"old bitmap and table of contents skipped",
         icns({element("TOC ", bigEndian(0)), element("ih32", oldBitmap), element("icp6", red48)}),
         {{48, red48}}},
        {"not square", icns({element("icp6", wide)}), {}},
        {"the first of one size kept",
         icns({element("icp6", red48), element("ic12", blue48)}),
         {{48, red48}}},
        {"element longer than the file", icns({element("icp6", red48)}).chopped(1), {}},
        {"element shorter than its header",
         icns({element("icp6", red48), "ic07" + bigEndian(4) + red48}),
         {{48, red48}}},
        {"bytes past the declared length ignored",
         icns({element("icp6", red48)}) + element("ic07", blue48),
         {{48, red48}}},
        {"declared length past the end", icns({element("icp6", red48)}, 1000), {{48, red48}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IcnsReader::squarePngs(c.file), c.expected) << c.label;
}

} // namespace
