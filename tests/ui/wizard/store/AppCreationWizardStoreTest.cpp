/*
 * Checks the wizard's store through its public getters, signals and log lines, from construction
 * to the first choice of browser, and the observable field type Published on its own. The store
 * tests start from a fresh home and put their defaults in place before making a store, because the
 * constructor already reads them. The same store is then built in three ways: empty, from an app
 * being edited, or from a template. Settings notifications reach registrations that outlive their
 * stores, so tests in one process influence each other's logs, and the log checks have to allow
 * for that.
 */
#include "LoopbackHttpServer.h"
#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/store/Published.h"

#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QImage>
#include <QNetworkProxy>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using enum BrowserType::Case;

// These are the settings keys the store reads, written out as text. They have to match the store's
// own spelling, or a test would store a value that is never looked up.
const QString RegisterKey = u"defaultRegisterAsBrowser"_s;
const QString IncognitoKey = u"defaultIncognitoMode"_s;
const QString TabbedKey = u"defaultTabbedApps"_s;
const QString ShapeKey = u"defaultIconShape"_s;
const QString ApplicationsPathKey = u"applicationsPath"_s;

// What the settings-change registration of a store that is gone logs: two lines each time.
bool onlyLinesOfGoneStores(QStringList lines)
{
    // The one-page form's stores, tested in this program too, answer with a line of their own.
    lines.removeAll(u"🔄 Legacy app creation received settings change notification - refreshing settings"_s);
    // An odd count cannot be made of whole pairs. Leaving here also keeps the read of line i + 1
    // in the loop within the list.
    if (lines.size() % 2 != 0)
        return false;
    // Four lines, from two stores that are gone, are checked as pairs at i = 0 and i = 2. A store
    // that still lives names its real shape, such as roundedSquare, in the second line and so
    // fails the check.
    for (qsizetype i = 0; i < lines.size(); i += 2)
        if (lines.at(i) != u"🔄 Wizard received settings change notification - refreshing settings"_s ||
            lines.at(i + 1) != u"🔄 Current selectedIconShape before refresh: unknown"_s)
            return false;
    // An empty list passes as well, so a test that needs at least one answer has to check the size
    // itself.
    return true;
}

// Common ground for the store tests: an empty home, a way to store settings and a ready-made app
// record.
class AppCreationWizardStoreTest : public ::testing::Test
{
protected:
    // Stores write missing options into the settings, so without a reset one test's leftovers
    // would become the next one's defaults. Tests that loop over settings repeat the reset for
    // each case.
    void SetUp() override { TestEnvironment::resetHome(); }

    // Writes only the keys given and leaves the others as they are. A second call therefore does
    // not undo the first; a key that has to go is removed by name.
    static void setDefaults(const QVariantMap& values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            UserDefaults::standard().setObject(it.key(), it.value());
    }

    // Builds the record for the editing test. Its browser (edge) and its registerAsBrowser (true)
    // differ from what a new store starts with (chrome and false), so a value that was not copied
    // from the record shows up.
    static TessavineApp app(TessavineApp::AppType type, const QStringList& urls, bool incognito)
    {
        TessavineApp record;
        record.id = u"APP-1"_s;
        record.name = u"Mail"_s;
        record.iconImage = Image(QImage(16, 16, QImage::Format_ARGB32));
        record.appPath = u"/home/user/Applications/Mail.app"_s;
        record.appType = type;
        record.browserType = BrowserType::edge;
        record.browserName = u"Microsoft Edge"_s;
        record.urls = urls;
        record.registerAsBrowser = true;
        record.enableIncognito = incognito;
        return record;
    }
};

