// The settings store: loading, saving only what changed, the usage events, the deferred
// saves and the browser paths, against the real user defaults of the test's home.

#include "SettingsChangesTest.h"
#include "TestEnvironment.h"

#include "ui/settings/store/TessavineSettingsStore.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "ui/analytics/TessavineAnalytics.h"

#include "engine/BrowserKind.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The keys a fresh account has stored as false as soon as a store exists. The other settings stay
// absent from the user defaults until a save writes them.
const QStringList BooleanKeys{u"defaultRegisterAsBrowser"_s, u"defaultIncognitoMode"_s,
                              u"defaultTabbedApps"_s, u"automaticAppUpdates"_s};

// Adds the second of the two clocks these tests drive: nextTurn() runs the saves queued on the
// event loop, while m_timers.advance() moves the manual time the icon shape waits for. Calling
// nextTurn() alone leaves a changed icon shape unsaved.
class TessavineSettingsStoreTest : public SettingsChangesTest
{
protected:
    /// Runs what the store queued for the next turn of the event loop.
    static void nextTurn() { QCoreApplication::processEvents(); }
};

TEST_F(TessavineSettingsStoreTest, AFreshAccountGetsFalseUnderTheFourSwitchesAndNothingElse)
{
    // Constructing the store is the whole action here: the four false values must be there before
    // the event loop turns.
    TessavineSettingsStore store;

    QVariantMap expected;
    for (const QString& key : BooleanKeys)
        expected.insert(key, false);
    // Comparing the whole domain also catches a default, such as the save folder or a browser
    // path, that loading should not have written.
    EXPECT_EQ(defaults().persistentDomain(), expected);
    EXPECT_EQ(store.defaultSaveLocation(), u"/Applications"_s);
    EXPECT_EQ(store.defaultIconShape(), IconShape::roundedSquare);
    for (BrowserType browser : BrowserType::allCases())
        EXPECT_EQ(store.browserPath(browser), BrowserKinds::forKind(browser.ordinal()).defaultExecutable());
    // Gives a save queued by the constructor the chance to run; without this turn the count of
    // zero would prove nothing.
    nextTurn();
    EXPECT_EQ(m_announcements, 0) << "loading saves nothing";
}

TEST_F(TessavineSettingsStoreTest, LoadsStoredValuesAndTheExecutablesAppsReallyRun)
{
    // The values go in before the store is built, because it reads them in its constructor.
    defaults().setString(u"applicationsPath"_s, u"/srv/apps"_s);
    defaults().setBool(u"defaultIncognitoMode"_s, true);
    // Text instead of a boolean: it must read as true, and the last check sees that loading did
    // not turn it into a boolean.
    defaults().setString(u"defaultTabbedApps"_s, u"YES"_s);
    defaults().setString(u"defaultIconShape"_s, u"circle"_s);
    defaults().setString(u"bravePath"_s, u"/opt/brave/Brave Browser.app/Contents/MacOS/Brave Browser"_s);
    // A Mac location means the presented browser here.
    defaults().setString(u"operaPath"_s, u"/Applications/Opera.app/Contents/MacOS/Opera"_s);

    TessavineSettingsStore store;

    EXPECT_EQ(store.defaultSaveLocation(), u"/srv/apps"_s);
    EXPECT_TRUE(store.defaultIncognitoMode());
    EXPECT_TRUE(store.defaultTabbedApps());
    EXPECT_EQ(store.defaultIconShape(), IconShape::circle);
    EXPECT_EQ(store.browserPath(BrowserType::brave),
              u"/opt/brave/Brave Browser.app/Contents/MacOS/Brave Browser"_s);
    EXPECT_EQ(store.browserPath(BrowserType::opera),
              BrowserKinds::forKind(ApplicationTypeOpera).defaultExecutable());
    EXPECT_EQ(defaults().object(u"defaultTabbedApps"_s), QVariant(u"YES"_s))
        << "a stored value is not rewritten";
}

