/*
 * Exercises the way an app's settings reach its configuration file and come back.
 * ApplicationManager writes a whole configuration, AppConfigFile reads it, edits it or adds a
 * browser type to it, and Plist gives the tests a second, direct view of the file. Each test
 * starts from a reset home, so a file found there was made by that test. The last two tests also
 * go through the tracker, because preserving a browser type starts from a bundle path and has to
 * find the appID before it can find the file.
 */
#include "TestEnvironment.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/Plist.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The upper-case letters matter: OnlyOurAppIDsNameAFile expects the same ID in lower case to be
// refused.
const QString AppID = u"0E7A3B0C-5D1F-4C2B-9A6E-3F8D2C1B4A59"_s;

class AppConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // Puts the path together without AppConfigFile::configPath, so a configuration saved in
    // another folder or under another name makes the reads through this path fail.
    static QString configPath()
    {
        return VKAppTracker::getAppBundle() + QLatin1Char('/') + AppID + ".config";
    }
};

TEST_F(AppConfigTest, GeneratorWritesEveryKeyWithItsType)
{
    ApplicationManager manager;
    manager.setAppName(u"Mail"_s);
    manager.setAppURL(u"http://example.com"_s);
    manager.setApplicationType(3);
    manager.setIncognito(true);
    manager.setNeedTab(true);
    // One address has a scheme and the other has none. Both are expected back exactly as given, so
    // saving must neither add nor strip one.
    manager.tabsList()->append(VKTabModel::initWithUrlString(u"a.example.com"_s));
    manager.tabsList()->append(VKTabModel::initWithUrlString(u"https://b.example.com"_s));
    manager.setCurrentProfileKey(u"Profile 1"_s);
    manager.setSelectedExtensions({u"aaaabbbbccccddddeeeeffffgggghhhh"_s});
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    manager.setAppIcon(Image(picture));
    manager.saveAppConfig(AppID);

    bool ok = false;
    const QVariantMap config = Plist::readDictionary(configPath(), &ok);
    ASSERT_TRUE(ok);
    // These are the types after a round trip through the file: the int given to setApplicationType
    // comes back as a 64-bit number, and the icon is text. browserType is not listed because this
    // manager was given none.
    const std::vector<std::pair<QString, int>> types{
        {u"needTab"_s, QMetaType::Bool},
        {u"isWhitelistingEnabled"_s, QMetaType::Bool},
        {u"registerAsBrowser"_s, QMetaType::Bool},
        {u"useIncognito"_s, QMetaType::Bool},
        {u"applicationType"_s, QMetaType::LongLong},
        {u"tabList"_s, QMetaType::QVariantList},
        {u"currentProfileKey"_s, QMetaType::QString},
        {u"appName"_s, QMetaType::QString},
        {u"appURL"_s, QMetaType::QString},
        {u"selectedExtensions"_s, QMetaType::QVariantList},
        {u"appIcon"_s, QMetaType::QString},
    };
    // The loop below finds a missing key, whose value has no valid type, as well as a wrongly
    // typed one. Only the count finds a key too many.
    EXPECT_EQ(config.size(), qsizetype(types.size()));
    for (const auto& [key, type] : types)
        EXPECT_EQ(config.value(key).metaType().id(), type) << key.toStdString();
    EXPECT_EQ(config.value(u"applicationType"_s).toLongLong(), 3);
    EXPECT_EQ(config.value(u"tabList"_s).toStringList(),
              (QStringList{u"a.example.com"_s, u"https://b.example.com"_s}));
    const QImage icon =
        QImage::fromData(QByteArray::fromBase64(config.value(u"appIcon"_s).toByteArray()), "TIFF");
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(icon.pixelColor(3, 3), QColor(Qt::red));
}

// An icon as users pick them: a shape with a soft edge and a mark on a clear ground.
QImage typicalIcon()
{
    QImage image(512, 512, QImage::Format_ARGB32);
    // A QImage made from a size holds undefined pixels, so the ground has to be cleared before
    // anything is painted on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Antialiasing leaves partly transparent pixels along the round corners, so the comparison
    // covers alpha values between 0 and 255. The ellipse's alpha of 230 only mixes its white with
    // the opaque blue beneath.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 128, 192));
    painter.drawRoundedRect(QRectF(40, 40, 432, 432), 96, 96);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(QPointF(256, 256), 120, 120);
    painter.setPen(QPen(QColor(200, 40, 60), 18));
    painter.drawLine(QPointF(170, 340), QPointF(340, 170));
    return image;
}

