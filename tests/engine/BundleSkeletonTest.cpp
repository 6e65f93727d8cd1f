/*
 * Checks the pieces that ApplicationManager produces for a new bundle: the icon file, the
 * Info.plist and the picture as base64 text. Tests call the manager directly on a folder below a
 * freshly reset home, then read the result back through Qt's image reader or the plist reader, or
 * compare it with a golden file. Icon sizes and browser registration run as parameterised cases on
 * top of the common fixture. The failure tests use an image without pixels or a folder that does
 * not exist, and look at both the error and the log.
 */
#include "TestEnvironment.h"
#include "TestMainBundle.h"
#include "TestPictures.h"

#include "engine/ApplicationManager.h"

#include "platform/core/Log.h"
#include "platform/core/Plist.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class BundleSkeletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_folder = TestEnvironment::home() + u"/out"_s;
        // The folder has to exist for the writing tests. The failure tests rely on its subfolder
        // "missing" never being created.
        QDir().mkpath(m_folder);
    }

    QString m_folder;
};

struct ReadBack
{
    QList<int> sides;
    bool allSquare = true;
    QList<QRgb> centres;
};

// Reads every picture in the icon file. One that cannot be decoded is left out, so it shows up as
// a missing side in the comparison.
ReadBack readIcns(const QString& path)
{
    ReadBack result;
    QImageReader reader(path, "icns");
    const int count = reader.imageCount();
    for (int index = 0; index < count; ++index) {
        reader.jumpToImage(index);
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        result.sides << image.width();
        result.allSquare = result.allSquare && image.width() == image.height();
        result.centres << image.pixel(image.width() / 2, image.height() / 2);
    }
    // Only the sides are sorted, to match the expected lists, which run from largest to smallest.
    // The centres stay in file order, so the two lists do not correspond by index.
    std::sort(result.sides.begin(), result.sides.end(), std::greater<>());
    return result;
}

struct IconCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within the suite.
    const char* name;
    QList<int> sourceWidths;
    QList<int> expectedSides;
};

// GoogleTest finds this by argument type and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const IconCase& value, std::ostream* out)
{
    *out << value.name;
}

class IconSizeTest : public BundleSkeletonTest, public ::testing::WithParamInterface<IconCase>
{
};

TEST_P(IconSizeTest, WritesTheSizesTheRepresentationsAllowAndQtReadsThemBack)
{
    const IconCase& icon = GetParam();
    QList<QImage> representations;
    // Each width in its own colour, so the read-back shows which source made which size.
    for (int width : icon.sourceWidths)
        representations << TestPictures::solid(width, width, QColor::fromHsv((width * 7) % 360, 200, 200));
    const Image image(representations);

    ApplicationManager manager;
    const QList<QImage> refs = manager.refsFromImage(image);
    QList<int> refSides;
    for (const QImage& ref : refs)
        refSides << ref.width();
    // The sizes are checked twice, here as the manager chooses them and below as they come back
    // from the file, so a failure tells choosing from writing.
    EXPECT_EQ(refSides, icon.expectedSides) << "largest first";

    Error error;
    LogCapture log;
    ASSERT_TRUE(manager.convertImagesWithSourceImage(image, m_folder, &error))
        << error.localizedDescription.toStdString();
    EXPECT_TRUE(log.contains(u"icon.icns created successfully."_s));

    const ReadBack back = readIcns(m_folder + u"/icon.icns"_s);
    EXPECT_EQ(back.sides, icon.expectedSides);
    EXPECT_TRUE(back.allSquare);
    for (const QRgb centre : back.centres)
        EXPECT_EQ(qAlpha(centre), 255) << "the whole square is drawn";
}