// One setting with the setter that changes it and what the save must leave behind. The stored
// value doubles as the value that must not be there before the event loop turns, so it has to
// differ from the default.
struct ChangeCase
{
    const char* name;
    std::function<void(TessavineSettingsStore&)> change;
    QString key;
    QVariant stored;
    QStringList event; // setting and value
};

TEST_F(TessavineSettingsStoreTest, EachChangeIsSavedOnTheNextTurnReportedAndAnnounced)
{
    // The switches report their new value, but the folder's event says just "changed", so the path
    // itself stays out of the analytics.
    const ChangeCase cases[] = {
        {"save folder",
         [](TessavineSettingsStore& s) { s.setDefaultSaveLocation(u"/home/me/Web Apps"_s); },
         u"applicationsPath"_s,
         u"/home/me/Web Apps"_s,
         {u"applications_path"_s, u"changed"_s}},
        {"register as browser",
         [](TessavineSettingsStore& s) { s.setDefaultRegisterAsBrowser(true); },
         u"defaultRegisterAsBrowser"_s,
         true,
         {u"default_register_as_browser"_s, u"true"_s}},
        {"incognito",
         [](TessavineSettingsStore& s) { s.setDefaultIncognitoMode(true); },
         u"defaultIncognitoMode"_s,
         true,
         {u"default_incognito_mode"_s, u"true"_s}},
        {"multi-tab",
         [](TessavineSettingsStore& s) { s.setDefaultTabbedApps(true); },
         u"defaultTabbedApps"_s,
         true,
         {u"default_tabbed_apps"_s, u"true"_s}},
        {"automatic updates",
         [](TessavineSettingsStore& s) { s.setAutomaticAppUpdates(true); },
         u"automaticAppUpdates"_s,
         true,
         {u"automatic_app_updates"_s, u"true"_s}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a clean home, so the value expected from this row cannot come
        // from an earlier one.
        TestEnvironment::resetHome();
        m_announcements = 0;
        // The recorder keeps the events of earlier rounds, so this round's events are those from
        // this index on.
        const int eventsBefore = int(settingEvents().size());
        TessavineSettingsStore store;

        c.change(store);
        // The setter may only queue the save; the value reaches the defaults when the event loop
        // turns.
        EXPECT_NE(defaults().object(c.key), c.stored) << "not saved inside the change";
        nextTurn();

        EXPECT_EQ(defaults().object(c.key), c.stored);
        // Reading the defaults again from disk tells a value that was written from one held in
        // memory.
        defaults().reload();
        EXPECT_EQ(defaults().object(c.key), c.stored) << "kept on disk";
        EXPECT_EQ(m_announcements, 1);
        const QList<QStringList> events = settingEvents().mid(eventsBefore);
        // Stops here on a wrong count, since first() must not be called on an empty list.
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.first(), (QStringList{c.event.at(0), c.event.at(1), u"global_settings"_s}));
    }
}

// The setters run in a different order from the expected events, so the order seen must come from
// the save and not from the calls.
TEST_F(TessavineSettingsStoreTest, OneSaveReportsItsChangesInAFixedOrder)
{
    TessavineSettingsStore store;
    store.setDefaultSaveLocation(u"/srv/apps"_s);
    store.setDefaultIconShape(IconShape::circle);
    store.setAutomaticAppUpdates(true);
    store.setDefaultRegisterAsBrowser(true);
    store.setDefaultIncognitoMode(true);
    store.setDefaultTabbedApps(true);

    // Saves all six changes at once, including the icon shape whose delay has not passed. The
    // saves the setters asked for are still outstanding.
    store.saveSettings();
    nextTurn();
    // Lets the delayed icon shape save run too, after the five queued ones.
    m_timers.advance(100ms);

    const QString context = u"global_settings"_s;
    EXPECT_EQ(settingEvents(), (QList<QStringList>{{u"default_tabbed_apps"_s, u"true"_s, context},
                                                   {u"default_incognito_mode"_s, u"true"_s, context},
                                                   {u"default_register_as_browser"_s, u"true"_s, context},
                                                   {u"automatic_app_updates"_s, u"true"_s, context},
                                                   {u"default_icon_shape"_s, u"circle"_s, context},
                                                   {u"applications_path"_s, u"changed"_s, context}}))
        << "the later saves find nothing new";
    // One announcement for the direct save, five for the folder and the four switches queued one
    // by one, and one for the icon shape's timer make seven. Queued saves are therefore not merged
    // into one.
    EXPECT_EQ(m_announcements, 1 + 5 + 1) << "every save announces, also the ones that wrote nothing";
}

