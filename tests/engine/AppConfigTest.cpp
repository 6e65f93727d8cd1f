#include "TestEnvironment.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString AppID = QStringLiteral("0E7A3B0C-5D1F-4C2B-9A6E-3F8D2C1B4A59");

class AppConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    static QString configPath()
    {
        return VKAppTracker::getAppBundle() + QLatin1Char('/') + AppID + ".config";
    }
};

TEST_F(AppConfigTest, GeneratorWritesEveryKeyWithItsType)
{
    ApplicationManager manager;
    manager.setAppName(QStringLiteral("Mail"));
    manager.setAppURL(QStringLiteral("http://example.com"));
    manager.setApplicationType(3);
    manager.setIncognito(true);
    manager.setNeedTab(true);
    manager.tabsList()->append(VKTabModel::initWithUrlString(QStringLiteral("a.example.com")));
    manager.tabsList()->append(VKTabModel::initWithUrlString(QStringLiteral("https://b.example.com")));
    manager.setCurrentProfileKey(QStringLiteral("Profile 1"));
    manager.setSelectedExtensions({QStringLiteral("aaaabbbbccccddddeeeeffffgggghhhh")});
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    manager.setAppIcon(Image(picture));
    manager.saveAppConfig(AppID);

    bool ok = false;
    const QVariantMap config = Plist::readDictionary(configPath(), &ok);
    ASSERT_TRUE(ok);
    const std::vector<std::pair<QString, int>> types{
        {QStringLiteral("needTab"), QMetaType::Bool},
        {QStringLiteral("isWhitelistingEnabled"), QMetaType::Bool},
        {QStringLiteral("registerAsBrowser"), QMetaType::Bool},
        {QStringLiteral("useIncognito"), QMetaType::Bool},
        {QStringLiteral("applicationType"), QMetaType::LongLong},
        {QStringLiteral("tabList"), QMetaType::QVariantList},
        {QStringLiteral("currentProfileKey"), QMetaType::QString},
        {QStringLiteral("appName"), QMetaType::QString},
        {QStringLiteral("appURL"), QMetaType::QString},
        {QStringLiteral("selectedExtensions"), QMetaType::QVariantList},
        {QStringLiteral("appIcon"), QMetaType::QString},
    };
    EXPECT_EQ(config.size(), qsizetype(types.size()));
    for (const auto& [key, type] : types)
        EXPECT_EQ(config.value(key).metaType().id(), type) << key.toStdString();
    EXPECT_EQ(config.value(QStringLiteral("applicationType")).toLongLong(), 3);
    EXPECT_EQ(config.value(QStringLiteral("tabList")).toStringList(),
              (QStringList{QStringLiteral("a.example.com"), QStringLiteral("https://b.example.com")}));
    const QImage icon = QImage::fromData(
        QByteArray::fromBase64(config.value(QStringLiteral("appIcon")).toByteArray()), "TIFF");
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(icon.pixelColor(3, 3), QColor(Qt::red));
}

TEST_F(AppConfigTest, AbsentFieldsLeaveTheirKeysOutAndASingleSiteAppHasNoTabs)
{
    ApplicationManager manager;
    manager.setAppName(QStringLiteral("Plain"));
    manager.setAppURL(QStringLiteral("http://example.com"));
    // Tabs left over in the list do not count for a single-site app.
    manager.tabsList()->append(VKTabModel::initWithUrlString(QStringLiteral("stale.example.com")));
    manager.saveAppConfig(AppID);

    const QVariantMap config = Plist::readDictionary(configPath());
    for (const char* key : {"appIcon", "currentProfileKey", "selectedExtensions", "browserType"})
        EXPECT_FALSE(config.contains(QLatin1String(key))) << key;
    EXPECT_EQ(config.value(QStringLiteral("needTab")), QVariant(false));
    EXPECT_EQ(config.value(QStringLiteral("tabList")), QVariant(QVariantList{}));
}

TEST_F(AppConfigTest, OnlyOurAppIDsNameAFile)
{
    ApplicationManager manager;
    manager.setAppName(QStringLiteral("Mail"));
    for (const QString& appID :
         {QStringLiteral("../../escape"), QStringLiteral("0e7a3b0c-5d1f-4c2b-9a6e-3f8d2c1b4a59"), QString(),
          QStringLiteral("tracker")}) {
        manager.saveAppConfig(appID);
        EXPECT_TRUE(AppConfigFile::configPath(appID).isEmpty()) << appID.toStdString();
    }
    EXPECT_TRUE(QDir(VKAppTracker::getAppBundle()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + QStringLiteral("/escape.config")));
}

