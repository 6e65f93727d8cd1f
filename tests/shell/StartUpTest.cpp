// Process entry, launch order, defaults, reopen and window closing of the application
// delegate, with recorders in place of the declarative windows.

#include "ShellTestSupport.h"
#include "TestEnvironment.h"

#include "shell/CatalogueDownload.h"
#include "shell/CheckInRule.h"
#include "shell/CrashReportClient.h"
#include "shell/MainMenu.h"

#include "LoopbackHttpServer.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "ui/analytics/TessavineAnalytics.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StartUpTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    UserDefaults& defaults() { return UserDefaults::standard(); }
};

// Process entry

struct CheckInCase
{
    const char* name;
    QStringList arguments; // after the program
    QVariant stored;       // invalid: the key is absent
};

// The request counts only if the first argument is exactly the word and a second one follows. In
// every other case the stored key is removed, not left as it was.
TEST_F(StartUpTest, EntryRuleStoresOrRemovesTheCheckInRequest)
{
    const CheckInCase cases[] = {
        {"request with a path",
         {u"checkInRequired"_s, u"/home/u/Applications/Mail.app"_s},
         u"/home/u/Applications/Mail.app"_s},
        {"later arguments are ignored", {u"checkInRequired"_s, u"/a.app"_s, u"more"_s}, u"/a.app"_s},
        {"no arguments", {}, {}},
        {"another first argument", {u"--verbose"_s, u"/a.app"_s}, {}},
        {"the word in another case", {u"CheckInRequired"_s, u"/a.app"_s}, {}},
        {"the word alone names no app", {u"checkInRequired"_s}, {}},
    };
    for (const CheckInCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier request is stored first, so the rows without a result prove a removal and not
        // just that nothing was written.
        defaults().setString(CheckInRule::Key, u"/earlier.app"_s);
        // The program's path goes in front, as in a real argument list. For the first row the word
        // is then at index 1 and the app's path at index 2.
        CheckInRule::apply(QStringList{u"/opt/Tessavine X"_s} + c.arguments, defaults());
        defaults().reload();
        // Looks at the stored values only. A missing key gives an invalid value, which equals the
        // empty one in the table.
        EXPECT_EQ(defaults().persistentDomain().value(CheckInRule::Key), c.stored);
    }
}

// Registered defaults and the once-per-version wipe

struct WipeCase
{
    const char* name;
    QVariantMap storedBefore;
    QVariantMap storedAfter;
};

// The launched flag decides: without it the stored settings are dropped and only the flag is
// written, with it nothing changes.
TEST_F(StartUpTest, RegistersDefaultsAndWipesStoredSettingsOncePerVersion)
{
    const QVariantMap earlier{
        {u"setupComplete"_s, true}, {u"automaticAppUpdates"_s, true}, {u"chromePath"_s, u"/opt/chrome"_s}};
    QVariantMap launchedBefore = earlier;
    launchedBefore.insert(VKAppDelegate::HasLaunchedKey, true);
    // The key is present here but reads as false, so the row shows that its value counts and not
    // its mere presence.
    QVariantMap launchedAsText = earlier;
    launchedAsText.insert(VKAppDelegate::HasLaunchedKey, u"NO"_s);
    const QVariantMap launchedOnly{{VKAppDelegate::HasLaunchedKey, true}};

    const WipeCase cases[] = {
        {"fresh home", {}, launchedOnly},
        {"settings of an earlier version", earlier, launchedOnly},
        {"the flag stored as the text NO", launchedAsText, launchedOnly},
        {"a later launch keeps everything", launchedBefore, launchedBefore},
    };
    for (const WipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty home, or the flag written by the row before would prevent
        // the wipe.
        TestEnvironment::resetHome();
        for (auto it = c.storedBefore.cbegin(); it != c.storedBefore.cend(); ++it)
            defaults().setObject(it.key(), it.value());
        defaults().resetForTesting(); // a new process reads what is on disk

        VKAppDelegate delegate;
        delegate.applicationWillFinishLaunching();
        defaults().reload();
        // Compares the whole stored domain, so a registered default that was written to disk by
        // mistake would show up as an extra key.
        EXPECT_EQ(defaults().persistentDomain(), c.storedAfter);
        // Registered values answer whatever was wiped.
        EXPECT_EQ(defaults().string(u"applicationsPath"_s), u"/Applications"_s);
        // In the last row the stored /opt/chrome survives and hides the registered value, so the
        // default can be seen only in the wiped rows.
        if (!c.storedAfter.contains(u"chromePath"_s)) {
            EXPECT_EQ(defaults().string(u"chromePath"_s),
                      u"/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"_s);
        }
        EXPECT_TRUE(defaults().boolForKey(VKAppDelegate::HasLaunchedKey));
    }
}