TEST_F(TessavineSettingsStoreTest, TheIconShapeIsStoredATenthOfASecondLater)
{
    TessavineSettingsStore store;
    store.setDefaultIconShape(IconShape::square);
    // The turn that would save any other setting must leave the icon shape alone.
    nextTurn();
    // Stopping at 99 ms and then adding 1 ms pins the delay to 100 ms: a shorter one fails the
    // checks here, a longer one those below.
    m_timers.advance(99ms);
    EXPECT_FALSE(defaults().object(u"defaultIconShape"_s).isValid());
    EXPECT_EQ(m_announcements, 0);

    m_timers.advance(1ms);
    EXPECT_EQ(defaults().object(u"defaultIconShape"_s), QVariant(u"square"_s));
    EXPECT_EQ(settingEvents(),
              (QList<QStringList>{{u"default_icon_shape"_s, u"square"_s, u"global_settings"_s}}));
    EXPECT_EQ(m_announcements, 1);
}

TEST_F(TessavineSettingsStoreTest, ASaveWithoutChangesReportsNothingAndStillAnnounces)
{
    TessavineSettingsStore store;
    // Taken after the store was built, because building it already writes the four false switches.
    const QVariantMap before = defaults().persistentDomain();

    store.saveSettings();

    EXPECT_EQ(defaults().persistentDomain(), before);
    EXPECT_TRUE(settingEvents().isEmpty());
    EXPECT_EQ(m_announcements, 1);
}

TEST_F(TessavineSettingsStoreTest, AnUnknownIconShapeReadsAsRoundedAndIsReplacedAtTheNextSave)
{
    // A text no icon shape has. The store shows the rounded square, yet the stored text still
    // differs from it, so the next save writes and reports the shape although nobody set it.
    defaults().setString(u"defaultIconShape"_s, u"hexagon"_s);
    TessavineSettingsStore store;
    EXPECT_EQ(store.defaultIconShape(), IconShape::roundedSquare);

    store.saveSettings();

    EXPECT_EQ(defaults().object(u"defaultIconShape"_s), QVariant(u"roundedSquare"_s));
    EXPECT_EQ(settingEvents(),
              (QList<QStringList>{{u"default_icon_shape"_s, u"roundedSquare"_s, u"global_settings"_s}}));
}

TEST_F(TessavineSettingsStoreTest, AStoreThatWasNotTouchedNeverRevertsWhatOthersSaved)
{
    // Reads its values before the others change them, so its copies of the Opera path and the
    // update switch are out of date from then on.
    TessavineSettingsStore window;
    {
        // A sheet's store changes a browser, and the shell's prompt turns updates on.
        TessavineSettingsStore sheet;
        sheet.setBrowserPath(BrowserType::opera, u"/opt/opera/Opera.app/Contents/MacOS/Opera"_s);
        // The turn comes inside the block so that the sheet's queued save runs while the sheet
        // still exists.
        nextTurn();
    }
    // Written straight to the defaults, without any store taking part.
    defaults().setBool(u"automaticAppUpdates"_s, true);
    const int eventsBefore = int(settingEvents().size());

    // The window's own change is saved; what it only read is left alone.
    window.setDefaultRegisterAsBrowser(true);
    nextTurn();
    // A second, direct save with nothing left to store: the outdated copies must not be written by
    // this one either.
    window.saveSettings();

    EXPECT_EQ(defaults().string(u"operaPath"_s), u"/opt/opera/Opera.app/Contents/MacOS/Opera"_s);
    EXPECT_TRUE(defaults().boolForKey(u"automaticAppUpdates"_s));
    EXPECT_TRUE(defaults().boolForKey(u"defaultRegisterAsBrowser"_s));
    // A single event for two saves shows that the outdated copies were not taken for changes.
    EXPECT_EQ(settingEvents().mid(eventsBefore),
              (QList<QStringList>{{u"default_register_as_browser"_s, u"true"_s, u"global_settings"_s}}));

    // Read again, the window shows the others' values and saves nothing for it.
    m_announcements = 0;
    // Loading replaces the outdated copies, and the turn after it would expose a save queued by
    // mistake.
    window.loadSettings();
    nextTurn();
    EXPECT_EQ(window.browserPath(BrowserType::opera), u"/opt/opera/Opera.app/Contents/MacOS/Opera"_s);
    EXPECT_TRUE(window.automaticAppUpdates());
    EXPECT_EQ(m_announcements, 0);
}