TEST_F(AppCreationWizardStoreTest, ANewStoreStartsFromItsInitialValuesAndWritesMissingOptions)
{
    // Has to exist before the store, since the constructor writes the lines compared at the end.
    LogCapture log;
    AppCreationWizardStore store;

    EXPECT_EQ(store.currentStep(), WizardStep::basics);
    EXPECT_TRUE(store.isNavigatingForward());
    EXPECT_EQ(store.appName(), u""_s);
    // QString compares a null string equal to an empty one, so the line above cannot tell them
    // apart. This one requires the name to be empty but not null.
    EXPECT_FALSE(store.appName().isNull());
    EXPECT_EQ(store.appURL(), u""_s);
    EXPECT_EQ(store.selectedBrowser(), chrome);
    EXPECT_TRUE(store.appIcon().isNull());
    // The tab list starts with one tab whose address is empty, not as an empty list.
    EXPECT_EQ(tabURLs(store), QStringList{QString()});
    EXPECT_EQ(store.selectedIconShape(), IconShape::roundedSquare);
    EXPECT_EQ(store.selectedIconColor(), QColor(Qt::white));
    EXPECT_FALSE(store.hasCustomIconEnhancements());
    EXPECT_FALSE(store.isCustomAssetIcon());
    EXPECT_FALSE(store.isTabbedApp());
    EXPECT_FALSE(store.registerAsBrowser());
    EXPECT_FALSE(store.enableIncognito());
    EXPECT_EQ(store.appSaveLocation(), u"/Applications"_s);
    EXPECT_FALSE(store.isCreatingApp());
    EXPECT_EQ(store.creationProgress(), 0.0);
    EXPECT_FALSE(store.showingSuccess());
    EXPECT_FALSE(store.showingIconPicker());
    EXPECT_FALSE(store.showingTabConfiguration());
    EXPECT_FALSE(store.showingSettings());
    EXPECT_FALSE(store.isLoadingFavicon());
    EXPECT_EQ(store.createdAppPath(), u""_s);
    EXPECT_TRUE(store.customQuickSetups().isEmpty());
    EXPECT_FALSE(store.creationError().has_value());
    EXPECT_FALSE(store.showingError());
    EXPECT_TRUE(store.validationErrors().isEmpty());
    // Basics starts invalid while name and address are empty. Browser and settings count as valid
    // from the start because they already hold usable values.
    const StepValidationStates states{{WizardStep::basics, false},
                                      {WizardStep::browser, true},
                                      {WizardStep::settings, true},
                                      {WizardStep::review, false}};
    EXPECT_EQ(store.stepValidationStates(), states);
    EXPECT_FALSE(store.isAutoDetecting());
    EXPECT_FALSE(store.autoDetectedName().has_value());
    EXPECT_FALSE(store.editingApp().has_value());
    EXPECT_FALSE(store.isInitializing());
    // Chrome is only the starting value here. The flag stays false so that the picker order can
    // still replace it later.
    EXPECT_FALSE(store.didApplyInitialBrowserFromPickerOrder());

    // The persistent domain holds what was really stored, without registered defaults, so it shows
    // what the constructor wrote and not merely what it would read.
    const QVariantMap written = UserDefaults::standard().persistentDomain();
    for (const QString& key : {RegisterKey, IncognitoKey, TabbedKey}) {
        // The type is checked apart from the value because QVariant can compare a number equal to
        // a bool: a stored 0 would pass the next line alone.
        EXPECT_EQ(written.value(key).metaType().id(), QMetaType::Bool) << key.toStdString();
        EXPECT_EQ(written.value(key), QVariant(false)) << key.toStdString();
    }
    // Only the three switches are filled in when missing. The shape and the folder fall back to
    // built-in values without being written.
    EXPECT_FALSE(written.contains(ShapeKey));
    EXPECT_FALSE(written.contains(ApplicationsPathKey));

    // The whole list is compared, so the order counts too: the observers are set up first, then
    // the folder and the switches are read, and the final values come after the incognito check.
    const QStringList expectedLog{
        u"🔧 Setting up wizard observers"_s,
        u"🔧 Adding notification observer for TessavineSettingsChanged"_s,
        u"Wizard loading settings - applicationsPath: /Applications"_s,
        u"🔍 Debug - defaultTabbedApps from UserDefaults: false"_s,
        u"🔍 Debug - defaultIncognitoMode from UserDefaults: false"_s,
        u"🔍 Debug - defaultRegisterAsBrowser from UserDefaults: false"_s,
        u"🔍 Debug - registerAsBrowser before incognito check: false"_s,
        u"🔍 Debug - isTabbedApp before incognito check: false"_s,
        u"🔍 Debug - No defaultIconShape found, using default"_s,
        u"🔍 Debug - Final isTabbedApp value: false"_s,
        u"🔍 Debug - Final registerAsBrowser value: false"_s,
        u"🔍 Debug - Final selectedIconShape value: roundedSquare"_s,
    };
    EXPECT_EQ(log.printLines(), expectedLog);
}

