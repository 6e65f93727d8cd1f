#include "TestEnvironment.h"

#include "platform/core/MainBundle.h"
#include "platform/gui/ResourceImages.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(ResourceImagesTest, NamesFindPicturesInsideTheResourcesOnly)
{
    TestEnvironment::resetHome();
    const QString bundle = TestEnvironment::home() + QStringLiteral("/Fake.app");
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/iconsDir")));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(resources + QStringLiteral("/iconsDir/mail.png")));
    ASSERT_TRUE(picture.save(resources + QStringLiteral("/logo.png")));
    // A picture beside the bundle, which no name may reach.
    ASSERT_TRUE(picture.save(TestEnvironment::home() + QStringLiteral("/outside.png")));
    ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/folder.png")));
    MainBundle::setBundlePathOverride(bundle);

    const std::pair<const char*, bool> cases[] = {
        {"iconsDir/mail.png", true},
        {"iconsDir/mail", true},
        {"logo", true},
        {"logo.png", true},
        {"mail.png", false},
        {"", false},
        {"folder.png", false},
        {"../../../outside.png", false},
        {"iconsDir/../logo.png", false},
        {"iconsDir//mail.png", false},
        {"iconsDir\\mail.png", false},
    };
    for (const auto& [name, found] : cases)
        EXPECT_EQ(!ResourceImages::named(QString::fromUtf8(name)).isNull(), found) << name;
    // An absolute path is no name.
    EXPECT_TRUE(ResourceImages::named(resources + QStringLiteral("/logo.png")).isNull());
}

} // namespace
