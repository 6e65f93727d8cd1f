#include "GeneratorFixture.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/GeneratedAppDesktopEntry.h"
#include "engine/GeneratedAppParts.h"
#include "engine/VKAppTracker.h"

#include "platform/core/DesktopEntries.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"

#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Grain at every pixel, alpha too, so that neither a scaling step nor an encoder can hide a
// difference in flat colour.
QImage detailed(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 7 + int(random.bounded(40))) % 256, (y * 3) % 256,
                                 int(random.bounded(256)), 128 + int(random.bounded(128))));
    return image;
}

std::map<int, QImage> icnsImages(const QString& path)
{
    std::map<int, QImage> images;
    QImageReader reader(path, "icns");
    for (int index = 0; index < reader.imageCount(); ++index) {
        reader.jumpToImage(index);
        const QImage image = reader.read();
        images[image.width()] = image;
    }
    return images;
}

class CreationIconTest : public GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        m_tools.fake(u"/usr/bin/update-desktop-database"_s, ToolResult{true, 0, {}, {}});
    }

    /// Creates the app with the generator; its appID, or nothing when it was not created.
    QString create(const QString& name, const Image& icon)
    {
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(name);
        record->setAppURL(u"https://mail.example.com/"_s);
        record->setAppIcon(icon);
        record->setCreationPath(m_applications);
        AlertRecorder alerts;
        ApplicationManager generator;
        generator.bulkApps() = {record};
        if (!generator.create(false, [] {}))
            return {};
        const QStringList appIDs = VKAppTracker::appIDsForPath(bundle(name));
        return appIDs.size() == 1 ? appIDs.first() : QString();
    }

    ToolRecorder m_tools;
};

// The configuration's TIFF text and the desktop's icons are made on workers during the
// creation, and the icon bitmaps once for all files: each file must hold what the step that
// writes it made alone before, the PNG icons the same pixels.
TEST_F(CreationIconTest, EveryFileShowsTheIconAsItsOwnStepWouldMakeIt)
{
    const struct
    {
        const char* name;
        std::function<Image()> icon;
    } cases[] = {
        {"Flat",
         [] {
             return Image(TestPictures::flat(256));
         }},
        {"Detailed large",
         [] {
             return Image(detailed(1024, 1024));
         }},
        {"Stretched",
         [] {
             return Image(detailed(300, 200));
         }},
        {"Small",
         [] {
             return Image(detailed(100, 100));
         }},
        {"Several sizes",
         [] {
             return Image(QList<QImage>{detailed(128, 128), detailed(512, 512), TestPictures::flat(256)});
         }},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const Image icon = c.icon();
        const QString appID = create(name, icon);
        ASSERT_FALSE(appID.isEmpty()) << c.name;

        const QVariantMap config = AppConfigFile::read(appID);
        EXPECT_EQ(config.value(u"appIcon"_s).toString(),
                  QString::fromLatin1(icon.tiffRepresentation().toBase64()))
            << c.name;

        const QList<QImage> bitmaps = GeneratedAppParts::iconBitmaps(icon);
        const std::map<int, QImage> stored = icnsImages(bundle(name) + u"/Contents/Resources/icon.icns"_s);
        ASSERT_EQ(stored.size(), size_t(bitmaps.size())) << c.name;
        for (const QImage& bitmap : bitmaps) {
            ASSERT_TRUE(stored.count(bitmap.width())) << c.name << " " << bitmap.width();
            EXPECT_TRUE(stored.at(bitmap.width()) == TestPictures::throughQtPng(bitmap))
                << c.name << " " << bitmap.width();
        }

        const QImage largest = Image(bitmaps).largestRepresentation();
        int smaller = 0;
        for (const int size : DesktopEntries::IconSizes) {
            const QImage installed(DesktopEntries::iconPath(appID, size), "PNG");
            const auto own = stored.find(size);
            // Above the first size that holds the largest bitmap, nothing is drawn up.
            const bool coveredBelow = largest.width() <= std::exchange(smaller, size);
            if (own == stored.end() && coveredBelow) {
                EXPECT_TRUE(installed.isNull()) << c.name << " " << size;
                continue;
            }
            const QImage expected = own != stored.end()
                                        ? own->second
                                        : TestPictures::throughQtPng(largest.scaled(
                                              size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            EXPECT_EQ(installed.format(), expected.format()) << c.name << " " << size;
            EXPECT_TRUE(installed == expected) << c.name << " " << size;
        }
    }
}

// The workers may not have made a size (they had no bitmap of it): the entry then draws it
// itself, and installs the same icons.
TEST_F(CreationIconTest, PublishingDrawsTheSizesTheWorkersDidNotMake)
{
    const Image icon(detailed(600, 600));
    const QString appID = create(u"Drawn"_s, icon);
    ASSERT_FALSE(appID.isEmpty());
    const auto installedIcons = [&] {
        QList<QByteArray> icons;
        for (const int size : DesktopEntries::IconSizes)
            icons << TestEnvironment::readFile(DesktopEntries::iconPath(appID, size));
        return icons;
    };
    const QList<QByteArray> created = installedIcons();
    ASSERT_FALSE(created.contains(QByteArray()));

    const QList<QImage> bitmaps = GeneratedAppParts::iconBitmaps(icon);
    GeneratedAppDesktopEntry::publishForBundle(bundle(u"Drawn"_s), bitmaps,
                                               GeneratedAppDesktopEntry::makeMissingIcons({}));
    EXPECT_EQ(installedIcons(), created);
}

} // namespace