TEST_F(AppConfigTest, TheIconIsStoredCompressedWithEveryPixelKept)
{
    const QImage icon = typicalIcon();
    ApplicationManager manager;
    manager.setAppName(u"Mail"_s);
    manager.setAppIcon(Image(icon));
    manager.saveAppConfig(AppID);

    const QByteArray stored = AppConfigFile::read(AppID).value(u"appIcon"_s).toByteArray();
    // Uncompressed, these 512 × 512 pixels are about 1.4 MB of base64 text.
    EXPECT_LT(stored.size(), 200 * 1024);
    QImage read = QImage::fromData(QByteArray::fromBase64(stored), "TIFF");
    ASSERT_EQ(read.size(), icon.size());
    // The TIFF reader may choose another pixel format, and QImage counts images of different
    // formats as unequal even when they look the same. Both therefore need the same format before
    // they are compared.
    read = read.convertToFormat(icon.format());
    EXPECT_EQ(read, icon) << "lossless";

    // A configuration written uncompressed before stays readable.
    QByteArray uncompressed;
    QBuffer buffer(&uncompressed);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QImageWriter(&buffer, "tiff").write(icon));
    // 512 × 512 pixels at 4 bytes each are 1,048,576 bytes, so a size above 1,000,000 shows that
    // this TIFF really holds its pixels uncompressed.
    EXPECT_GT(uncompressed.size(), 1000 * 1000);
    QVariantMap config = AppConfigFile::read(AppID);
    config.insert(u"appIcon"_s, QString::fromLatin1(uncompressed.toBase64()));
    ASSERT_TRUE(Plist::writeXml(configPath(), config));
    const QImage old = QImage::fromData(
        QByteArray::fromBase64(AppConfigFile::read(AppID).value(u"appIcon"_s).toByteArray()), "TIFF");
    EXPECT_EQ(old.convertToFormat(icon.format()), icon);
}

TEST_F(AppConfigTest, AbsentFieldsLeaveTheirKeysOutAndASingleSiteAppHasNoTabs)
{
    ApplicationManager manager;
    manager.setAppName(u"Plain"_s);
    manager.setAppURL(u"http://example.com"_s);
    // Tabs left over in the list do not count for a single-site app.
    manager.tabsList()->append(VKTabModel::initWithUrlString(u"stale.example.com"_s));
    manager.saveAppConfig(AppID);

    const QVariantMap config = Plist::readDictionary(configPath());
    for (const char* key : {"appIcon", "currentProfileKey", "selectedExtensions", "browserType"})
        EXPECT_FALSE(config.contains(QLatin1String(key))) << key;
    // Unlike the keys above, these two are written even when they are false or empty. An absent
    // key would give an invalid QVariant and fail here, so an unreadable file cannot pass on the
    // strength of the absence checks alone.
    EXPECT_EQ(config.value(u"needTab"_s), QVariant(false));
    EXPECT_EQ(config.value(u"tabList"_s), QVariant(QVariantList{}));
}

TEST_F(AppConfigTest, OnlyOurAppIDsNameAFile)
{
    ApplicationManager manager;
    manager.setAppName(u"Mail"_s);
    for (const QString& appID :
         {u"../../escape"_s, u"0e7a3b0c-5d1f-4c2b-9a6e-3f8d2c1b4a59"_s, QString(), u"tracker"_s}) {
        // The call reports nothing that is checked here, so a refusal shows in the empty path and
        // in the folder listing after the loop.
        manager.saveAppConfig(appID);
        EXPECT_TRUE(AppConfigFile::configPath(appID).isEmpty()) << appID.toStdString();
    }
    EXPECT_TRUE(QDir(VKAppTracker::getAppBundle()).entryList(QDir::Files).isEmpty());
    // An ID that climbs out of the folder would leave its file where the listing above does not
    // look.
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + u"/escape.config"_s));
}