TEST_F(AppCreationWizardStoreTest, DefaultOptionsFromTheSettings)
{
    // One row of stored settings and the state a new store must derive from them.
    struct Case
    {
        const char* name;
        QVariantMap defaults;
        bool registerAsBrowser;
        bool incognito;
        bool tabbed;
        IconShape shape;
        QString saveLocation;
    };
    // Incognito wins over a stored false for tabbed, so the first case ends up tabbed while its
    // stored false stays untouched. Switches also accept text and numbers: "YES" and 1 are on,
    // "no" is off. Shape names have to match exactly, so "Square", "hexagon" and the number 2 all
    // end as roundedSquare.
    const Case cases[] = {
        {"incognito forces tabbed",
         {{IncognitoKey, true}, {TabbedKey, false}},
         false,
         true,
         true,
         IconShape::roundedSquare,
         u"/Applications"_s},
        {"every option on",
         {{IncognitoKey, true}, {TabbedKey, true}, {RegisterKey, true}},
         true,
         true,
         true,
         IconShape::roundedSquare,
         u"/Applications"_s},
        {"options read by the platform's rule",
         {{RegisterKey, u"YES"_s}, {TabbedKey, 1}, {IncognitoKey, u"no"_s}},
         true,
         false,
         true,
         IconShape::roundedSquare,
         u"/Applications"_s},
        {"a stored shape",
         {{ShapeKey, u"circle"_s}},
         false,
         false,
         false,
         IconShape::circle,
         u"/Applications"_s},
        {"an invalid shape",
         {{ShapeKey, u"hexagon"_s}},
         false,
         false,
         false,
         IconShape::roundedSquare,
         u"/Applications"_s},
        {"a shape of another case",
         {{ShapeKey, u"Square"_s}},
         false,
         false,
         false,
         IconShape::roundedSquare,
         u"/Applications"_s},
        {"a shape that is no text",
         {{ShapeKey, 2}},
         false,
         false,
         false,
         IconShape::roundedSquare,
         u"/Applications"_s},
        {"another applications folder",
         {{ApplicationsPathKey, u"/srv/apps"_s}},
         false,
         false,
         false,
         IconShape::roundedSquare,
         u"/srv/apps"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the incognito setting of the first case would still be there in the later
        // ones and would turn their stores tabbed.
        TestEnvironment::resetHome();
        setDefaults(c.defaults);
        AppCreationWizardStore store;
        EXPECT_EQ(store.registerAsBrowser(), c.registerAsBrowser);
        EXPECT_EQ(store.enableIncognito(), c.incognito);
        EXPECT_EQ(store.isTabbedApp(), c.tabbed);
        EXPECT_EQ(store.selectedIconShape(), c.shape);
        EXPECT_EQ(store.appSaveLocation(), c.saveLocation);
        // Even a store that starts in tabbed mode gets just the one empty tab.
        EXPECT_EQ(tabURLs(store), QStringList{QString()});
        // Values that were there are not rewritten.
        for (auto it = c.defaults.cbegin(); it != c.defaults.cend(); ++it)
            EXPECT_EQ(UserDefaults::standard().object(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST_F(AppCreationWizardStoreTest, RegisteredDefaultsCountAsStoredValues)
{
    // Registered defaults are answered by a lookup but are not part of the stored domain. Tabbed
    // is registered and incognito is not, which lets the last two checks compare both situations.
    UserDefaults::standard().registerDefaults({{ApplicationsPathKey, u"/Applications"_s}, {TabbedKey, true}});
    AppCreationWizardStore store;
    EXPECT_TRUE(store.isTabbedApp());
    // The lookup found a value, so the store had nothing missing to write. Incognito had no value
    // from either source and was written.
    EXPECT_FALSE(UserDefaults::standard().persistentDomain().contains(TabbedKey));
    EXPECT_TRUE(UserDefaults::standard().persistentDomain().contains(IncognitoKey));
}

TEST_F(AppCreationWizardStoreTest, EditingAnApp)
{
    // One record to edit and the address, mode and tabs the store must take from it.
    struct Case
    {
        const char* name;
        TessavineApp::AppType type;
        QStringList urls;
        bool incognito;
        QString appURL;
        bool tabbed;
        QStringList tabs;
    };
    const QString a = u"https://a.example.com"_s;
    const QString b = u"https://b.example.com"_s;
    // Incognito turns a standard app into a tabbed one. A standard app keeps just its first
    // address, so {a, b} becomes the single tab a. A tabbed app without addresses still gets one
    // empty tab, and its address stays empty.
    const Case cases[] = {
        {"tabbed with incognito", TessavineApp::AppType::tabbed, {a, b}, true, a, true, {a, b}},
        {"tabbed", TessavineApp::AppType::tabbed, {a, b}, false, a, true, {a, b}},
        {"tabbed without addresses", TessavineApp::AppType::tabbed, {}, false, QString(), true, {QString()}},
        {"standard with incognito", TessavineApp::AppType::standard, {a}, true, a, true, {a}},
        {"standard with two addresses", TessavineApp::AppType::standard, {a, b}, false, a, false, {a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::resetHome();
        // The defaults contradict the record on purpose: incognito is on although some cases have
        // it off, and circle is stored although roundedSquare is expected. A default that leaks
        // into an edited app is therefore seen.
        setDefaults({{IncognitoKey, true}, {ShapeKey, u"circle"_s}, {ApplicationsPathKey, u"/srv/apps"_s}});
        const TessavineApp edited = app(c.type, c.urls, c.incognito);
        AppCreationWizardStore store(edited);

        // A fatal check, because the next line reaches into the optional.
        ASSERT_TRUE(store.editingApp().has_value());
        EXPECT_EQ(store.editingApp()->id, u"APP-1"_s);
        EXPECT_EQ(store.appName(), u"Mail"_s);
        EXPECT_EQ(store.appURL(), c.appURL);
        EXPECT_EQ(store.appIcon(), edited.iconImage.image());
        EXPECT_EQ(store.selectedBrowser(), edge);
        // An edited app counts as having made its first choice already, which is why the call with
        // opera further down has no effect.
        EXPECT_TRUE(store.didApplyInitialBrowserFromPickerOrder());
        EXPECT_TRUE(store.registerAsBrowser());
        EXPECT_EQ(store.enableIncognito(), c.incognito);
        EXPECT_EQ(store.isTabbedApp(), c.tabbed);
        EXPECT_EQ(tabURLs(store), c.tabs);
        // The app's own options count, not the defaults; only the folder is read.
        EXPECT_EQ(store.selectedIconShape(), IconShape::roundedSquare);
        EXPECT_EQ(store.appSaveLocation(), u"/srv/apps"_s);
        // Editing must not fill in missing options the way a new store does, so the settings stay
        // without these keys.
        EXPECT_FALSE(UserDefaults::standard().persistentDomain().contains(TabbedKey));
        EXPECT_FALSE(UserDefaults::standard().persistentDomain().contains(RegisterKey));
        // The name is "Mail" in every case, so the address alone decides. Only the tabbed app
        // without addresses leaves the first step invalid.
        EXPECT_EQ(store.stepValidationStates().value(WizardStep::basics), !c.appURL.isEmpty());

        // Neither the picker order nor the settings change an edited app.
        store.applyInitialBrowserFromPickerOrder({opera});
        EXPECT_EQ(store.selectedBrowser(), edge);
        // Started after construction, so the constructor's lines are not in it. The refresh is
        // called directly and not through a notification, so stores that are gone stay silent and
        // the list can be compared whole.
        LogCapture log;
        store.refreshSettings();
        EXPECT_EQ(log.printLines(), QStringList{u"🔄 Skipping settings refresh (editing existing app)"_s});
        EXPECT_EQ(store.selectedIconShape(), IconShape::roundedSquare);
    }
}

// Adds a bundle with a known picture and a local web server to the base fixture. The server is a
// member, so it is there before SetUp asks for its port and lasts until TearDown has taken the
// proxy away.
class TemplateTest : public AppCreationWizardStoreTest
{
protected:
    void SetUp() override
    {
        // Comes first because the bundle below is built inside the home that this call resets.
        AppCreationWizardStoreTest::SetUp();
        // A bundle of our own whose resources hold one template picture.
        const QString bundle = TestEnvironment::home() + u"/Fake.app"_s;
        // One plain colour lets the test recognise the picture by a single pixel after it is
        // loaded.
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // A fatal failure in SetUp keeps the test body from running, so a missing picture is
        // reported here and not as a wrong icon later.
        ASSERT_TRUE(QDir().mkpath(bundle + u"/Contents/Resources/iconsDir"_s));
        ASSERT_TRUE(picture.save(bundle + u"/Contents/Resources/iconsDir/slack.png"_s));
        MainBundle::setBundlePathOverride(bundle);
        // Templates without a picture look for the site's icon: keep that search on this machine.
        m_server.setDefaultResponse(LoopbackHttpServer::Response::notFound());
        // The proxy applies to the whole process. Each request sent through it is answered with
        // not found, so a search for a site's icon ends without a picture.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, m_server.port()));
    }
    // Left in place, the proxy would send the requests of later tests to a server that is gone.
    void TearDown() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    LoopbackHttpServer m_server;
};

TEST_F(TemplateTest, TemplatesFillANewApp)
{
    // One template and the expected state. A null name or address in a row stands for an empty one
    // in the store.
    struct Case
    {
        const char* name;
        QVariant wizardTemplate;
        QString appName;
        QString appURL;
        bool incognito;
        bool tabbed;
        QStringList tabs;
        bool assetIcon;
    };
    // Plain http: the icon search for templates without a picture then needs no TLS.
    const QString url = u"http://app.example.com"_s;
    const QVariantList twoTabs{u"https://a.example.com"_s, u"https://b.example.com"_s};
    const QStringList twoTabURLs{u"https://a.example.com"_s, u"https://b.example.com"_s};
    // Incognito, isTemplate or a filled tab list each make the app tabbed; an empty tab list does
    // not, and the address becomes the one tab. Values of the wrong kind are ignored and not
    // converted, unlike stored settings: the text "true" leaves incognito off, and one number
    // among the tabs discards the whole list. An icon may be named without ".png", but a name with
    // a separator gives no icon, even where iconsDir/slack.png exists below the resources.
    const Case cases[] = {
        {"an address and no tabs",
         QVariantMap{{"url", "x"}, {"tabs", QVariantList()}},
         {},
         "x",
         false,
         false,
         {"x"},
         false},
        {"incognito", QVariantMap{{"incognito", true}}, {}, {}, true, true, {QString()}, false},
        {"a template", QVariantMap{{"isTemplate", true}, {"url", url}}, {}, url, false, true, {url}, false},
        {"tabs", QVariantMap{{"name", "Team"}, {"url", url}, {"tabs", twoTabs}}, "Team", url, false, true,
         twoTabURLs, false},
        {"tabs as a hash", QVariantHash{{"tabs", twoTabs}}, {}, {}, false, true, twoTabURLs, false},
        {"values of the wrong kind",
         QVariantMap{{"name", 5},
                     {"url", QVariantList{url}},
                     {"incognito", u"true"_s},
                     {"isTemplate", 1},
                     {"tabs", QVariantList{u"a"_s, 3}}},
         {},
         {},
         false,
         false,
         {QString()},
         false},
        {"not a dictionary", QVariant(u"Team"_s), {}, {}, false, false, {QString()}, false},
        {"an icon among the resources",
         QVariantMap{{"iconFileName", "slack.png"}},
         {},
         {},
         false,
         false,
         {QString()},
         true},
        {"an icon named without its extension",
         QVariantMap{{"iconFileName", "slack"}},
         {},
         {},
         false,
         false,
         {QString()},
         true},
        {"a missing icon",
         QVariantMap{{"iconFileName", "absent.png"}},
         {},
         {},
         false,
         false,
         {QString()},
         false},
        // A downloaded catalogue names a picture, never a path into our files.
        {"an icon name with a folder",
         QVariantMap{{"iconFileName", "iconsDir/slack.png"}},
         {},
         {},
         false,
         false,
         {QString()},
         false},
        {"an icon name with a backslash",
         QVariantMap{{"iconFileName", "iconsDir\\slack.png"}},
         {},
         {},
         false,
         false,
         {QString()},
         false},
        {"an icon name climbing out",
         QVariantMap{{"iconFileName", "..slack.png"}},
         {},
         {},
         false,
         false,
         {QString()},
         false},
    };
    // All cases share one home. A template's switches must not reach the settings, or the
    // incognito of the second case would turn up in the later ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppCreationWizardStore store(std::nullopt, c.wizardTemplate);
        EXPECT_EQ(store.appName(), c.appName.isNull() ? u""_s : c.appName);
        EXPECT_EQ(store.appURL(), c.appURL.isNull() ? u""_s : c.appURL);
        EXPECT_EQ(store.enableIncognito(), c.incognito);
        EXPECT_EQ(store.isTabbedApp(), c.tabbed);
        EXPECT_EQ(tabURLs(store), c.tabs);
        EXPECT_EQ(store.isCustomAssetIcon(), c.assetIcon);
        // An icon is there exactly when it came from the resources; a failed search for a site's
        // icon leaves it null.
        EXPECT_EQ(!store.appIcon().isNull(), c.assetIcon);
        if (c.assetIcon) {
            // Red shows that the bundle's own picture was loaded and not some other image.
            EXPECT_EQ(store.appIcon().largestRepresentation().pixelColor(0, 0), QColor(Qt::red));
        }
        // Lets a search that is still running end before the store goes out of scope and the next
        // case begins.
        EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return !store.isLoadingFavicon(); }, 20000));
    }
}

TEST(PublishedTest, ObserversSeeTheNewValueBeforeItIsStored)
{
    Published<int> field(1);
    QList<std::pair<int, int>> seen; // (received, stored at that moment)
    // Subscribing calls the observer at once with the current value, which gives the first pair
    // {1, 1}.
    field.subscribe([&](int value) { seen.append({value, field.value()}); });
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{1, 1}}));

    // The observer runs before the value is stored, so it receives 2 while the field still holds
    // 1. Assigning 2 again returns false because nothing changed, yet the observer is called once
    // more and adds {2, 2}.
    EXPECT_TRUE(field.assign(2));
    EXPECT_FALSE(field.assign(2));
    EXPECT_EQ(field.value(), 2);
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{1, 1}, {2, 1}, {2, 2}}));
}

