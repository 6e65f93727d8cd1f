#include "TestEnvironment.h"

#include "engine/Profile.h"
#include "engine/VKBulkApp.h"
#include "engine/VKSandboxSupport.h"
#include "engine/VeskAlert.h"
#include "engine/VeskError.h"

#include "platform/core/Paths.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(RecordsTest, ModifyUrlPutsHttpBeforeAnythingWithoutALowerCaseScheme)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("example.com"), QStringLiteral("http://example.com")},
        {QStringLiteral("https://example.com/a?b=1"), QStringLiteral("https://example.com/a?b=1")},
        {QStringLiteral("http://example.com"), QStringLiteral("http://example.com")},
        {QStringLiteral("HTTPS://example.com"), QStringLiteral("http://HTTPS://example.com")},
        {QStringLiteral(" example.com"), QStringLiteral("http:// example.com")},
        {QString(), QStringLiteral("http://")},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(VKBulkApp::modifyURL(input), expected) << input.toStdString();
}

TEST(RecordsTest, NewBulkAppHasEmptyTextsAndNoIconOrFolder)
{
    VKBulkApp app;
    EXPECT_TRUE(app.appName().isEmpty());
    EXPECT_FALSE(app.appName().isNull());
    EXPECT_TRUE(app.appURL().isEmpty());
    EXPECT_TRUE(app.tabsList()->isEmpty());
    EXPECT_TRUE(app.appIcon().isNull());
    EXPECT_TRUE(app.creationPath().isEmpty());
    EXPECT_FALSE(app.registerAsBrowser() || app.incognito() || app.whitelistingEnabled() || app.tabbedApp());
}

TEST(RecordsTest, CopySharesTabsButNotIconOrFolder)
{
    VKBulkApp app;
    app.setAppName(QStringLiteral("Mail"));
    app.setAppURL(QStringLiteral("mail.example.com"));
    app.setAppIcon(Image(QImage(16, 16, QImage::Format_ARGB32)));
    app.setCreationPath(QStringLiteral("/somewhere"));
    app.setIncognito(true);
    app.setTabbedApp(true);
    auto first = VKTabModel::initWithUrlString(QStringLiteral("a.com"));
    auto second = VKTabModel::initWithUrlString(QStringLiteral("b.com"));
    app.setTabsList(makeTabList({first, second}));

    const VKBulkAppPtr copy = app.copy();
    EXPECT_EQ(copy->appName(), QStringLiteral("Mail"));
    EXPECT_EQ(copy->appURL(), QStringLiteral("mail.example.com"));
    EXPECT_TRUE(copy->incognito());
    EXPECT_TRUE(copy->tabbedApp());
    EXPECT_TRUE(copy->appIcon().isNull());
    EXPECT_TRUE(copy->creationPath().isEmpty());
    ASSERT_EQ(copy->tabsList()->size(), 2);
    EXPECT_EQ(copy->tabsList()->at(0), first) << "the same tab objects";
    EXPECT_NE(copy->tabsList(), app.tabsList()) << "in a new list";
}

TEST(RecordsTest, TabListIsTheCallersOwnList)
{
    VKBulkApp app;
    VKTabListPtr tabs = makeTabList();
    app.setTabsList(tabs);
    tabs->append(VKTabModel::initWithUrlString(QStringLiteral("later.com")));
    ASSERT_EQ(app.tabsList()->size(), 1);
    EXPECT_EQ(app.tabsList()->first()->tabUrlString(), QStringLiteral("later.com"));
}

TEST(RecordsTest, ProfileDescribesItselfByItsName)
{
    Profile profile;
    profile.setProfileName(QStringLiteral("Work"));
    profile.setProfileKey(QStringLiteral("Profile 1"));
    EXPECT_EQ(profile.description(), QStringLiteral("Work"));
    const Profile copy = profile;
    EXPECT_EQ(copy.profileKey(), QStringLiteral("Profile 1"));
    EXPECT_FALSE(copy.shouldImport());
}

TEST(RecordsTest, VeskErrorsAndAlerts)
{
    const Error error = VeskError::veskErrorWithCode(2, QStringLiteral("Error creating icon."));
    EXPECT_EQ(error.domain, QStringLiteral("com.vesk"));
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.localizedDescription, QStringLiteral("Error creating icon."));

    const Alert failure = VeskAlert::veskErrorAlertWithMessage(QStringLiteral("boom"));
    EXPECT_EQ(failure.messageText, QStringLiteral("Tessavine Error"));
    EXPECT_EQ(failure.informativeText, QStringLiteral("boom"));
    EXPECT_EQ(failure.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(VeskAlert::veskSuccessAlertWithMessage(QStringLiteral("done")).messageText,
              QStringLiteral("Tessavine"));
}

TEST(RecordsTest, RealHomeIgnoresTheHomeVariable)
{
    TestEnvironment::resetHome();
    Paths::setRealHomeOverride(QString());
    EXPECT_NE(VKSandboxSupport::realHomeDir(), TestEnvironment::home());
    EXPECT_FALSE(VKSandboxSupport::realHomeDir().isEmpty());
    Paths::setRealHomeOverride(TestEnvironment::home());
}

TEST(RecordsTest, WritabilityChecks)
{
    TestEnvironment::resetHome();
    EXPECT_FALSE(VKSandboxSupport::isSecureURLActuallyWritable(QUrl()));
    EXPECT_TRUE(VKSandboxSupport::isSecureURLActuallyWritable(QUrl::fromLocalFile(TestEnvironment::home())));
    EXPECT_TRUE(QFile::exists(TestEnvironment::home() + QStringLiteral("/.touchFile")));
    EXPECT_TRUE(VKSandboxSupport::isPathWriteableFromSandbox(TestEnvironment::home()));
    EXPECT_FALSE(
        VKSandboxSupport::isPathWriteableFromSandbox(TestEnvironment::home() + QStringLiteral("/missing")));
}

} // namespace
