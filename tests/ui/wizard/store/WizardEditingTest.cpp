#include "ScopedProcess.h"
#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include "engine/AppResourceNames.h"

#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using enum BrowserType::Case;

TessavineApp editedApp(TessavineApp::AppType type, BrowserType browser = chrome)
{
    TessavineApp app;
    app.id = u"APP-1"_s;
    app.name = u"Mail"_s;
    app.appPath = TestEnvironment::home() + u"/Apps/Mail.app"_s;
    app.appType = type;
    app.browserType = browser;
    app.urls = {u"https://mail.example"_s};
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
         {u"x.test"_s},
         false,
         {u"x.test"_s},
         true},
        {"tabbed to single site with an address", Type::tabbed, false, u"a.test"_s, {}, true, {}, false},
        {"tabbed to single site with two tabs",
         Type::tabbed,
         false,
         QString(),
         {QString(), QString()},
         true,
         {QString(), QString()},
         false},
        {"single site keeps its empty tabs for tabbed mode",
         Type::standard,
         false,
         u"a.test"_s,
         {QString(), QString()},
         true,
         {QString(), QString()},
         false},
        {"single site to tabbed without tabs",
         Type::standard,
         true,
         u"a.test"_s,
         {},
         true,
         {u"a.test"_s},
         false},
        {"single site to tabbed with an address in a tab",
         Type::standard,
         true,
         u"a.test"_s,
         {QString(), u"b.test"_s},
         true,
         {QString(), u"b.test"_s},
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

// The first tab the store gave the address follows a new address typed later, so an edit that
// changes the address and switches tabs on opens the new address; a tab the user changed,
// and the tabs an app already had, stay as they are.
TEST_F(WizardEditingTest, TheSeededFirstTabFollowsTheAddressUntilTheUserEditsIt)
{
    using Type = TessavineApp::AppType;
    struct Case
    {
        const char* name;
        std::optional<Type> editing; // none: a new app
        QStringList appTabs;         // the edited app's addresses
        QString userTab;             // typed into the first tab before the address; null: none
        QStringList tabsAfter;
    };
    const QList<Case> cases{
        {"edit of a single-site app",
         Type::standard,
         {u"https://old.example"_s},
         {},
         {u"https://new.example"_s}},
        {"edit whose first tab the user changed",
         Type::standard,
         {u"https://old.example"_s},
         u"https://mine.example"_s,
         {u"https://mine.example"_s}},
        {"edit whose first tab the user emptied",
         Type::standard,
         {u"https://old.example"_s},
         u""_s,
         {u"https://new.example"_s}},
        {"edit of a tabbed app",
         Type::tabbed,
         {u"https://old.example"_s, u"https://b.example"_s},
         {},
         {u"https://old.example"_s, u"https://b.example"_s}},
        {"new app", std::nullopt, {}, {}, {u"https://new.example"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TessavineApp> app;
        if (c.editing) {
            app = editedApp(*c.editing);
            app->urls = c.appTabs;
        }
        AppCreationWizardStore store(app);
        if (!c.userTab.isNull())
            store.tabs().first()->setUrl(c.userTab);
        // Typed key by key on the first step, then tabbed mode switched on.
        store.setAppURL(QString());
        for (const QString& typed : {u"https://n"_s, u"https://new.ex"_s, u"https://new.example "_s})
            store.setAppURL(typed);
        store.setIsTabbedApp(true);
        store.ensureInitialTab();
        store.validateAll();
        EXPECT_EQ(tabURLs(store), c.tabsAfter);
    }
}

TEST_F(WizardEditingTest, ValidatingAnEditedAppAppliesTheEngineSwitch)
{
    LogCapture log;
    AppCreationWizardStore store(editedApp(TessavineApp::AppType::standard, edge));
    store.setSelectedBrowser(opera);
    store.setTabs({});
    store.validateAll();
    EXPECT_TRUE(store.isTabbedApp()) << "the engine runs this kind only in tabbed windows";
    EXPECT_EQ(tabURLs(store), QStringList{u"https://mail.example"_s});
    EXPECT_TRUE(log.contains(u"🔄 Engine switch: Microsoft Edge → Opera"_s));

    LogCapture quiet;
    AppCreationWizardStore back(editedApp(TessavineApp::AppType::standard, edge));
    back.setSelectedBrowser(brave);
    back.setSelectedBrowser(edge);
    EXPECT_TRUE(back.switchEngine());
    EXPECT_FALSE(back.isTabbedApp());
    for (const QString& line : quiet.lines())
        EXPECT_FALSE(line.startsWith(u"🔄 Engine switch: "_s)) << line.toStdString();
}

} // namespace

// A running app keeps its old place until it quits (its engine and helper work from there):
// the name step refuses its rename in the words the update would refuse it with, before
// "Update App", and takes the same name again once the app has quit. Keeping the name is no
// rename and goes through while the app runs.
TEST_F(WizardEditingTest, TheNameStepRefusesRenamingARunningApp)
{
    const TessavineApp app = editedApp(TessavineApp::AppType::standard);
    const QString helper = app.appPath + u"/Contents/Resources/"_s + AppResourceNames::Helper +
                           u"/Contents/MacOS/TessavineHelper"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(helper).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSAVINE_FAKE_PROCESS), helper));
    auto running = std::make_unique<ScopedProcess>(helper);
    ASSERT_TRUE(running->started());
    const QString refusal = u"\"Mail\" is open. Quit it, then rename it."_s;

    AppCreationWizardStore store(app);
    store.setCurrentStep(WizardStep::basics);
    struct Case
    {
        const char* label;
        QString name;
        QString problem; ///< what the name step says; empty when the name is taken
    };
    const Case whileRunning[] = {
        {"a new name", u"Post"_s, refusal},
        {"its own name", u"Mail"_s, {}},
        {"a separator still in the store's own words", u"Post/Box"_s,
         u"App name contains invalid characters"_s},
    };
    for (const Case& c : whileRunning) {
        SCOPED_TRACE(c.label);
        store.setAppName(c.name);
        const bool taken = c.problem.isEmpty();
        EXPECT_EQ(store.canCreate(), taken);
        store.validateLive();
        EXPECT_EQ(store.validationErrors().contains(ValidationError::invalidAppName), !taken);
        EXPECT_EQ(store.appNameProblem(), c.problem);
        store.updateStepValidationStates();
        EXPECT_EQ(store.stepValidationStates().value(WizardStep::basics), taken);
    }

    // Started after the name step: "Update App" starts nothing and goes back to say why.
    running.reset();
    store.setAppName(u"Post"_s);
    store.validateLive();
    store.setCurrentStep(WizardStep::review);
    running = std::make_unique<ScopedProcess>(helper);
    ASSERT_TRUE(running->started());
    store.beginCreation();
    EXPECT_FALSE(store.isCreatingApp());
    EXPECT_EQ(store.currentStep(), WizardStep::basics);
    EXPECT_EQ(store.appNameProblem(), refusal);

    running->closeInput();
    ASSERT_TRUE(running->waitForFinished());
    store.validateLive();
    EXPECT_TRUE(store.canCreate());
    EXPECT_EQ(store.appNameProblem(), QString());
}
