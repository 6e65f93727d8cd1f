/*
 * Checks the store behind the app creation form, from the options it starts with to the bundle the
 * engine writes. The first tests use the store alone, with defaults written before it is built
 * because it reads them at construction. The creation tests run the real engine in an apps folder,
 * with ManualTimers in place of real time. There, advancing the clock runs the progress ticks, the
 * twentieth tick calls the engine, and draining the main queue hands the result to the store.
 * Checks on the outcome therefore come after both steps, in that order.
 */
#include "AppsFolderTest.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationStore.h"

#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKBulkApp.h"
#include "engine/VKTabModel.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString RegisterKey = u"defaultRegisterAsBrowser"_s;
const QString IncognitoKey = u"defaultIncognitoMode"_s;
const QString TabbedKey = u"defaultTabbedApps"_s;
// Compared as a whole printed line, so a change to the store's wording has to be made here too.
const QString ReceivedLine =
    u"🔄 Legacy app creation received settings change notification - refreshing settings"_s;

class AppCreationStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

// Incognito brings tabbed mode with it: in "incognito alone" the stored tabbed option is false,
// yet the store starts out tabbed.
TEST_F(AppCreationStoreTest, ANewStoreTakesTheDefaultOptions)
{
    struct Case
    {
        const char* name;
        QVariantMap stored;
        bool tabbed, registered, incognito;
    };
    const Case cases[] = {
        {"nothing stored", {}, false, false, false},
        {"incognito alone", {{IncognitoKey, true}, {TabbedKey, false}}, true, false, true},
        {"all three", {{IncognitoKey, true}, {TabbedKey, true}, {RegisterKey, true}}, true, true, true},
        {"tabbed alone", {{TabbedKey, true}}, true, false, false},
    };
    for (const Case& c : cases) {
        // Options stored by the previous case would otherwise carry over into this one.
        TestEnvironment::resetHome();
        UserDefaults& defaults = UserDefaults::standard();
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            defaults.setObject(it.key(), it.value());

        AppCreationStore store;
        EXPECT_EQ(store.isTabbedApp(), c.tabbed) << c.name;
        EXPECT_EQ(store.registerAsBrowser(), c.registered) << c.name;
        EXPECT_EQ(store.enableIncognito(), c.incognito) << c.name;
        EXPECT_EQ(tabURLs(store), QStringList{QString()}) << c.name;
        EXPECT_EQ(store.selectedBrowser(), BrowserType::chrome) << c.name;
        EXPECT_EQ(store.appSaveLocation(), u"/Applications"_s) << c.name;
        EXPECT_FALSE(store.canCreate()) << c.name;
        EXPECT_EQ(store.isMultiTabApp(), c.tabbed) << c.name;
        // Every option is stored afterwards, missing ones as false.
        for (const QString& key : {RegisterKey, IncognitoKey, TabbedKey}) {
            const QVariant value = defaults.object(key);
            // The type is checked as well as the value, because a missing option would read as an
            // invalid QVariant, whose toBool() is also false.
            EXPECT_EQ(value.metaType().id(), QMetaType::Bool) << c.name << " " << key.toStdString();
            // What is stored stays as it was, even where the store itself differs: with incognito
            // alone the form is tabbed but the stored tabbed option remains false.
            EXPECT_EQ(value.toBool(), c.stored.value(key, false).toBool())
                << c.name << " " << key.toStdString();
        }
    }

    TestEnvironment::resetHome();
    UserDefaults::standard().setString(u"applicationsPath"_s, u"/tmp/Made"_s);
    EXPECT_EQ(AppCreationStore().appSaveLocation(), u"/tmp/Made"_s);
}

// The link works in one direction and at the moment of switching on. Tabbed mode is not restored
// to its earlier value when incognito goes off again.
TEST_F(AppCreationStoreTest, SwitchingIncognitoOnSwitchesTabbedModeOn)
{
    AppCreationStore store;
    store.setEnableIncognito(true);
    EXPECT_TRUE(store.isTabbedApp());
    store.setEnableIncognito(false);
    EXPECT_TRUE(store.isTabbedApp()) << "switching it off changes nothing else";
}