TEST_F(AppConfigTest, EditSetsItsKeysAndKeepsTheRest)
{
    const QVariantMap created{
        {u"needTab"_s, false},
        {u"appURL"_s, u"http://example.com"_s},
        {u"appIcon"_s, u"AAAA"_s},
        {u"applicationType"_s, qint64(2)},
        {u"currentProfileKey"_s, u"Default"_s},
        {u"selectedExtensions"_s, QVariantList{u"x"_s}},
        {u"somethingNewer"_s, u"kept"_s},
    };
    // The file must exist first, since saveEditedApp returns false for a missing one.
    ASSERT_TRUE(AppConfigFile::write(AppID, created));

    // Holds the results that can differ from the edit's own values: the tabs depend on the flags,
    // and the browser and address may come from what the file held before.
    struct Case
    {
        const char* label;
        AppConfigFile::Edit edit;
        QVariantList expectTabs;
        QVariant expectBrowser;
        QVariant expectURL;
    };
    const QStringList tabs{u"a.com"_s, u"b.com"_s};
    const std::vector<Case> cases{
        {"tabbed",
         {true, true, true, false, u"Renamed"_s, QString(), u"edge"_s, tabs},
         QVariantList{u"a.com"_s, u"b.com"_s},
         u"edge"_s,
         u"http://example.com"_s},
        {"incognito keeps tabs",
         {false, false, false, true, u"Renamed"_s, QString(), QString(), tabs},
         QVariantList{u"a.com"_s, u"b.com"_s},
         u"edge"_s,
         u"http://example.com"_s},
        {"single site drops tabs, new address",
         {false, false, false, false, u"Renamed"_s, u"https://renamed.example/"_s, QString(), tabs},
         QVariantList{},
         u"edge"_s,
         u"https://renamed.example/"_s},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(AppConfigFile::saveEditedApp(AppID, c.edit)) << c.label;
        const QVariantMap config = AppConfigFile::read(AppID);
        EXPECT_EQ(config.value(u"needTab"_s), QVariant(c.edit.tabbedApp)) << c.label;
        EXPECT_EQ(config.value(u"useIncognito"_s), QVariant(c.edit.incognito)) << c.label;
        EXPECT_EQ(config.value(u"isWhitelistingEnabled"_s), QVariant(c.edit.whitelistingEnabled));
        EXPECT_EQ(config.value(u"registerAsBrowser"_s), QVariant(c.edit.registerAsBrowser));
        EXPECT_EQ(config.value(u"appName"_s), QVariant(u"Renamed"_s));
        EXPECT_EQ(config.value(u"tabList"_s), QVariant(c.expectTabs)) << c.label;
        EXPECT_EQ(config.value(u"browserType"_s), c.expectBrowser) << c.label;
        EXPECT_EQ(config.value(u"appURL"_s), c.expectURL) << c.label;
        // Compared with the first contents, not with those of the previous case, so a change made
        // by any of the edits shows up.
        for (const QString& key : {u"appIcon"_s, u"applicationType"_s, u"currentProfileKey"_s,
                                   u"selectedExtensions"_s, u"somethingNewer"_s})
            EXPECT_EQ(config.value(key), created.value(key)) << c.label << " " << key.toStdString();
    }
}

TEST_F(AppConfigTest, EditAndRebuildNeverCreateAMissingFile)
{
    AppConfigFile::Edit edit;
    edit.appName = u"Ghost"_s;
    EXPECT_FALSE(AppConfigFile::saveEditedApp(AppID, edit));
    const QString bundle = TestEnvironment::home() + u"/Apps/Ghost.app"_s;
    // Registering the path lets the lookup of its appID succeed, so the refusal below comes from
    // the missing file and not from an unknown app.
    const QString appID = VKAppTracker::addAppTracker(bundle).value(u"appID"_s).toString();
    EXPECT_FALSE(AppConfigFile::preserveBrowserTypeForApp(bundle, {{u"browserType"_s, u"brave"_s}}));
    EXPECT_FALSE(QFileInfo::exists(AppConfigFile::configPath(AppID)));
    EXPECT_FALSE(QFileInfo::exists(AppConfigFile::configPath(appID)));
}

TEST_F(AppConfigTest, RebuildPreservesTheBrowserTypeOfTheRegisteredApp)
{
    const QString bundle = TestEnvironment::home() + u"/Apps/Mail.app"_s;
    // The tracker chooses the appID, so the configuration has to be written under the one it
    // returns; the fixed AppID would not belong to this bundle.
    const QString appID = VKAppTracker::addAppTracker(bundle).value(u"appID"_s).toString();
    ASSERT_TRUE(AppConfigFile::write(appID, {{u"appName"_s, u"Mail"_s}}));

    LogCapture log;
    EXPECT_TRUE(AppConfigFile::preserveBrowserTypeForApp(bundle, {{u"browserType"_s, u"brave"_s}}));
    EXPECT_EQ(AppConfigFile::read(appID),
              (QVariantMap{{u"appName"_s, u"Mail"_s}, {u"browserType"_s, u"brave"_s}}));
    EXPECT_TRUE(log.contains(u"Preserved browser type 'brave' for app: Mail.app"_s));

    EXPECT_FALSE(AppConfigFile::preserveBrowserTypeForApp(bundle, {{u"browserType"_s, 7}}))
        << "a token of another type is absent";
    // No browser type is passed either, yet the message about the missing app ID is expected, so
    // an absent token must not end the call before the path is looked up.
    EXPECT_FALSE(AppConfigFile::preserveBrowserTypeForApp(TestEnvironment::home() + u"/Other.app"_s, {}));
    EXPECT_TRUE(
        log.contains(u"Could not find app ID for path: %1"_s.arg(TestEnvironment::home() + "/Other.app")));
}

} // namespace
