/*
 * Pins down the rules of the engine's small records: how an address gets its scheme, what a new or
 * copied app record holds, who owns a tab list, and what errors and alerts carry. Those tests
 * build their objects locally and need no set-up. The last two reach the home folder and the file
 * system, so they first reset the temporary home.
 */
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

using namespace Qt::StringLiterals;

namespace {

TEST(RecordsTest, ModifyUrlPutsHttpBeforeAnythingWithoutALowerCaseScheme)
{
    const std::vector<std::pair<QString, QString>> cases{
        {u"example.com"_s, u"http://example.com"_s},
        {u"https://example.com/a?b=1"_s, u"https://example.com/a?b=1"_s},
        {u"http://example.com"_s, u"http://example.com"_s},
        {u"HTTPS://example.com"_s, u"http://HTTPS://example.com"_s},
        {u" example.com"_s, u"http:// example.com"_s},
        {QString(), u"http://"_s},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(VKBulkApp::modifyURL(input), expected) << input.toStdString();
}

TEST(RecordsTest, NewBulkAppHasEmptyTextsAndNoIconOrFolder)
{
    VKBulkApp app;
    EXPECT_TRUE(app.appName().isEmpty());
    // A null text would pass the line above and fail here: a new app hands out a real empty text.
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
    app.setAppName(u"Mail"_s);
    app.setAppURL(u"mail.example.com"_s);
    app.setAppIcon(Image(QImage(16, 16, QImage::Format_ARGB32)));
    app.setCreationPath(u"/somewhere"_s);
    app.setIncognito(true);
    app.setTabbedApp(true);
    auto first = VKTabModel::initWithUrlString(u"a.com"_s);
    auto second = VKTabModel::initWithUrlString(u"b.com"_s);
    app.setTabsList(makeTabList({first, second}));

    // The icon and the folder were set above, so finding them empty in the copy proves that copy()
    // drops them. A change to one tab shows in both records, while adding or removing a tab does
    // not.
    const VKBulkAppPtr copy = app.copy();
    EXPECT_EQ(copy->appName(), u"Mail"_s);
    EXPECT_EQ(copy->appURL(), u"mail.example.com"_s);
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
    // The tab is appended after the hand-over, so the app can see it only by holding the same list
    // object and not a copy of its entries.
    tabs->append(VKTabModel::initWithUrlString(u"later.com"_s));
    ASSERT_EQ(app.tabsList()->size(), 1);
    EXPECT_EQ(app.tabsList()->first()->tabUrlString(), u"later.com"_s);
}

TEST(RecordsTest, ProfileDescribesItselfByItsName)
{
    Profile profile;
    profile.setProfileName(u"Work"_s);
    profile.setProfileKey(u"Profile 1"_s);
    EXPECT_EQ(profile.description(), u"Work"_s);
    const Profile copy = profile;
    EXPECT_EQ(copy.profileKey(), u"Profile 1"_s);
    EXPECT_FALSE(copy.shouldImport());
}

TEST(RecordsTest, VeskErrorsAndAlerts)
{
    const Error error = VeskError::veskErrorWithCode(2, u"Error creating icon."_s);
    EXPECT_EQ(error.domain, u"com.vesk"_s);
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.localizedDescription, u"Error creating icon."_s);

    const Alert failure = VeskAlert::veskErrorAlertWithMessage(u"boom"_s);
    EXPECT_EQ(failure.messageText, u"Tessavine Error"_s);
    EXPECT_EQ(failure.informativeText, u"boom"_s);
    EXPECT_EQ(failure.buttons, QStringList{u"OK"_s});
    EXPECT_EQ(VeskAlert::veskSuccessAlertWithMessage(u"done"_s).messageText, u"Tessavine"_s);
}

TEST(RecordsTest, RealHomeIgnoresTheHomeVariable)
{
    TestEnvironment::resetHome();
    // An empty override switches the override off. The setting is static, so the last line of the
    // test puts it back for the tests that follow; the checks in between are EXPECTs, which do not
    // leave the test early.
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
    // The check above really writes to the folder and leaves this file behind.
    EXPECT_TRUE(QFile::exists(TestEnvironment::home() + u"/.touchFile"_s));
    EXPECT_TRUE(VKSandboxSupport::isPathWriteableFromSandbox(TestEnvironment::home()));
    EXPECT_FALSE(VKSandboxSupport::isPathWriteableFromSandbox(TestEnvironment::home() + u"/missing"_s));
}

} // namespace