// Live validation leaves empty fields alone, so an untouched form shows no errors, while full
// validation adds them. An empty address is reported as both empty and invalid, and a name of
// blanks counts as empty.
TEST_F(AppCreationStoreTest, ValidationReportsWhatIsWrong)
{
    using VE = ValidationError;
    struct Case
    {
        QString name, url;
        ValidationErrorSet live, all;
        bool canCreate;
    };
    const Case cases[] = {
        {u"Mail"_s, u"https://mail.example.com"_s, {}, {}, true},
        {u"a/b"_s, u"example.com"_s, {VE::invalidAppName}, {VE::invalidAppName}, true},
        {u"a\\b"_s, u"example.com"_s, {}, {}, true},
        {u"Mail"_s, u"https://"_s, {VE::invalidURL}, {VE::invalidURL}, false},
        {u"Mail"_s, u"example.com"_s, {}, {}, true},
        {u"Mail"_s, u"localhost"_s, {}, {}, true},
        {u""_s, u""_s, {}, {VE::emptyAppName, VE::emptyAppURL, VE::invalidURL}, false},
        {u"  "_s, u"a b"_s, {VE::invalidURL}, {VE::emptyAppName, VE::invalidURL}, false},
        // A pasted address with a line break after it is the same address.
        {u"Mail"_s, u"https://mail.example.com\n"_s, {}, {}, true},
        // The name stays as typed: blanks around it are part of it.
        {u" Mail "_s, u"example.com"_s, {}, {}, true},
        // Another scheme is not a bare host named after it: no app opens a file or a script.
        {u"Mail"_s, u"file:///etc/passwd"_s, {VE::invalidURL}, {VE::invalidURL}, false},
        {u"Mail"_s, u"ftp://files.example.com"_s, {VE::invalidURL}, {VE::invalidURL}, false},
    };
    for (const Case& c : cases) {
        const std::string row = QString(c.name + u" | "_s + c.url).toStdString();
        AppCreationStore store;
        store.setAppName(c.name);
        store.setAppURL(c.url);
        store.validateLive();
        EXPECT_EQ(store.validationErrors(), c.live) << row;
        store.validateAll();
        EXPECT_EQ(store.validationErrors(), c.all) << row;
        // With the reported errors cleared, canCreate() judges the entries alone. That is why
        // "a/b" can be created here: its slash holds creation back only through the reported
        // error, while an unusable address does so by itself.
        store.setValidationErrors({});
        EXPECT_EQ(store.canCreate(), c.canCreate) << row;
    }
}