// Launch order

class LaunchTest : public StartUpTest
{
protected:
    // The base class empties the home first. The server then answers the catalogue's path with an
    // empty list.
    void SetUp() override
    {
        StartUpTest::SetUp();
        server.setResponse(CatalogueDownload::DocumentPath.toUtf8(), LoopbackHttpServer::Response::ok("[]"));
    }

    // The address is set before the launch, so that the catalogue request goes to the loopback
    // server. The two launch steps keep this order because the first may wipe the settings from
    // which the second chooses between home and onboarding.
    void launch(RecordingDelegate& delegate)
    {
        delegate.catalogueDownload().setHostAddress(server.url(QString()));
        delegate.applicationWillFinishLaunching();
        delegate.applicationDidFinishLaunching();
    }

    LoopbackHttpServer server;
    AnalyticsRecorder analytics;
    LogCapture log;
    // Belongs to the fixture, so it outlives the delegates and recorders that the tests create as
    // locals and that hold a reference to it.
    QStringList steps;
};

// The hooks look at the delegate's state in the middle of the launch, since the order of the steps
// could not be told from the state at the end.
TEST_F(LaunchTest, WithSetupCompleteOpensHomeAfterRequestingTheCatalogue)
{
    storeSetupComplete(true);
    RecordingDelegate delegate(steps);
    bool catalogueStartedBeforeHome = false;
    // The hook runs inside the home entry point. Items that are no longer null at that moment show
    // that the catalogue request came first.
    EntryPointRecorder entryPoints(
        steps, [&] { catalogueStartedBeforeHome = delegate.catalogueAppItems() != nullptr; });
    // Starts as the delegate and not as null, so the later check for null also fails if the
    // migration hook never ran.
    QObject* updaterDelegateAtMigration = &delegate;
    bool observersBeforeOffer = false;
    QObject* updaterDelegateAtOffer = nullptr;
    delegate.onMigration = [&] {
        updaterDelegateAtMigration = VKAutoUpdateManager::sharedManager().delegate();
    };
    delegate.onOffer = [&] {
        updaterDelegateAtOffer = VKAutoUpdateManager::sharedManager().delegate();
        // The observer's log line can appear only if it was registered before the offer. The
        // further offer that this post asks for waits for a later turn of the event loop, so it is
        // not among the steps compared after the launch.
        NotificationCenter::defaultCenter().post(VKAppDelegate::AppCreationCompleted);
        observersBeforeOffer =
            log.contains(u"📱 VKAppDelegate received app creation completion notification"_s);
    };

    launch(delegate);

    EXPECT_EQ(steps, (QStringList{u"home"_s, u"migration"_s, u"offer"_s}));
    EXPECT_TRUE(catalogueStartedBeforeHome);
    EXPECT_EQ(updaterDelegateAtMigration, nullptr) << "the migration runs before the updater starts";
    EXPECT_EQ(updaterDelegateAtOffer, &delegate);
    EXPECT_TRUE(observersBeforeOffer);
    EXPECT_EQ(analytics.eventNames(), QStringList{u"app_launch"_s});
    EXPECT_TRUE(CrashReportClient::isStarted());
    EXPECT_NE(delegate.updaterObject(), nullptr);
    ASSERT_NE(delegate.serialQueueUpdater(), nullptr);
    EXPECT_EQ(delegate.serialQueueUpdater()->name(), VKAppDelegate::SerialQueueUpdaterLabel);
    EXPECT_TRUE(delegate.windowDidInitialized());
    EXPECT_TRUE(delegate.checkForUpdatesEnabled());
    EXPECT_TRUE(delegate.mainMenu().action(u"checkForUpdates"_s)->isEnabled());
    EXPECT_EQ(delegate.titleLabel()->text(), QString());
    EXPECT_FALSE(delegate.window()->isVisible());
    // The request arrives only while events are processed, so it is awaited before the paths are
    // compared. The list must then hold this single path.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{CatalogueDownload::DocumentPath.toUtf8()});
}

