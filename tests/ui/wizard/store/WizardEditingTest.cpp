#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

using enum BrowserType::Case;

TessavineApp editedApp(TessavineApp::AppType type, BrowserType browser = chrome)
{
    TessavineApp app;
    app.id = QStringLiteral("APP-1");
    app.name = QStringLiteral("Mail");
    app.appPath = TestEnvironment::home() + QStringLiteral("/Apps/Mail.app");
    app.appType = type;
    app.browserType = browser;
    app.urls = {QStringLiteral("https://mail.example")};
    return app;
}

class WizardEditingTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(WizardEditingTest, ATypeChangeChecksTheAddressAndFixesTheTabs)
{
    using Type = TessavineApp::AppType;
    struct Case
    {
        const char* name;
        Type was;
        bool tabbedNow;
        QString appURL;
        QStringList tabs;
        bool valid;
        QStringList tabsAfter;
        bool emptyURLReported;
    };
    const QList<Case> cases{
        {"tabbed to single site without an address",
         Type::tabbed,
         false,
         QString(),
         {QStringLiteral("x.test")},
         false,
         {QStringLiteral("x.test")},
         true},
        {"tabbed to single site with an address",
         Type::tabbed,
         false,
         QStringLiteral("a.test"),
         {},
         true,
         {},
         false},
        {"tabbed to single site with two tabs",
         Type::tabbed,
         false,
         QString(),
         {QString(), QString()},
         true,
         {QString(), QString()},
         false},
        {"single site with empty tabs",
         Type::standard,
         false,
         QStringLiteral("a.test"),
         {QString(), QString()},
         true,
         {QStringLiteral("a.test"), QString()},
         false},
        {"single site to tabbed without tabs",
         Type::standard,
         true,
         QStringLiteral("a.test"),
         {},
         true,
         {QStringLiteral("a.test")},
         false},
        {"single site to tabbed with an address in a tab",
         Type::standard,
         true,
         QStringLiteral("a.test"),
         {QString(), QStringLiteral("b.test")},
         true,
         {QString(), QStringLiteral("b.test")},
         false},
        {"single site to tabbed without any address",
         Type::standard,
         true,
         QString(),
         {QString()},
         true,
         {QString()},
         false},
        {"tabbed stays tabbed", Type::tabbed, true, QString(), {QString()}, true, {QString()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppCreationWizardStore store(editedApp(c.was));
        store.setIsTabbedApp(c.tabbedNow);
        store.setAppURL(c.appURL);
        setTabURLs(store, c.tabs);
        store.setValidationErrors({});
        EXPECT_EQ(store.validateTypeChange(), c.valid);
        EXPECT_EQ(tabURLs(store), c.tabsAfter);
        EXPECT_EQ(store.validationErrors().contains(ValidationError::emptyAppURL), c.emptyURLReported);
    }

    AppCreationWizardStore fresh;
    EXPECT_TRUE(fresh.validateTypeChange()) << "a new app has no type to change";
}

TEST_F(WizardEditingTest, ValidatingAnEditedAppAppliesTheEngineSwitch)
{
    LogCapture log;
    AppCreationWizardStore store(editedApp(TessavineApp::AppType::standard, edge));
    store.setSelectedBrowser(opera);
    store.setTabs({});
    store.validateAll();
    EXPECT_TRUE(store.isTabbedApp()) << "the engine runs this kind only in tabbed windows";
    EXPECT_EQ(tabURLs(store), QStringList{QStringLiteral("https://mail.example")});
    EXPECT_TRUE(log.contains(QStringLiteral("🔄 Engine switch: Microsoft Edge → Opera")));

    LogCapture quiet;
    AppCreationWizardStore back(editedApp(TessavineApp::AppType::standard, edge));
    back.setSelectedBrowser(brave);
    back.setSelectedBrowser(edge);
    EXPECT_TRUE(back.switchEngine());
    EXPECT_FALSE(back.isTabbedApp());
    for (const QString& line : quiet.lines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("🔄 Engine switch: "))) << line.toStdString();
}

} // namespace