// The form takes a "\\" in a name: the words under a name it refuses say what is wrong with it,
// never that it holds a character the form allows.
TEST_F(AppCreationStoreTest, TheWordsForARefusedNameSayWhyTheFormRefusesIt)
{
    struct Case
    {
        const char* label;
        QString name;
        QString problem; ///< empty when the name is taken
    };
    // Each refused name that holds a backslash also has a real fault, and the words must name that
    // one. The long name has 305 characters, so it is refused for its length.
    const Case cases[] = {
        {"a backslash", u"Mail\\Box"_s, {}},
        {"a backslash in a name too long", u"Mail\\"_s + QString(300, u'x'), u"The app name is too long."_s},
        {"a backslash and a control character", u"Mail\\\tBox"_s,
         u"The app name cannot contain control characters."_s},
        {"a slash", u"Mail/Box"_s, u"App name contains invalid characters"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppCreationStore store;
        store.setAppName(c.name);
        store.setAppURL(u"mail.example.com"_s);
        store.validateLive();
        EXPECT_EQ(store.appNameProblem(), c.problem);
        store.validateAll();
        EXPECT_EQ(store.appNameProblem(), c.problem);
        // The errors from validateAll() are still set at this point, so a refused name also turns
        // creation off.
        EXPECT_EQ(store.canCreate(), c.problem.isEmpty());
    }
}

TEST_F(AppCreationStoreTest, AReportedErrorKeepsCreateAppOffAndTheFirstErrorIsInDeclarationOrder)
{
    AppCreationStore store;
    store.setAppName(u"Mail"_s);
    store.setAppURL(u"example.com"_s);
    ASSERT_TRUE(store.canCreate());
    // The entries are valid, so only the reported errors can hold creation back. The set is
    // written with invalidAppName first, yet emptyAppURL is expected as the first error, so the
    // order of insertion does not matter.
    store.setValidationErrors({ValidationError::invalidAppName, ValidationError::emptyAppURL});
    EXPECT_FALSE(store.canCreate());
    EXPECT_EQ(store.firstValidationError(), ValidationError::emptyAppURL);
    store.setValidationErrors({});
    EXPECT_EQ(store.firstValidationError(), std::nullopt);
}

TEST_F(AppCreationStoreTest, TabsAreAddedAndRemovedWithinTheirLimits)
{
    AppCreationStore store;
    // Starting without tabs shows both cases of addTab(): the first tab takes the form's address
    // and the second starts empty.
    store.setTabs({});
    store.setAppURL(u"https://a.example"_s);
    store.addTab();
    store.addTab();
    EXPECT_EQ(tabURLs(store), (QStringList{u"https://a.example"_s, QString()}));

    // With two tabs the valid indexes are 0 and 1, so 2 is just past the end and -1 just before
    // the start.
    store.removeTab(2);
    store.removeTab(-1);
    EXPECT_EQ(store.tabs().size(), 2) << "a bad index changes nothing";
    store.removeTab(0);
    // The first removal leaves only the empty tab, and this one is refused because the list must
    // keep one tab.
    store.removeTab(0);
    EXPECT_EQ(tabURLs(store), QStringList{QString()}) << "the last tab stays";
}

TEST_F(AppCreationStoreTest, TheFirstTabFollowsTheAddressUntilTheUserChangesIt)
{
    AppCreationStore store;
    // Mimics typing, with one call per state of the field. The tab is no longer empty after "e",
    // so the store has to recognise its own earlier text to keep following; otherwise the tab
    // would stop at the first letter.
    for (const QString& typed : {u"e"_s, u"ex"_s, u"example.com"_s})
        store.followAddressInFirstTab(typed);
    EXPECT_EQ(tabURLs(store), QStringList{u"example.com"_s}) << "the whole typed address";
    // Blanks and the line break around the address are not copied into the tab.
    store.followAddressInFirstTab(u" example.org\n"_s);
    EXPECT_EQ(tabURLs(store), QStringList{u"example.org"_s});

    // The tab now differs from what was last copied into it, which ends the following, so the next
    // address must not overwrite it.
    store.tabs().first()->setUrl(u"https://mine.example"_s);
    store.followAddressInFirstTab(u"example.net"_s);
    EXPECT_EQ(tabURLs(store), QStringList{u"https://mine.example"_s}) << "an edited tab is the user's";

    store.resetForm();
    store.followAddressInFirstTab(u"n"_s);
    EXPECT_EQ(tabURLs(store), QStringList{u"n"_s}) << "a reset tab follows again";
}

TEST_F(AppCreationStoreTest, TheFaviconFlagShowsForOneSecond)
{
    // Created before the store so that the favicon timer runs on this clock and no real second
    // passes.
    ManualTimers clock;
    AppCreationStore store;
    store.loadFavicon();
    EXPECT_FALSE(store.isLoadingFavicon()) << "no address, nothing to load";

    store.setAppURL(u"example.com"_s);
    store.loadFavicon();
    EXPECT_TRUE(store.isLoadingFavicon());
    clock.advance(600ms);
    // Called at 600 ms while the flag is up. It must neither add a timer nor restart the running
    // one: the flag goes down at 600 + 400 = 1000 ms, whereas a restart would keep it up until
    // 1600.
    store.loadFavicon();
    EXPECT_EQ(clock.pendingCount(), 1) << "the second call changes nothing";
    clock.advance(400ms);
    EXPECT_FALSE(store.isLoadingFavicon());
    // Only the flag is timed; no icon is set by the end of it.
    EXPECT_TRUE(store.appIcon().isNull());
}

TEST_F(AppCreationStoreTest, TheSettingsNotificationRefreshesTheSaveLocationOnly)
{
    // Held by pointer so that it can be destroyed in the middle of the test, and built before the
    // defaults change so that it starts with the old values.
    auto store = std::make_unique<AppCreationStore>();
    UserDefaults::standard().setString(u"applicationsPath"_s, u"/tmp/Other"_s);
    UserDefaults::standard().setBool(TabbedKey, true);
    {
        LogCapture log;
        NotificationCenter::defaultCenter().post(u"TessavineSettingsChanged"_s);
        // The store acts on the notification through the main queue, so nothing can be expected
        // before it is drained.
        drainMainQueue();
        EXPECT_EQ(store->appSaveLocation(), u"/tmp/Other"_s);
        EXPECT_FALSE(store->isTabbedApp()) << "the options keep what the form holds";
        // Earlier stores' registrations outlive them and report the notification too.
        const QStringList lines = log.printLines();
        EXPECT_TRUE(lines.contains(ReceivedLine));
        // Exactly one refresh line, from the store that is alive: registrations of earlier stores
        // print only the line saying that the notification came in.
        EXPECT_EQ(lines.count(u"🔄 Legacy app creation refreshed save location: /tmp/Other"_s), 1);
        EXPECT_EQ(lines.last(), u"🔄 Legacy app creation refreshed save location: /tmp/Other"_s);
    }

    // A store that is gone is left alone; the registration still reports the notification.
    store.reset();
    // A fresh capture, so the lines printed while the store was alive cannot satisfy or spoil the
    // checks below.
    LogCapture log;
    NotificationCenter::defaultCenter().post(u"TessavineSettingsChanged"_s);
    drainMainQueue();
    EXPECT_TRUE(log.printLines().contains(ReceivedLine));
    EXPECT_FALSE(log.contains(u"🔄 Legacy app creation refreshed save location: /tmp/Other"_s));
}

// The address is trimmed but the name goes in as typed, blanks included. Tabs are passed on only
// in tabbed mode and without the empty ones, so two tabs in an app that is not tabbed give an
// empty list. In "tabbed, one tab" the tab and the address differ, which shows that neither
// replaces the other.
TEST_F(AppCreationStoreTest, TheRequestCarriesWhatTheFormHolds)
{
    struct Case
    {
        const char* name;
        bool tabbed;
        QStringList tabs;
        QString url;
        bool requestTabbed;
        QStringList requestTabs;
        QString requestURL;
    };
    const Case cases[] = {
        {"one tab, not tabbed",
         false,
         {u"https://a.example"_s},
         u"https://a.example"_s,
         false,
         {},
         u"https://a.example"_s},
        {"two tabs, one empty, tabbed",
         true,
         {u"https://a.example"_s, QString()},
         u"https://a.example"_s,
         true,
         {u"https://a.example"_s},
         u"https://a.example"_s},
        {"two tabs, not tabbed",
         false,
         {u"https://a.example"_s, u"https://b.example"_s},
         u"https://a.example"_s,
         false,
         {},
         u"https://a.example"_s},
        {"tabbed, one tab",
         true,
         {u"https://b.example"_s},
         u"https://a.example"_s,
         true,
         {u"https://b.example"_s},
         u"https://a.example"_s},
        {"trimmed address",
         false,
         {QString()},
         u"  https://a.example\n"_s,
         false,
         {},
         u"https://a.example"_s},
    };
    for (const Case& c : cases) {
        TestEnvironment::resetHome();
        AppCreationStore store;
        store.setAppName(u" Mail "_s);
        store.setAppURL(c.url);
        store.setIsTabbedApp(c.tabbed);
        store.setRegisterAsBrowser(true);
        setTabURLs(store, c.tabs);
        const auto request = store.makeRequest();
        EXPECT_EQ(request->appName(), u" Mail "_s) << c.name;
        EXPECT_EQ(request->appURL(), c.requestURL) << c.name;
        EXPECT_EQ(request->tabbedApp(), c.requestTabbed) << c.name;
        EXPECT_EQ(requestTabs(*request), c.requestTabs) << c.name;
        EXPECT_TRUE(request->registerAsBrowser()) << c.name;
        EXPECT_FALSE(request->incognito()) << c.name;
        EXPECT_FALSE(request->whitelistingEnabled()) << c.name;
        EXPECT_EQ(request->creationPath(), u"/Applications"_s) << c.name;
    }
}

class AppCreationStoreCreationTest : public AppsFolderTest
{
protected:
    // Fills in enough for createApp() to start at once, given a valid name. Chromium is chosen
    // because a new store selects Chrome, so a choice that got lost on the way would show.
    std::unique_ptr<AppCreationStore> readyStore(const QString& name) const
    {
        auto store = std::make_unique<AppCreationStore>();
        store->setAppName(name);
        store->setAppURL(u"https://mail.example.com"_s);
        store->setSelectedBrowser(BrowserType::chromium);
        return store;
    }

    bool made(const QString& name) const
    {
        // Looks for the Info.plist and not just the bundle's folder, since a folder can be there
        // before anything has been created.
        return QFileInfo(bundle(name) + u"/Contents/Info.plist"_s).isFile();
    }

    // A member, so it is in place before a test builds its store and the progress ticks are driven
    // by advance() alone.
    ManualTimers m_clock;
};

// Each tick adds a twentieth to the progress: after 19 ticks it is 19 × 0.05 = 0.95 and no bundle
// exists yet. The engine runs during the twentieth.
TEST_F(AppCreationStoreCreationTest, TheEngineIsCalledOnceOnTheTwentiethTick)
{
    AlertRecorder alerts;
    auto store = readyStore(u"Mail"_s);
    store->setIsTabbedApp(true);
    setTabURLs(*store, {u"https://mail.example.com"_s, u"https://cal.example.com"_s});
    store->createApp();
    EXPECT_TRUE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 0.0);

    m_clock.advance(19 * AppCreationStore::ProgressInterval);
    // Compared with a tolerance because the value is a sum or product of floating-point fractions.
    EXPECT_NEAR(store->creationProgress(), 0.95, 1e-9);
    EXPECT_FALSE(made(u"Mail"_s));

    // The bundle is on disk as soon as the tick has run, but the store still reports that it is
    // creating. Only draining the queue ends that state, so the two checks must stay on either
    // side of the drain.
    m_clock.advance(AppCreationStore::ProgressInterval);
    ASSERT_TRUE(made(u"Mail"_s));
    EXPECT_TRUE(store->isCreatingApp()) << "the result arrives through the main queue";
    // The engine used the record up; what it made is the copy it keeps of it.
    EXPECT_TRUE(ApplicationManager::sharedManager().bulkApps().isEmpty());
    ASSERT_EQ(ApplicationManager::sharedManager().bulkInstalledApps().size(), 1);
    const VKBulkApp& request = *ApplicationManager::sharedManager().bulkInstalledApps().first();
    EXPECT_EQ(request.appName(), u"Mail"_s);
    EXPECT_EQ(requestTabs(request),
              (QStringList{u"https://mail.example.com"_s, u"https://cal.example.com"_s}));
    // The engine receives the browser as an ordinal, so the enum's order has to match what it
    // expects.
    EXPECT_EQ(ApplicationManager::sharedManager().applicationType(),
              BrowserType(BrowserType::chromium).ordinal());
    drainMainQueue();

    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 1.0);
    EXPECT_FALSE(store->showingError());
    EXPECT_EQ(store->appName(), u"Mail"_s) << "the form keeps its entries";
    // Ten further intervals would run any tick left over, which could call the engine a second
    // time.
    m_clock.advance(10 * AppCreationStore::ProgressInterval);
    EXPECT_EQ(m_clock.pendingCount(), 0) << "no tick after the hand-over";
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(AppCreationStoreCreationTest, InvalidEntriesCreateNothing)
{
    auto store = readyStore(u"a/b"_s);
    store->createApp();
    EXPECT_FALSE(store->isCreatingApp());
    // createApp() validates by itself: nobody called validateAll() before, yet the error is
    // reported and no timer is started.
    EXPECT_EQ(store->validationErrors(), ValidationErrorSet{ValidationError::invalidAppName});
    EXPECT_EQ(m_clock.pendingCount(), 0);
}