// Two stores at once (the settings window and the wizard's settings sheet): what the user
// sets in one is saved although it equals what that store read, when the other one changed
// the key meanwhile; so a Reset, or a chosen folder that is the one shown, is not lost.
TEST_F(TessavineSettingsStoreTest, WhatTheUserSetIsSavedWhenAnotherStoreChangedItMeanwhile)
{
    // Both stores read the same starting values, so the window still holds the built-in path and
    // the first folder after the sheet has saved others.
    TessavineSettingsStore window;
    TessavineSettingsStore sheet;
    const QString builtIn = window.browserPath(BrowserType::opera);
    const QString shownFolder = window.defaultSaveLocation();
    const QString otherFolder = TestEnvironment::home() + u"/Other Apps"_s;
    sheet.setBrowserPath(BrowserType::opera, u"/opt/opera/Opera.app/Contents/MacOS/Opera"_s);
    sheet.setDefaultSaveLocation(otherFolder);
    nextTurn();
    // The rest proves something only if the sheet's values really are in the defaults, hence the
    // assertions.
    ASSERT_EQ(defaults().string(u"operaPath"_s), u"/opt/opera/Opera.app/Contents/MacOS/Opera"_s);
    ASSERT_EQ(defaults().string(u"applicationsPath"_s), otherFolder);

    // Both calls set what the window already holds. Compared with the window's own copy nothing
    // changed, so the store must remember that the user set them and look at what is stored now.
    window.resetBrowserPath(BrowserType::opera);
    window.setDefaultSaveLocation(shownFolder);
    window.saveSettings();
    nextTurn();
    EXPECT_EQ(defaults().string(u"operaPath"_s), builtIn);
    EXPECT_EQ(defaults().string(u"applicationsPath"_s), shownFolder);

    // Read again, the sheet's later saves of what it did not set leave the window's values.
    sheet.setDefaultIncognitoMode(true);
    // The sheet set the path and the folder itself earlier, but those changes are saved. They must
    // no longer count as its own, or this save would put the other folder and path back.
    nextTurn();
    EXPECT_EQ(defaults().string(u"operaPath"_s), builtIn);
    EXPECT_EQ(defaults().string(u"applicationsPath"_s), shownFolder);
    EXPECT_TRUE(defaults().boolForKey(u"defaultIncognitoMode"_s));
}

// A store that reads the settings again keeps a change of the user whose save is still on its
// way (the icon shape is saved a moment later).
TEST_F(TessavineSettingsStoreTest, AReloadKeepsAChangeThatIsNotSavedYet)
{
    TessavineSettingsStore window;
    window.setDefaultIconShape(IconShape::square);
    // Nothing is stored under the icon shape's key yet, so a plain read would bring back the
    // rounded square. The waiting change has to win.
    window.loadSettings();
    EXPECT_EQ(window.defaultIconShape(), IconShape::square);
    // The reload must not cancel the waiting save either: it still fires after its 100 ms.
    m_timers.advance(100ms);
    EXPECT_EQ(defaults().string(u"defaultIconShape"_s), u"square"_s);
}