TEST_F(LaunchTest, WithoutSetupOpensTheOnboardingAndNeitherRequestsNorOffers)
{
    storeSetupComplete(false);
    RecordingDelegate delegate(steps);
    EntryPointRecorder entryPoints(steps);

    launch(delegate);
    // Gives a queued offer or request the chance to show itself before the test states that there
    // is none.
    QCoreApplication::processEvents();

    EXPECT_EQ(steps, (QStringList{u"onboarding"_s, u"migration"_s}));
    EXPECT_EQ(delegate.catalogueAppItems(), nullptr);
    EXPECT_EQ(analytics.eventNames(), QStringList{u"app_launch"_s});
    EXPECT_FALSE(delegate.windowDidInitialized());
    EXPECT_FALSE(delegate.checkForUpdatesEnabled());
    EXPECT_FALSE(delegate.mainMenu().action(u"checkForUpdates"_s)->isEnabled());
    EXPECT_TRUE(server.requestedPaths().isEmpty());
}

TEST_F(LaunchTest, FirstLaunchOfThisVersionWipesSetupAndStartsWithTheOnboarding)
{
    UserDefaults& settings = UserDefaults::standard();
    // The two settings are written by hand because storeSetupComplete would also set the launched
    // flag. Without that flag the launch wipes them, and the onboarding opens although setup was
    // complete.
    settings.setBool(u"AlreadySeenWelcome"_s, true);
    settings.setBool(u"setupComplete"_s, true);
    RecordingDelegate delegate(steps);
    EntryPointRecorder entryPoints(steps);

    launch(delegate);

    EXPECT_EQ(steps.value(0), u"onboarding"_s);
    EXPECT_FALSE(settings.boolForKey(u"setupComplete"_s));
    EXPECT_EQ(delegate.catalogueAppItems(), nullptr);
}

TEST_F(LaunchTest, CompletionNotificationsReachTheOfferOnTheNextTurn)
{
    // With setup incomplete the launch makes no offer of its own, so an offer seen below comes
    // from a notification.
    storeSetupComplete(false);
    RecordingDelegate delegate(steps);
    EntryPointRecorder entryPoints(steps);
    launch(delegate);

    const std::pair<QString, QString> cases[] = {
        {VKAppDelegate::OnboardingCompleted,
         u"📬 VKAppDelegate received onboarding completion notification"_s},
        {VKAppDelegate::AppCreationCompleted,
         u"📱 VKAppDelegate received app creation completion notification"_s},
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Drops the steps of the launch, and in the second round those of the first notification.
        steps.clear();
        NotificationCenter::defaultCenter().post(name);
        EXPECT_TRUE(log.contains(line));
        // The observer has logged its line by now, but the offer is queued, so post returns to its
        // sender first.
        EXPECT_TRUE(steps.isEmpty()) << "not inside post";
        EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return steps.contains(u"offer"_s); }));
        EXPECT_EQ(steps, QStringList{u"offer"_s});
    }
}

// Menus