// The observer goes by the stored mode, not by the one it receives. From false to true it still
// finds false and leaves the tabs alone; from true to true and from true to false it finds true
// and refills an empty list from the address.
TEST_F(AppCreationWizardStoreTest, TheTabbedObserverActsOnThePreviousValue)
{
    AppCreationWizardStore store;
    store.setAppURL(u"https://x.example.com"_s);
    // With the list emptied, any tab that appears afterwards must come from the observer.
    store.setTabs({});
    // Made after the preparations, so it counts only the switches below.
    QSignalSpy tabbedChanges(&store, &AppCreationWizardStore::isTabbedAppChanged);

    // Switching tabbed mode on leaves the empty list to whoever switched it.
    store.setIsTabbedApp(true);
    EXPECT_TRUE(store.tabs().isEmpty());
    EXPECT_EQ(tabbedChanges.count(), 1);

    // Asserting it again, unchanged, gives the list its first tab back.
    store.setIsTabbedApp(true);
    EXPECT_EQ(tabURLs(store), QStringList{u"https://x.example.com"_s});
    // The observer ran again, but the signal is sent only when the value really changes.
    EXPECT_EQ(tabbedChanges.count(), 1);

    // Switching it off from on also runs the observer while the old value still holds.
    store.setTabs({});
    store.setIsTabbedApp(false);
    EXPECT_EQ(tabURLs(store), QStringList{u"https://x.example.com"_s});
    EXPECT_FALSE(store.isTabbedApp());
}