TEST_F(AppConfigTest, EditSetsItsKeysAndKeepsTheRest)
{
    const QVariantMap created{
        {QStringLiteral("needTab"), false},
        {QStringLiteral("appURL"), QStringLiteral("http://example.com")},
        {QStringLiteral("appIcon"), QStringLiteral("AAAA")},
        {QStringLiteral("applicationType"), qint64(2)},
        {QStringLiteral("currentProfileKey"), QStringLiteral("Default")},
        {QStringLiteral("selectedExtensions"), QVariantList{QStringLiteral("x")}},
        {QStringLiteral("somethingNewer"), QStringLiteral("kept")},
    };
    ASSERT_TRUE(AppConfigFile::write(AppID, created));

    struct Case
    {
        const char* label;
        AppConfigFile::Edit edit;
        QVariantList expectTabs;
        QVariant expectBrowser;
    };
    const QStringList tabs{QStringLiteral("a.com"), QStringLiteral("b.com")};
    const std::vector<Case> cases{
        {"tabbed",
         {true, true, true, false, QStringLiteral("Renamed"), QStringLiteral("edge"), tabs},
         QVariantList{QStringLiteral("a.com"), QStringLiteral("b.com")},
         QStringLiteral("edge")},
        {"incognito keeps tabs",
         {false, false, false, true, QStringLiteral("Renamed"), QString(), tabs},
         QVariantList{QStringLiteral("a.com"), QStringLiteral("b.com")},
         QStringLiteral("edge")},
        {"single site drops tabs",
         {false, false, false, false, QStringLiteral("Renamed"), QString(), tabs},
         QVariantList{},
         QStringLiteral("edge")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(AppConfigFile::saveEditedApp(AppID, c.edit)) << c.label;
        const QVariantMap config = AppConfigFile::read(AppID);
        EXPECT_EQ(config.value(QStringLiteral("needTab")), QVariant(c.edit.tabbedApp)) << c.label;
        EXPECT_EQ(config.value(QStringLiteral("useIncognito")), QVariant(c.edit.incognito)) << c.label;
        EXPECT_EQ(config.value(QStringLiteral("isWhitelistingEnabled")),
                  QVariant(c.edit.whitelistingEnabled));
        EXPECT_EQ(config.value(QStringLiteral("registerAsBrowser")), QVariant(c.edit.registerAsBrowser));
        EXPECT_EQ(config.value(QStringLiteral("appName")), QVariant(QStringLiteral("Renamed")));
        EXPECT_EQ(config.value(QStringLiteral("tabList")), QVariant(c.expectTabs)) << c.label;
        EXPECT_EQ(config.value(QStringLiteral("browserType")), c.expectBrowser) << c.label;
        for (const QString& key : {QStringLiteral("appURL"), QStringLiteral("appIcon"),
                                   QStringLiteral("applicationType"), QStringLiteral("currentProfileKey"),
                                   QStringLiteral("selectedExtensions"), QStringLiteral("somethingNewer")})
            EXPECT_EQ(config.value(key), created.value(key)) << c.label << " " << key.toStdString();
    }
}

TEST_F(AppConfigTest, EditAndRebuildNeverCreateAMissingFile)
{
    AppConfigFile::Edit edit;
    edit.appName = QStringLiteral("Ghost");
    EXPECT_FALSE(AppConfigFile::saveEditedApp(AppID, edit));
    const QString bundle = TestEnvironment::home() + QStringLiteral("/Apps/Ghost.app");
    const QString appID = VKAppTracker::addAppTracker(bundle).value(QStringLiteral("appID")).toString();
    EXPECT_FALSE(AppConfigFile::preserveBrowserTypeForApp(
        bundle, {{QStringLiteral("browserType"), QStringLiteral("brave")}}));
    EXPECT_FALSE(QFileInfo::exists(AppConfigFile::configPath(AppID)));
    EXPECT_FALSE(QFileInfo::exists(AppConfigFile::configPath(appID)));
}

TEST_F(AppConfigTest, RebuildPreservesTheBrowserTypeOfTheRegisteredApp)
{
    const QString bundle = TestEnvironment::home() + QStringLiteral("/Apps/Mail.app");
    const QString appID = VKAppTracker::addAppTracker(bundle).value(QStringLiteral("appID")).toString();
    ASSERT_TRUE(AppConfigFile::write(appID, {{QStringLiteral("appName"), QStringLiteral("Mail")}}));

    LogCapture log;
    EXPECT_TRUE(AppConfigFile::preserveBrowserTypeForApp(
        bundle, {{QStringLiteral("browserType"), QStringLiteral("brave")}}));
    EXPECT_EQ(AppConfigFile::read(appID),
              (QVariantMap{{QStringLiteral("appName"), QStringLiteral("Mail")},
                           {QStringLiteral("browserType"), QStringLiteral("brave")}}));
    EXPECT_TRUE(log.contains(QStringLiteral("Preserved browser type 'brave' for app: Mail.app")));

    EXPECT_FALSE(AppConfigFile::preserveBrowserTypeForApp(bundle, {{QStringLiteral("browserType"), 7}}))
        << "a token of another type is absent";
    EXPECT_FALSE(
        AppConfigFile::preserveBrowserTypeForApp(TestEnvironment::home() + QStringLiteral("/Other.app"), {}));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Could not find app ID for path: %1").arg(TestEnvironment::home() + "/Other.app")));
}

} // namespace