// The result depends on the whole set of sources: 128 alone gives 256, but beside 1024 and 256 it
// gives 128. Widths that are no icon size move to one, as 300 does to 256 and 600 to 512.
INSTANTIATE_TEST_SUITE_P(
    Representations, IconSizeTest,
    ::testing::Values(IconCase{"Only1024", {1024}, {512}},
                      IconCase{"Three", {128, 1024, 256}, {512, 256, 128}}, IconCase{"Only128", {128}, {256}},
                      IconCase{"Only300", {300}, {256}}, IconCase{"Only2048", {2048}, {512}},
                      IconCase{"TooLargeAndInBetween", {2048, 300}, {512}},
                      IconCase{"InBetweenBesideUsable", {300, 64}, {256}},
                      IconCase{"Small", {256, 64, 32}, {256, 128}}, IconCase{"Only600", {600}, {512}}),
    [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

TEST_F(BundleSkeletonTest, IconBitmapIsTheWholeSourceStretchedOverTheSquare)
{
    // A wide source whose left half is red and right half blue.
    QImage source(256, 128, QImage::Format_ARGB32);
    // The fill paints everything red, and the loop then turns columns 128 to 255 blue.
    source.fill(Qt::red);
    for (int y = 0; y < 128; ++y)
        for (int x = 128; x < 256; ++x)
            source.setPixel(x, y, qRgb(0, 0, 255));

    const QList<QImage> refs = ApplicationManager().refsFromImage(Image(source));
    ASSERT_EQ(refs.size(), 1);
    ASSERT_EQ(refs.first().size(), QSize(256, 256));
    // If the proportions were kept, the picture would cover only rows 64 to 191 of the square.
    // Rows 250 and 5 lie outside that band, so finding red and blue there shows the stretching.
    EXPECT_EQ(QColor(refs.first().pixel(10, 250)), QColor(Qt::red));
    EXPECT_EQ(QColor(refs.first().pixel(245, 5)), QColor(Qt::blue));
}

TEST_F(BundleSkeletonTest, ImageWithoutRepresentationIsAnIconError)
{
    // The image object counts as present although its only picture is null, so the failure has to
    // come from drawing it and not from a check for a missing image.
    const Image empty{QImage()};
    ASSERT_FALSE(empty.isNull()) << "present, with nothing to draw";

    ApplicationManager manager;
    Error error;
    LogCapture log;
    EXPECT_FALSE(manager.convertImagesWithSourceImage(empty, m_folder, &error));
    EXPECT_EQ(error, (Error{u"com.vesk"_s, 2, u"Error creating icon."_s}));
    EXPECT_TRUE(log.contains(u"Error creating icon."_s));
    EXPECT_FALSE(QFileInfo::exists(m_folder + u"/icon.icns"_s));
}

TEST_F(BundleSkeletonTest, UnwritableIconFolderIsAnIconError)
{
    ApplicationManager manager;
    Error error;
    LogCapture log;
    EXPECT_FALSE(manager.convertImagesWithSourceImage(Image(TestPictures::solid(128, 128, Qt::red)),
                                                      m_folder + u"/missing"_s, &error));
    // Code and text are the same as for an image that cannot be drawn. Only the log line tells
    // that writing was what failed.
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.localizedDescription, u"Error creating icon."_s);
    EXPECT_TRUE(log.contains(u"Error writing to icon.icns."_s));
}

struct PlistCase
{
    const char* name;
    bool registerAsBrowser;
    // Name of the expected file in the engine folder of the test data.
    const char* golden;
};

void PrintTo(const PlistCase& value, std::ostream* out)
{
    *out << value.name;
}

class InfoPlistTest : public BundleSkeletonTest, public ::testing::WithParamInterface<PlistCase>
{
};

TEST_P(InfoPlistTest, MatchesTheGoldenFile)
{
    ApplicationManager manager;
    manager.setAppName(u"Two Words"_s);
    Error error;
    LogCapture log;
    ASSERT_TRUE(manager.createPlistFileWithDestinationDirectory(m_folder, u"Two Words"_s,
                                                                GetParam().registerAsBrowser, &error))
        << error.localizedDescription.toStdString();
    EXPECT_TRUE(log.contains(u"Plist created successfully."_s));

    const QByteArray written = TestEnvironment::readFile(m_folder + u"/Info.plist"_s);
    const QByteArray golden =
        TestEnvironment::readFile(TestEnvironment::dataPath(u"engine/"_s + QLatin1String(GetParam().golden)));
    // An empty golden file would agree with an empty result, so the comparison only means
    // something once this holds.
    ASSERT_FALSE(golden.isEmpty());
    // The comparison is byte for byte, so the order of the keys and the indentation count too. As
    // std::string, GoogleTest can print the difference as text.
    EXPECT_EQ(written.toStdString(), golden.toStdString());
}

INSTANTIATE_TEST_SUITE_P(RegisterAsBrowser, InfoPlistTest,
                         ::testing::Values(PlistCase{"On", true, "Info-browser.plist"},
                                           PlistCase{"Off", false, "Info-plain.plist"}),
                         [](const ::testing::TestParamInfo<PlistCase>& info) {
                             // The case's name replaces the default numbering, so a failure reads
                             // On or Off.
                             return std::string(info.param.name);
                         });

TEST_F(BundleSkeletonTest, InfoPlistIdentifierFollowsTheGeneratorsName)
{
    ApplicationManager manager;
    // Two spaces in a row and a letter outside ASCII: each space becomes its own underscore,
    // giving Mail__Box_é, and the é stays. The identifier comes from this name, while CFBundleName
    // comes from the argument below.
    manager.setAppName(u"Mail  Box é"_s);
    // Also shows that a caller may pass no error object.
    ASSERT_TRUE(manager.createPlistFileWithDestinationDirectory(m_folder, u"Other"_s, false, nullptr));
    const QVariantMap info = Plist::readDictionary(m_folder + u"/Info.plist"_s);
    EXPECT_EQ(info.value(u"CFBundleIdentifier"_s).toString(), u"com.Quenzel.TessavineMail__Box_é"_s);
    EXPECT_EQ(info.value(u"CFBundleName"_s).toString(), u"Other"_s);
}

TEST_F(BundleSkeletonTest, InfoPlistWriteFailureKeepsTheError)
{
    ApplicationManager manager;
    Error error;
    LogCapture log;
    EXPECT_FALSE(
        manager.createPlistFileWithDestinationDirectory(m_folder + u"/missing"_s, u"A"_s, false, &error));
    // Only the presence of a text is checked, since its wording comes from the failed write.
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    EXPECT_TRUE(log.contains(u"Error creating Plist."_s));
}

TEST_F(BundleSkeletonTest, ImageDataIsBase64TiffOfTheLargestRepresentation)
{
    // The larger picture comes second, so taking the first one would give the wrong size and
    // colour.
    const Image image(
        QList<QImage>{TestPictures::solid(16, 16, Qt::red), TestPictures::solid(64, 32, Qt::green)});
    const QString text = ApplicationManager().imageData(image);
    // The text has to be a single line, without the breaks that some base64 encoders insert.
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));

    QByteArray tiff = QByteArray::fromBase64(text.toLatin1());
    // The buffer reads from the array it is given a pointer to, so the array has to outlive it.
    QBuffer buffer(&tiff);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "tiff");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull());
    // The picture keeps its own 64 by 32 shape here, unlike the icon, which is stretched to a
    // square.
    EXPECT_EQ(back.size(), QSize(64, 32));
    EXPECT_EQ(QColor(back.pixel(5, 5)), QColor(Qt::green));
}

} // namespace