TEST_F(AppCreationStoreCreationTest, CancelAtTheReplacePromptShowsNothing)
{
    // A file inside a bundle of the same name makes the engine ask before replacing it. Its
    // content is read back at the end to show that the old bundle was left alone.
    TestEnvironment::writeFile(bundle(u"Mail"_s) + u"/old"_s, "old");
    // The recorder answers the prompt with this button, so the test does not wait for a user.
    AlertRecorder alerts({u"Cancel"_s});
    auto store = readyStore(u"Mail"_s);
    store->createApp();
    m_clock.advance(20 * AppCreationStore::ProgressInterval);
    ASSERT_EQ(alerts.alerts().size(), 1) << "the engine asks before replacing the bundle";
    drainMainQueue();

    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 0.0);
    // Cancelling is a choice and not a failure, so unlike a refused creation it leaves no error
    // and only puts the progress back to 0.
    EXPECT_EQ(store->creationError(), std::nullopt);
    EXPECT_FALSE(store->showingError());
    EXPECT_EQ(store->appName(), u"Mail"_s);
    EXPECT_EQ(TestEnvironment::readFile(bundle(u"Mail"_s) + u"/old"_s), "old");
}

TEST_F(AppCreationStoreCreationTest, ARefusedCreationShowsTheStoresMessageAndResetKeepsIt)
{
    // Without the inner app the engine cannot finish the bundle.
    const QString reason = TestMainBundle::removeInnerApp(); // the engine's
    // An empty reason would mean that the inner app was not removed as planned, and the comparison
    // with the store's error further down would prove nothing.
    ASSERT_FALSE(reason.isEmpty());
    AlertRecorder alerts;
    auto store = readyStore(u"Mail"_s);
    store->createApp();
    m_clock.advance(20 * AppCreationStore::ProgressInterval);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "the form's own alert says what went wrong";
    drainMainQueue();

    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 0.0);
    // The engine's own reason has to reach the form unchanged, as no alert of the engine shows it.
    EXPECT_EQ(store->creationError(), reason);
    EXPECT_TRUE(store->showingError());

    // Reset clears the name, the address and the tabs, but keeps the last error and the chosen
    // browser.
    store->resetForm();
    EXPECT_EQ(store->creationError(), reason);
    EXPECT_EQ(store->selectedBrowser(), BrowserType::chromium);
    EXPECT_TRUE(store->appName().isEmpty());
    EXPECT_TRUE(store->appURL().isEmpty());
    EXPECT_EQ(tabURLs(*store), QStringList{QString()});
}