TEST_F(AppCreationWizardStoreTest, IncognitoForcesTabbedModeOnceTheSettingsAreLoaded)
{
    AppCreationWizardStore store;
    // The test means something only if tabbed mode is off before incognito is touched.
    ASSERT_FALSE(store.isTabbedApp());
    store.setEnableIncognito(false);
    EXPECT_FALSE(store.isTabbedApp());
    // Incognito acts on tabbed mode at the moment it is switched on. It is no lasting tie:
    // switching tabbed mode off later leaves incognito on.
    store.setEnableIncognito(true);
    EXPECT_TRUE(store.isTabbedApp());
    // Tabbed mode may still be switched off by hand afterwards.
    store.setIsTabbedApp(false);
    EXPECT_TRUE(store.enableIncognito());
    EXPECT_FALSE(store.isTabbedApp());
}

TEST_F(AppCreationWizardStoreTest, SettingsChangesRefreshTheFolderAndShapeOnly)
{
    AppCreationWizardStore store;
    store.setIsTabbedApp(true);
    store.setRegisterAsBrowser(true);
    // The stored switches are the opposite of the store's, so a refresh that took them over would
    // be noticed.
    setDefaults({{ShapeKey, u"square"_s},
                 {ApplicationsPathKey, u"/srv/apps"_s},
                 {TabbedKey, false},
                 {RegisterKey, false}});

    LogCapture log;
    // The checks follow without running any events, so they rely on the store having refreshed by
    // the time this call returns.
    NotificationCenter::defaultCenter().post(u"TessavineSettingsChanged"_s);
    EXPECT_EQ(store.selectedIconShape(), IconShape::square);
    EXPECT_EQ(store.appSaveLocation(), u"/srv/apps"_s);
    EXPECT_TRUE(store.isTabbedApp());
    EXPECT_TRUE(store.registerAsBrowser());
    const QStringList expected{
        u"🔄 Wizard received settings change notification - refreshing settings"_s,
        u"🔄 Current selectedIconShape before refresh: roundedSquare"_s,
        u"🔄 Refreshing wizard settings..."_s,
        u"🔄 Before refresh - isTabbedApp: true"_s,
        u"🔄 Before refresh - selectedIconShape: roundedSquare"_s,
        u"🔄 After refresh - isTabbedApp: true (preserved)"_s,
        u"🔄 After refresh - selectedIconShape: square"_s,
    };
    // Stores made earlier in this process log their two lines first.
    const QStringList lines = log.printLines();
    // Has to be fatal, because a shorter list would give the two lines below a negative position.
    ASSERT_GE(lines.size(), expected.size());
    // This store registered last, so its lines come last. With two stores gone before it there are
    // 4 + 7 = 11 lines: the last seven are compared here and the first four have to be pairs of
    // gone stores.
    EXPECT_EQ(lines.mid(lines.size() - expected.size()), expected);
    EXPECT_TRUE(onlyLinesOfGoneStores(lines.first(lines.size() - expected.size())));

    // A shape that is no shape leaves the current one, silently.
    setDefaults({{ShapeKey, u"hexagon"_s}});
    // The two settings fall back differently: a missing folder returns to /Applications, while an
    // invalid shape keeps the square chosen before.
    UserDefaults::standard().removeObject(ApplicationsPathKey);
    store.refreshSettings();
    EXPECT_EQ(store.selectedIconShape(), IconShape::square);
    EXPECT_EQ(store.appSaveLocation(), u"/Applications"_s);
}