TEST_F(LaunchTest, HidesMaintenanceItemsAndDebugItemsOneLevelDeep)
{
    storeSetupComplete(true);
    RecordingDelegate delegate(steps);
    EntryPointRecorder entryPoints(steps);
    MainMenu& menu = delegate.mainMenu();
    // A debug title two menus deep stays; one directly in another top-level menu goes.
    QMenu* fileMenu = qobject_cast<QMenu*>(menu.action(u"importAction"_s)->parent());
    ASSERT_NE(fileMenu, nullptr);
    // Added by title only, without a name known to the menu, so it can be found and hidden only by
    // its title.
    QAction* direct = fileMenu->addAction(u"Show SwiftUI Homescreen"_s);
    QMenu* nested = fileMenu->addMenu(u"More"_s);
    QAction* deep = nested->addAction(u"Test SwiftUI Wizard"_s);

    launch(delegate);

    for (const QString& name : {u"userShareEmail"_s, u"itemFeedback"_s, u"cleanItem"_s, u"cleanCheckIn"_s,
                                u"cleanSetup"_s, u"testSwiftUIAppCreation"_s, u"testSwiftUIWizard"_s,
                                u"showSwiftUIHomescreen"_s, u"debugDockPinningHelpText"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(menu.action(name)->isVisible());
    }
    EXPECT_FALSE(direct->isVisible());
    EXPECT_TRUE(deep->isVisible());
    for (const QString& name : {u"about"_s, u"preferences"_s, u"importAction"_s, u"updater"_s, u"quit"_s})
        EXPECT_TRUE(menu.action(name)->isVisible()) << name.toStdString();
    // Five lines for nine hidden names and one added item: only the items with a debug title are
    // logged this way. Show SwiftUI Homescreen appears twice because the test added a second item
    // with that title.
    const QStringList hidden = log.systemLines().filter(u"Hidden debug menu item: "_s);
    EXPECT_EQ(hidden, (QStringList{u"Hidden debug menu item: Show SwiftUI Homescreen"_s,
                                   u"Hidden debug menu item: Test SwiftUI App Creation"_s,
                                   u"Hidden debug menu item: Test SwiftUI Wizard"_s,
                                   u"Hidden debug menu item: Show SwiftUI Homescreen"_s,
                                   u"Hidden debug menu item: Debug Dock Pinning Help Text"_s}));
}

// Runs three launches, with the variable unset, as 0 and as 1; only the last one shows the menu.
TEST_F(LaunchTest, DebugMenuShowsOnlyItsClassicWindowsAndOnlyWhenAskedForAtStart)
{
    struct Case
    {
        const char* variable;
        bool shown;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.variable ? c.variable : "unset");
        // Set before the delegate is created, since the menus and the launch depend on it.
        if (c.variable)
            qputenv("TESSAVINE_DEBUG_MENU", c.variable);
        else
            qunsetenv("TESSAVINE_DEBUG_MENU");
        storeSetupComplete(true);
        QStringList opened;
        EntryPointRecorder entryPoints(opened);
        // Further recorders go in after the entry point recorder was made, so its end takes them
        // back in each round. Nothing is put in for the catalogue tiles, which the last trigger
        // relies on.
        ShellEntryPoints& slots = ShellEntryPoints::shared();
        slots.showClassicAboutWindow = [&opened] {
            opened << u"classic about"_s;
        };
        slots.testSwiftUIIntegration = [&opened] {
            opened << u"one-page form"_s;
        };
        RecordingDelegate delegate(steps);
        MainMenu& menu = delegate.mainMenu();
        launch(delegate);

        // The menu is reached through one of its items: the item's parent is the menu, and the
        // menu's own action carries its visibility.
        QAction* debug =
            qobject_cast<QMenu*>(menu.action(u"showSwiftUIHomescreen"_s)->parent())->menuAction();
        EXPECT_EQ(debug->isVisible(), c.shown);
        EXPECT_EQ(menu.action(u"classicWindows"_s)->isVisible(), c.shown);
        // The other menus keep visible items and stay.
        for (QAction* topLevel : menu.root()->actions()) {
            if (topLevel != debug) {
                EXPECT_TRUE(topLevel->isVisible()) << topLevel->text().toStdString();
            }
        }
        if (c.shown) {
            // Starts after the launch, so it holds only what the three triggers log.
            LogCapture missing;
            menu.action(u"showClassicAboutWindow"_s)->trigger();
            menu.action(u"showOnePageForm"_s)->trigger();
            menu.action(u"showCatalogueTiles"_s)->trigger();
            // The launch has already recorded home in this list. With three entries, mid(1) leaves
            // the two windows opened from the menu; the tiles add no entry, only a log line.
            EXPECT_EQ(opened.mid(opened.size() - 2), (QStringList{u"classic about"_s, u"one-page form"_s}));
            EXPECT_EQ(missing.systemLines().filter(u"Catalogue and Grid Tiles is not available"_s).size(), 1);
        }
    }
    // The last round leaves the variable at 1, which later tests in this process would otherwise
    // inherit.
    qunsetenv("TESSAVINE_DEBUG_MENU");
}