// Two creations overlap. The first starts at tick 0 and the second at tick 15, so the first
// reaches its twentieth tick when the second has had five (0.25), and the second is made 15 ticks
// later. Reset only takes the first off the form; its app is still made.
TEST_F(AppCreationStoreCreationTest, ResetAndASecondCreationMakeEachAppOnce)
{
    AlertRecorder alerts;
    auto store = readyStore(u"First"_s);
    store->createApp();
    m_clock.advance(10 * AppCreationStore::ProgressInterval);
    store->resetForm();
    EXPECT_FALSE(store->isCreatingApp()) << "the bar goes at once";
    EXPECT_EQ(store->creationProgress(), 0.0);

    store->setAppName(u"Second"_s);
    store->setAppURL(u"https://second.example.com"_s);
    m_clock.advance(5 * AppCreationStore::ProgressInterval);
    // Five more ticks of the first creation have passed, but after the reset they must not move
    // the bar.
    EXPECT_EQ(store->creationProgress(), 0.0) << "the first creation goes on unseen";
    store->createApp();

    m_clock.advance(5 * AppCreationStore::ProgressInterval);
    // Delivers the first creation's result while the second is on show. The store has to tell them
    // apart, or the second's bar would end at 5 of its 20 ticks.
    drainMainQueue();
    ASSERT_TRUE(made(u"First"_s));
    EXPECT_FALSE(made(u"Second"_s));
    EXPECT_TRUE(store->isCreatingApp()) << "the second creation is the one on show";
    EXPECT_NEAR(store->creationProgress(), 0.25, 1e-9);

    m_clock.advance(15 * AppCreationStore::ProgressInterval);
    drainMainQueue();
    ASSERT_TRUE(made(u"Second"_s));
    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 1.0);
    // Made twice, an app would have been asked about.
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_EQ(m_clock.pendingCount(), 0);
}

TEST_F(AppCreationStoreCreationTest, AClosedFormCreatesNothing)
{
    auto store = readyStore(u"Gone"_s);
    store->createApp();
    m_clock.advance(10 * AppCreationStore::ProgressInterval);
    // Destroyed halfway, at tick 10. The 20 ticks that follow would be enough to reach the engine
    // call, so the missing bundle shows that the creation ended with its store. This differs from
    // a reset, after which the creation goes on.
    store.reset();
    m_clock.advance(20 * AppCreationStore::ProgressInterval);
    EXPECT_FALSE(made(u"Gone"_s));
}

} // namespace