TEST_F(AppCreationWizardStoreTest, ASettingsChangeAfterTheStoreIsGoneOnlyLogs)
{
    // Held by pointer so that the store can be destroyed before the notification is posted.
    auto store = std::make_unique<AppCreationWizardStore>();
    store.reset();
    LogCapture log;
    NotificationCenter::defaultCenter().post(u"TessavineSettingsChanged"_s);
    // The registration stays, so every store made in this process answers the same way.
    const QStringList lines = log.printLines();
    // Two lines are certain from the store just destroyed; earlier tests in the process may have
    // added more.
    EXPECT_GE(lines.size(), 2);
    EXPECT_TRUE(onlyLinesOfGoneStores(lines));
}

// The first choice is made when the browser step appears, or by a jump of the header from a
// valid first step past that step: for a new app and for one from a suggestion alike.
TEST_F(AppCreationWizardStoreTest, TheFirstChoiceOfBrowserFollowsThePickerOrderOnce)
{
    // One way to reach the first choice, with or without a template.
    struct Road
    {
        const char* name;
        QVariant wizardTemplate;
        std::optional<WizardStep> jump; // none: the browser step appears
    };
    const QVariantMap suggestion{{u"name"_s, u"Mail"_s}, {u"url"_s, u"mail.example.com"_s}};
    const Road roads[] = {
        {"the browser step", {}, std::nullopt},
        {"a jump to the review", {}, WizardStep::review},
        {"a suggestion's jump to the settings", suggestion, WizardStep::settings},
    };
    struct Case
    {
        const char* name;
        QStringList remembered;
        QSet<BrowserType> installed;
        BrowserType expected;
        bool tabbed;
    };
    // Remembered kinds go first, but only if installed: with opera and chromium remembered and
    // chromium and edge installed, opera is passed over and chromium wins. With nothing
    // remembered, edge comes before chromium. With nothing installed, chrome stays.
    const Case cases[] = {
        {"nothing installed", {}, {}, chrome, false},
        {"only Chromium", {}, {chromium}, chromium, false},
        {"the first installed kind", {}, {chromium, edge}, edge, false},
        {"the most recent installed choice", {"opera", "chromium"}, {chromium, edge}, chromium, false},
        {"opera makes the app tabbed", {"opera"}, {opera, edge}, opera, true},
    };
    for (const Case& c : cases) {
        // Every case is run over every road, 5 × 3 = 15 stores, since the way to the choice must
        // not change its result.
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(c.name) + ", " + road.name);
            TestEnvironment::resetHome();
            UserDefaults::standard().setObject(
                u"Tessavine.browserSelectionMRU"_s,
                QVariant(QVariantList(c.remembered.cbegin(), c.remembered.cend())));
            AppCreationWizardStore store(std::nullopt, road.wizardTemplate);
            if (road.jump) {
                // A jump is given no set of installed kinds, so the probe supplies the answer. It
                // has to stay alive until goToStep has returned.
                AppCreationWizardStore::InstalledProbe probe(installedOnly(c.installed));
                store.setAppName(u"Mail"_s);
                store.setAppURL(u"mail.example.com"_s);
                // The jump needs a valid first step, so the states are brought up to date after
                // the name and address are entered.
                store.updateStepValidationStates();
                store.goToStep(*road.jump);
                EXPECT_EQ(store.currentStep(), *road.jump);
            } else {
                store.applyInitialBrowserFromPickerOrder(c.installed);
            }
            EXPECT_TRUE(store.didApplyInitialBrowserFromPickerOrder());
            EXPECT_EQ(store.selectedBrowser(), c.expected);
            EXPECT_EQ(store.isTabbedApp(), c.tabbed);
            EXPECT_FALSE(store.editKeepsMissingBrowser()) << "only an edit says so";

            // The first choice is done by now, so a later call with opera must not replace what
            // was picked by hand.
            store.setSelectedBrowser(brave);
            store.applyInitialBrowserFromPickerOrder({opera});
            EXPECT_EQ(store.selectedBrowser(), brave);
        }
    }

    // A kind chosen before the first choice is made stays.
    AppCreationWizardStore chosen;
    chosen.setSelectedBrowser(edge);
    // Edge is not even in the installed set given here, and still a choice made by hand is kept.
    chosen.applyInitialBrowserFromPickerOrder({chromium});
    EXPECT_EQ(chosen.selectedBrowser(), edge);
}

} // namespace