// The delegate must exist before the windows are shown, because showing them is what brings in the
// menus.
TEST_F(StartUpTest, EveryTopLevelWindowShowsTheMenusButNotDialogs)
{
    VKAppDelegate delegate;
    const QList<QAction*> topLevel = delegate.mainMenu().root()->actions();

    QWidget plain;
    // A plain widget carries its menu bar in its layout, so it needs one before it is shown. The
    // dialog gets one too, so that a missing layout cannot be the reason it has no menus.
    new QVBoxLayout(&plain);
    plain.show();
    QMainWindow mainWindow;
    mainWindow.show();
    QDialog dialog;
    new QVBoxLayout(&dialog);
    dialog.show();

    ASSERT_NE(plain.layout()->menuBar(), nullptr);
    // Compares the action objects themselves. The windows share them with the delegate's menu, so
    // enabling or hiding an item takes effect in every window.
    EXPECT_EQ(static_cast<QMenuBar*>(plain.layout()->menuBar())->actions(), topLevel);
    EXPECT_EQ(mainWindow.menuBar()->actions(), topLevel);
    EXPECT_EQ(dialog.layout()->menuBar(), nullptr);
    EXPECT_EQ(dialog.findChild<QMenuBar*>(), nullptr);
}

// No launch runs here, so the steps hold only what the triggers opened, in the order of the loop.
TEST_F(StartUpTest, MenuItemsOpenWindowsThroughTheEntryPoints)
{
    QStringList steps;
    EntryPointRecorder entryPoints(steps);
    VKAppDelegate delegate;
    for (const QString& name : {u"about"_s, u"testSwiftUIWizard"_s, u"showSwiftUIHomescreen"_s})
        delegate.mainMenu().action(name)->trigger();
    EXPECT_EQ(steps, (QStringList{u"about"_s, u"wizard"_s, u"home"_s}));
}

TEST_F(LaunchTest, CheckForUpdatesIsEnabledWithTheHomeWindowAndSaysThereIsNoSource)
{
    storeSetupComplete(true);
    RecordingDelegate delegate(steps);
    EntryPointRecorder entryPoints(steps);
    // Fetched before the launch and kept, so the test follows one and the same action from
    // disabled to enabled.
    QAction* check = delegate.mainMenu().action(u"checkForUpdates"_s);
    EXPECT_FALSE(check->isEnabled());
    launch(delegate);
    ASSERT_TRUE(check->isEnabled());

    // Must exist before the trigger, so that the alert is recorded and can be examined.
    AlertRecorder alerts;
    check->trigger();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"Check for Updates"_s);
    EXPECT_TRUE(alerts.alerts().first().informativeText.contains(u"no update source"_s));
}

// Reopen, closing, identity

TEST_F(StartUpTest, ReopenShowsTheHomeWindowWhateverIsVisible)
{
    QStringList steps;
    EntryPointRecorder entryPoints(steps);
    VKAppDelegate delegate;
    // The argument makes no difference: with false and with true the home window is asked for once
    // and the call reports true.
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(false));
    EXPECT_TRUE(delegate.applicationShouldHandleReopen(true));
    EXPECT_EQ(steps, (QStringList{u"home"_s, u"home"_s}));
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed());
}

// Closing is refused and turned into hiding, so the delegate keeps its window. The colour panel
// goes with it, while the other open widget shows that not everything is closed.
TEST_F(StartUpTest, ClosingTheMainInterfaceWindowHidesItAndClosesColourPanels)
{
    VKAppDelegate delegate;
    QWidget* window = delegate.window();
    window->show();
    QColorDialog colours;
    colours.show();
    QWidget bystander;
    bystander.show();

    EXPECT_FALSE(window->close()) << "the window itself is not closed";
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(colours.isVisible());
    EXPECT_TRUE(bystander.isVisible());
    EXPECT_NE(delegate.window(), nullptr);
}

// Creating a second delegate does not replace the shared one.
TEST_F(StartUpTest, SharedDelegateIsTheFirstDelegateEveryTime)
{
    VKAppDelegate first;
    VKAppDelegate second;
    EXPECT_EQ(VKAppDelegate::sharedDelegate(), &first);
    EXPECT_EQ(VKAppDelegate::sharedDelegate(), VKAppDelegate::sharedDelegate());
}

TEST_F(StartUpTest, SmallOperations)
{
    VKAppDelegate delegate;
    EXPECT_TRUE(delegate.isFirstLaunch());
    // The answer follows this setting and is worked out at each call, so the same delegate changes
    // its reply once the welcome has been seen.
    UserDefaults::standard().setBool(u"AlreadySeenWelcome"_s, true);
    EXPECT_FALSE(delegate.isFirstLaunch());
    // Month and day are filled up to two digits: 3 becomes 03 and 7 becomes 07.
    EXPECT_EQ(delegate.getDateString(QDate(2026, 3, 7)), u"2026-03-07"_s);
}

} // namespace
