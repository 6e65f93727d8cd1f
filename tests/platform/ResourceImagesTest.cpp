/*
 * Builds a fake bundle in the test home, points MainBundle at it and checks which names
 * ResourceImages::named turns into a picture. The files must exist and the override must be set
 * before the first lookup. Most refused names lead to something real, so they fail by rule and not
 * for want of a file.
 */
#include "TestEnvironment.h"

#include "platform/core/MainBundle.h"
#include "platform/gui/ResourceImages.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ResourceImagesTest, NamesFindPicturesInsideTheResourcesOnly)
{
    TestEnvironment::resetHome();
    const QString bundle = TestEnvironment::home() + u"/Fake.app"_s;
    const QString resources = bundle + u"/Contents/Resources"_s;
    ASSERT_TRUE(QDir().mkpath(resources + u"/iconsDir"_s));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(resources + u"/iconsDir/mail.png"_s));
    ASSERT_TRUE(picture.save(resources + u"/logo.png"_s));
    // A picture beside the bundle, which no name may reach.
    ASSERT_TRUE(picture.save(TestEnvironment::home() + u"/outside.png"_s));
    // A directory with a picture's name: existing is not enough to be found.
    ASSERT_TRUE(QDir().mkpath(resources + u"/folder.png"_s));
    MainBundle::setBundlePathOverride(bundle);

    // Three steps up from Resources lead to the home folder, where outside.png really exists. The
    // path through iconsDir/.. ends at a real picture inside the resources and is refused all the
    // same.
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
    EXPECT_TRUE(ResourceImages::named(resources + u"/logo.png"_s).isNull());
}

} // namespace