TEST_F(TessavineSettingsStoreTest, PathChangesAreSavedThenTheInstalledBrowsersDetectedAgain)
{
    // The probe asks this set by reference at each detection, so inserting a path changes what the
    // next detection finds. It has to outlive the probe.
    QSet<QString> present;
    TessavineSettingsStore::InstalledProbe probe(
        [&present](const QString& path) { return present.contains(path); });
    // Built after the probe, so that its first detection already depends on the set and not on the
    // machine's own browsers.
    TessavineSettingsStore store;
    EXPECT_TRUE(store.installedBrowsers().isEmpty());
    const QString elsewhere =
        TestEnvironment::home() + u"/opt/Brave Browser.app/Contents/MacOS/Brave Browser"_s;
    TestEnvironment::writeExecutable(elsewhere, "#!/bin/sh\n");
    store.setBrowserPath(BrowserType::brave, elsewhere);
    EXPECT_TRUE(store.installedBrowsers().isEmpty()) << "detected after the save";
    nextTurn();
    EXPECT_EQ(defaults().string(u"bravePath"_s), elsewhere);
    // The set is still empty, so Brave is found through the executable at its saved path and not
    // through the probe.
    EXPECT_EQ(store.installedBrowsers(), QSet<BrowserType>{BrowserType::brave});
    EXPECT_EQ(m_announcements, 1);
    EXPECT_TRUE(settingEvents().isEmpty()) << "paths are not reported";

    // Reset puts the built-in executable back, and detects again even when nothing changes.
    present.insert(BrowserType(BrowserType::brave).standardBundlePath());
    store.resetBrowserPath(BrowserType::brave);
    nextTurn();
    EXPECT_EQ(defaults().string(u"bravePath"_s),
              BrowserKinds::forKind(ApplicationTypeBrave).defaultExecutable());
    present.insert(BrowserType(BrowserType::edge).standardBundlePath());
    // Edge already has its built-in path, so there is nothing to write. The detection must run all
    // the same and find the bundle inserted just before.
    store.resetBrowserPath(BrowserType::edge);
    nextTurn();
    EXPECT_EQ(store.installedBrowsers(), (QSet<BrowserType>{BrowserType::brave, BrowserType::edge}));
    EXPECT_FALSE(defaults().object(u"edgePath"_s).isValid()) << "an unchanged path is not written";
}

TEST_F(TessavineSettingsStoreTest, DownloadPagesAreTheBrowserKindsHttpsPages)
{
    // One https page and one http page; the second must not appear among the store's addresses.
    BrowserKinds::setDownloadPagesForTesting({{ApplicationTypeBrave, u"https://brave.example/download"_s},
                                              {ApplicationTypeOpera, u"http://opera.example/"_s}});
    TessavineSettingsStore store;
    // Cleared at once so that later tests do not see these pages. The check below therefore also
    // shows that the store took them while it was built.
    BrowserKinds::setDownloadPagesForTesting({});

    EXPECT_EQ(store.browserDownloadURLs(),
              (QHash<BrowserType, QString>{{BrowserType::brave, u"https://brave.example/download"_s}}));
    EXPECT_EQ(store.browserDefaults().value(u"chromiumPath"_s),
              BrowserKinds::forKind(ApplicationTypeChromium).defaultExecutable());
}

TEST_F(TessavineSettingsStoreTest, ANewWizardStoreStartsFromTheSavedDefaults)
{
    {
        TessavineSettingsStore store;
        store.setDefaultSaveLocation(u"/home/me/Web Apps"_s);
        store.setDefaultRegisterAsBrowser(true);
        store.setDefaultIncognitoMode(true);
        store.setDefaultTabbedApps(true);
        store.setDefaultIconShape(IconShape::circle);
        // Both steps are needed: the turn saves the folder and the switches, the 100 ms the icon
        // shape.
        nextTurn();
        m_timers.advance(100ms);
    }
    // Created after the saves because it takes its starting values from the defaults, not from the
    // other store.
    AppCreationWizardStore wizard;
    EXPECT_EQ(wizard.appSaveLocation(), u"/home/me/Web Apps"_s);
    EXPECT_TRUE(wizard.registerAsBrowser());
    EXPECT_TRUE(wizard.enableIncognito());
    EXPECT_TRUE(wizard.isTabbedApp());
    EXPECT_EQ(wizard.selectedIconShape(), IconShape::circle);
}

} // namespace
