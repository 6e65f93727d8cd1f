/*
 * Takes the wizard from its last step to real bundles on disk and checks the files, registry,
 * configuration, icon, notifications and analytics that result. Time is manual: a creation runs
 * for 50 progress intervals, calls the engine in the last one and reports through the main queue,
 * so a test begins, advances m_clock, calls drainMainQueue() and only then looks at the outcome.
 * The update tests first make an app this way with createdApp() and then edit it. An update works
 * on a background thread, so finishUpdate() handles real events while it moves the manual clock.
 */
#include "FileSizeLimit.h"
#include "GeneratorFixture.h"
#include "PrivateMounts.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"
#include "TestPictures.h"
#include "WizardStoreTestSupport.h"

#include "ui/analytics/TessavineAnalytics.h"
#include "ui/model/ShapedIconDrawing.h"
#include "ui/wizard/store/AppCreationStore.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "engine/AppConfigFile.h"
#include "engine/AppIconPicture.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppItem.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/ImageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// The observers below register under these texts. If the posted names change, these must change
// with them, or m_posted stays empty.
const QString CreationCompleted = u"AppCreationCompleted"_s;
const QString ItemsDidLoad = u"AppItemsDidLoad"_s;

// A picture of one colour can be scaled without changing its inner pixels, so a test can look for
// exactly this colour in the finished icon.
QImage filled(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Records what a creation tells the rest of the program. m_posted holds the notifications in the
// order of arrival, m_analytics the events, and m_clock replaces waiting: the progress animation
// stands still until a test advances it.
class WizardCreationTest : public GeneratorFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first. Two tests call SetUp() again for each case of a loop to
        // start afresh; the observers are then added again, and those tests do not look at
        // m_posted.
        GeneratorFixture::SetUp();
        NotificationCenter::defaultCenter().addObserver(
            CreationCompleted, &m_observer, [this](const Notification&) { m_posted << CreationCompleted; });
        NotificationCenter::defaultCenter().addObserver(
            ItemsDidLoad, &m_observer, [this](const Notification&) { m_posted << ItemsDidLoad; });
        TessavineAnalytics::shared().initialize();
    }

    // Gives a store whose input is already valid and which stands on the review step, where
    // nextStep() starts the creation. The caller owns it and must keep it until the result has
    // arrived: a store destroyed during the animation creates nothing.
    std::unique_ptr<AppCreationWizardStore> readyStore(const QString& name) const
    {
        auto store = std::make_unique<AppCreationWizardStore>();
        store->setAppName(name);
        store->setAppURL(u"https://mail.example.com"_s);
        store->setAppSaveLocation(m_applications);
        store->setSelectedBrowser(BrowserType::chromium);
        store->setCurrentStep(WizardStep::review);
        return store;
    }

    QStringList eventNames() const
    {
        QStringList names = m_analytics.eventNames();
        // Leaves out the launch event, so that tests can compare the whole sequence of events with
        // what they caused themselves.
        names.removeAll(u"app_launch"_s);
        return names;
    }

    QObject m_observer;
    QStringList m_posted;
    AnalyticsRecorder m_analytics;
    ManualTimers m_clock;
};

TEST_F(WizardCreationTest, CreatesARealAppAfterTheProgressAnimation)
{
    AlertRecorder alerts;
    LogCapture log;
    const QColor fill(200, 30, 40);
    // The leading space is deliberate. The store must keep it, so the bundle's folder and the
    // program inside it are both expected under " Mail Box".
    auto store = readyStore(u" Mail Box"_s);
    store->setAppIcon(Image(filled(Qt::blue)));
    store->setHasCustomIconEnhancements(true);
    // Shape and colour differ from the blue picture, so the two pixels read from the icon at the
    // end can tell the shape's border from the picture.
    store->setSelectedIconShape(IconShape::square);
    store->setSelectedIconColor(fill);
    store->setIsTabbedApp(true);
    setTabURLs(*store, {u"https://mail.example.com"_s, QString()});

    // On the review step, going on means creating. The event for the start is sent at once, before
    // the first tick.
    store->nextStep();
    EXPECT_TRUE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 0.0);
    EXPECT_EQ(eventNames(), QStringList{u"app_creation_started"_s});

    // 49 ticks: the animation runs, nothing is written yet.
    m_clock.advance(49 * AppCreationWizardStore::CreationProgressInterval);
    // Each tick adds a fiftieth: 49 / 50 = 0.98.
    EXPECT_NEAR(store->creationProgress(), 0.98, 1e-9);
    EXPECT_FALSE(QFileInfo::exists(bundle(u" Mail Box"_s)));

    // The 50th tick writes the bundle; the result arrives through the main queue.
    m_clock.advance(AppCreationWizardStore::CreationProgressInterval);
    ASSERT_TRUE(QFileInfo(bundle(u" Mail Box"_s) + u"/Contents/Info.plist"_s).isFile())
        << log.lines().join(QLatin1Char('\n')).toStdString();
    // The bundle is on disk, but the store learns of it in a later turn. Until the main queue is
    // drained it still counts as creating, so success must not show yet.
    EXPECT_TRUE(store->isCreatingApp());
    EXPECT_FALSE(store->showingSuccess());
    drainMainQueue();

    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 1.0);
    EXPECT_TRUE(store->showingSuccess());
    EXPECT_FALSE(store->showingError());
    EXPECT_EQ(store->createdAppPath(), bundle(u" Mail Box"_s));
    // The order is part of the check: the completed creation is announced before the reload of the
    // items.
    EXPECT_EQ(m_posted, (QStringList{CreationCompleted, ItemsDidLoad}));

    const QStringList lines = log.printLines();
    for (const QString& line :
         QStringList{u"🔍 AppCreationWizardStore - Creating app with incognito: false"_s,
                     u"🔍 AppCreationWizardStore - VKBulkApp.incognito set to: false"_s,
                     u"🔍 AppCreationWizardStore - Tabbed app: true"_s,
                     u"✅ App successfully created at: "_s + bundle(u" Mail Box"_s), u"✅ App is executable"_s,
                     u"  - Contents: true"_s, u"  - MacOS contents: [\" Mail Box\"]"_s})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();

    ASSERT_EQ(eventNames(), (QStringList{u"app_creation_started"_s, u"app_created"_s}));
    const QVariantMap created = m_analytics.events().last().properties;
    EXPECT_EQ(created.value(u"selected_browser"_s), u"chromium"_s);
    EXPECT_EQ(created.value(u"tab_count"_s), qint64(2)) << "empty tabs count too";
    EXPECT_EQ(created.value(u"is_tabbed_app"_s), true);
    EXPECT_EQ(created.value(u"has_custom_icon"_s), true);

    // The icon handed over is the shaped one.
    QImageReader icon(bundle(u" Mail Box"_s) + u"/Contents/Resources/icon.icns"_s, "icns");
    QImage written;
    // An icns file holds the icon in several sizes. The loop reads them until one is 512 pixels
    // wide; written starts as a null image of width 0, and the size check after the loop catches a
    // file without that size.
    for (int index = 0; index < icon.imageCount() && written.width() != 512; ++index) {
        icon.jumpToImage(index);
        written = icon.read();
    }
    ASSERT_EQ(written.size(), QSize(512, 512));
    // The first point lies near the left edge, where only the square shape is drawn; the second is
    // the middle, where the picture covers it.
    EXPECT_EQ(written.pixelColor(60, 256), fill);
    EXPECT_EQ(written.pixelColor(256, 256), QColor(Qt::blue));

    // The success view's launch button starts the app's own program.
    ToolRecorder tools;
    const QString program = bundle(u" Mail Box"_s) + u"/Contents/MacOS/ Mail Box"_s;
    // The recorder answers for the program, so the launch can be observed without an application
    // really starting.
    tools.fake(program, ToolResult{true, 0, {}, {}});
    store->launchCreatedApp();
    ASSERT_EQ(tools.calls().size(), 1u);
    EXPECT_EQ(tools.calls().front().program, program);
    EXPECT_TRUE(log.contains(u"✅ App launch initiated successfully"_s));
}

// The result's "Launch App" starts the app as the home list does: once its browser is gone
// it says which one and starts nothing; with the browser back the app starts.
TEST_F(WizardCreationTest, LaunchingAnAppWhoseBrowserIsGoneSaysSoAndStartsNothing)
{
    // The browser is a small script in the test's own home. Its bundle name, "Google Chrome", is
    // the name the message has to give.
    const QString engine =
        TestEnvironment::home() + u"/Gone/Google Chrome.app/Contents/MacOS/Google Chrome"_s;
    TestEnvironment::writeExecutable(engine, "#!/bin/sh\nexit 0\n");
    UserDefaults::standard().setString(u"chromePath"_s, engine);
    auto store = readyStore(u"Mail"_s);
    store->setSelectedBrowser(BrowserType::chrome);
    store->nextStep();
    // The app is made while the browser exists and the browser is removed afterwards, so the
    // creation itself succeeds and only the launch can fail.
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();
    ASSERT_TRUE(store->showingSuccess());
    ASSERT_TRUE(QFile::remove(engine));

    const QString program = bundle(u"Mail"_s) + u"/Contents/MacOS/Mail"_s;
    // The same store and the same app serve both rounds, first without and then with the browser.
    // The second round passes only if each launch looks for the browser again instead of keeping
    // the earlier answer.
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "the browser is back" : "the browser is gone");
        if (installed)
            TestEnvironment::writeExecutable(engine, "#!/bin/sh\nexit 0\n");
        // Both recorders are new in each round, so the counts of calls and alerts start from zero.
        ToolRecorder tools;
        tools.fake(program, ToolResult{true, 0, {}, {}});
        AlertRecorder alerts;
        store->launchCreatedApp();
        if (installed) {
            EXPECT_TRUE(alerts.alerts().isEmpty());
            ASSERT_EQ(tools.calls().size(), 1u);
            EXPECT_EQ(tools.calls().front().program, program);
            continue;
        }
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts()[0].messageText, u"Tessavine Error"_s);
        EXPECT_EQ(alerts.alerts()[0].informativeText,
                  u"Mail can't start: Google Chrome is not installed. Install Google Chrome, or edit the "
                  "app to choose an installed browser."_s);
        EXPECT_TRUE(tools.calls().empty()) << "nothing starts";
    }
}

TEST_F(WizardCreationTest, ASiteIconArrivingOnTheLastStepIsColouredAndShapedInTheApp)
{
    // No icon card is on screen when the site's icon comes, and the creation is asked for
    // before its colour has been found.
    const QColor site(40, 152, 88);
    auto store = readyStore(u"Late Icon"_s);
    store->setAppIcon(Image(filled(site)));
    // Emitting the signal by hand stands in for a fetched icon being applied. It starts the search
    // for the icon's colour, which the next line makes sure is still running.
    Q_EMIT store->fetchedFaviconApplied();
    ASSERT_TRUE(store->isDetectingIconColor());
    store->nextStep();
    EXPECT_TRUE(store->isCreatingApp());
    // The search ends through the real event loop while the manual clock stands still. The
    // animation therefore cannot finish before the colour is known, and the engine gets the icon
    // in its final form.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !store->isDetectingIconColor(); }));
    EXPECT_TRUE(store->hasCustomIconEnhancements());
    EXPECT_EQ(store->selectedIconColor(), site);

    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();
    ASSERT_TRUE(store->showingSuccess());
    QImageReader icon(bundle(u"Late Icon"_s) + u"/Contents/Resources/icon.icns"_s, "icns");
    QImage written;
    for (int index = 0; index < icon.imageCount() && written.width() != 512; ++index) {
        icon.jumpToImage(index);
        written = icon.read();
    }
    ASSERT_EQ(written.size(), QSize(512, 512));
    EXPECT_EQ(written.pixelColor(5, 5).alpha(), 0) << "shaped: nothing outside the rounded square";
    // The shape takes the site's own colour, so the area beside the picture has the same colour as
    // the picture.
    EXPECT_EQ(written.pixelColor(60, 256), site);
}

TEST_F(WizardCreationTest, AFailedCreationReturnsToTheFirstStepWithItsMessage)
{
    // Without the inner app the engine cannot finish the bundle.
    const QString reason = TestMainBundle::removeInnerApp();
    ASSERT_FALSE(reason.isEmpty());
    AlertRecorder alerts;
    auto store = readyStore(u"Mail"_s);
    // Set so that the checks below can show that a failure keeps the user's input and takes back
    // only the progress and the step.
    store->setRegisterAsBrowser(true);

    store->beginCreation();
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "the wizard's own alert says what went wrong";
    EXPECT_TRUE(store->isCreatingApp()) << "the failure is reported in a later turn";
    drainMainQueue();

    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 0.0);
    EXPECT_EQ(store->creationError(), reason) << "the engine's reason";
    EXPECT_TRUE(store->showingError());
    EXPECT_FALSE(store->showingSuccess());
    // A failure leads back to the first step and counts as a backward move. A cancelled replace
    // prompt, tested next, leaves the wizard on the review step instead.
    EXPECT_EQ(store->currentStep(), WizardStep::basics);
    EXPECT_FALSE(store->isNavigatingForward());
    EXPECT_EQ(store->appName(), u"Mail"_s);
    EXPECT_TRUE(store->registerAsBrowser());
    EXPECT_TRUE(m_posted.isEmpty());
    ASSERT_EQ(eventNames(), (QStringList{u"app_creation_started"_s, u"error_occurred"_s}));
    EXPECT_EQ(m_analytics.events().last().properties.value(u"error_context"_s), u"app_creation"_s);

    // Trying again starts over from nothing, over what the failed attempt left.
    TestMainBundle::install();
    alerts.answerWith({u"Replace App"_s});
    store->beginCreation();
    // Error and progress are cleared when the new attempt begins, not when it ends: no tick has
    // run at this point.
    EXPECT_EQ(store->creationProgress(), 0.0);
    EXPECT_EQ(store->creationError(), std::nullopt);
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();
    EXPECT_TRUE(store->showingSuccess());
    EXPECT_TRUE(QFileInfo(bundle(u"Mail"_s) + u"/Contents/Info.plist"_s).isFile());
}

TEST_F(WizardCreationTest, CancelAtTheReplacePromptShowsNothingAndChangesNothing)
{
    // A folder at the bundle's path is enough to bring up the replace prompt; it need not be a
    // real app. Its one file shows afterwards whether anything was touched.
    TestEnvironment::writeFile(bundle(u"Mail"_s) + u"/old"_s, "old");
    AlertRecorder alerts({u"Cancel"_s});
    auto store = readyStore(u"Mail"_s);

    store->beginCreation();
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();

    ASSERT_EQ(alerts.alerts().size(), 1) << "only the prompt";
    EXPECT_EQ(alerts.alerts().first().messageText,
              u"An App with this name already exists. Do you want to replace it?"_s);
    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 0.0);
    // Cancelling is the user's choice and not an error, so there is no error text, no error event
    // and no second alert.
    EXPECT_EQ(store->creationError(), std::nullopt);
    EXPECT_FALSE(store->showingError());
    EXPECT_FALSE(store->showingSuccess());
    EXPECT_EQ(store->currentStep(), WizardStep::review) << "the wizard stays where the user was";
    EXPECT_EQ(store->appName(), u"Mail"_s);
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_EQ(eventNames(), QStringList{u"app_creation_started"_s});
    EXPECT_EQ(TestEnvironment::readFile(bundle(u"Mail"_s) + u"/old"_s), "old");
    EXPECT_TRUE(VKAppTracker::getTracker().isEmpty());
}

TEST_F(WizardCreationTest, TwoWizardsCreatingAtOnceEachMakeTheirOwnAppOnce)
{
    // Each wizard's engine call comes at the end of its own animation: the second one begins
    // while the first animates, and its call comes while the first one's prompt is up.
    TestEnvironment::writeFile(bundle(u"Mail"_s) + u"/old"_s, "old");
    auto mail = readyStore(u"Mail"_s);
    auto news = readyStore(u"News"_s);
    news->setSelectedBrowser(BrowserType::brave);

    QList<Alert> alerts;
    // The answer to the first prompt moves the clock on. "News" began at tick 30 and has run 20
    // ticks when the prompt appears at tick 50; 40 more take it past its own 50, so its engine
    // call arrives while the call for "Mail" is still waiting for this answer.
    Alert::setResponder([&](const Alert& alert) {
        // The alert is noted before the clock moves. The nested call raises an alert of its own,
        // and this order keeps the prompt at index 0 and the refusal at index 1.
        alerts << alert;
        if (alert.buttons.contains(u"Replace App"_s))
            m_clock.advance(40 * AppCreationWizardStore::CreationProgressInterval);
        return Alert::FirstButtonReturn;
    });
    // The responder refers to local variables of this test, so it must be taken away before they
    // go out of scope, also when an ASSERT leaves early.
    const auto restore = qScopeGuard([] { Alert::setResponder({}); });
    mail->beginCreation();
    m_clock.advance(30 * AppCreationWizardStore::CreationProgressInterval);
    news->beginCreation();
    m_clock.advance(20 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();

    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(1).informativeText,
              u"Another app is being created. Please wait until it is finished, then try again."_s);
    EXPECT_TRUE(mail->showingSuccess());
    EXPECT_FALSE(news->isCreatingApp());
    EXPECT_FALSE(news->showingError()) << "the engine has told the user";
    EXPECT_EQ(news->currentStep(), WizardStep::review);
    // The old file is gone, so the first button did replace the bundle, although a second request
    // came in during the prompt.
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Mail"_s) + u"/old"_s));
    EXPECT_FALSE(QFileInfo::exists(bundle(u"News"_s)));
    EXPECT_EQ(VKAppTracker::getTracker().size(), 1);
    // The launcher must name Chromium, the choice of "Mail". "brave" here would mean that the
    // settings of the second request were used for the first app.
    EXPECT_EQ(LauncherReader::browserToken(LauncherReader::scriptText(bundle(u"Mail"_s))), u"chromium"_s)
        << "the refused request reached the running creation";

    // Asked again when nothing runs, the second app is made, with its own browser.
    news->beginCreation();
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();
    EXPECT_TRUE(news->showingSuccess());
    EXPECT_EQ(LauncherReader::browserToken(LauncherReader::scriptText(bundle(u"News"_s))), u"brave"_s);
    EXPECT_EQ(VKAppTracker::getTracker().size(), 2);
}

TEST_F(WizardCreationTest, TwoWizardsWhoseAnimationsOverlapMakeEachTheirOwnApp)
{
    AlertRecorder alerts;
    auto mail = readyStore(u"Mail"_s);
    auto news = readyStore(u"News"_s);
    mail->beginCreation();
    // "Mail" ends at tick 50 and "News", begun at tick 25, at tick 75, both within the next
    // advance. The first engine call is over before the second begins, so neither is refused, even
    // though no result has been delivered in between.
    m_clock.advance(25 * AppCreationWizardStore::CreationProgressInterval);
    news->beginCreation();
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();

    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(mail->showingSuccess());
    EXPECT_TRUE(news->showingSuccess());
    // One identifier for each path means that each app was registered once and not a second time
    // by the other wizard.
    EXPECT_EQ(VKAppTracker::appIDsForPath(bundle(u"Mail"_s)).size(), 1);
    EXPECT_EQ(VKAppTracker::appIDsForPath(bundle(u"News"_s)).size(), 1);
}

TEST_F(WizardCreationTest, TheRequestCarriesTheTabsAndIconTheStateCallsFor)
{
    const Image picture(filled(Qt::green));
    // The first fields are the wizard's state, the last three the request expected from it.
    // Keeping both sides in one row shows which input decides: tabbed mode follows the switch and
    // not the number of tabs, and styling has an effect only if there is an icon.
    struct Case
    {
        const char* name;
        bool tabbed;
        QStringList tabs;
        bool styled;
        Image icon;
        bool requestTabbed;
        QStringList requestTabs;
        bool iconShaped; // else handed over as it is
    };
    const QList<Case> cases{
        {"two tabs with tabbed mode off make a single-site app",
         false,
         {u"https://a.test"_s, u"https://b.test"_s},
         false,
         picture,
         false,
         {},
         false},
        {"two tabs in tabbed mode",
         true,
         {u"https://a.test"_s, u"https://b.test"_s},
         false,
         picture,
         true,
         {u"https://a.test"_s, u"https://b.test"_s},
         false},
        {"empty tabs are left out", true, {QString(), QString()}, true, picture, true, {}, true},
        {"blank tabs are pages",
         true,
         {u" "_s, u"x.test"_s},
         false,
         Image(),
         true,
         {u" "_s, u"x.test"_s},
         false},
        {"one tab, single site", false, {u"https://a.test"_s}, true, Image(), false, {}, false},
    };
    // The request is looked at where the engine stops for the replace prompt: Cancel writes nothing.
    TestEnvironment::writeFile(bundle(u"Tabs"_s) + u"/old"_s, "old");
    AlertRecorder alerts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = readyStore(u"Tabs"_s);
        store->setIsTabbedApp(c.tabbed);
        setTabURLs(*store, c.tabs);
        store->setHasCustomIconEnhancements(c.styled);
        store->setAppIcon(c.icon);
        // Each round needs its own answer, since each creation meets the existing folder and asks
        // again.
        alerts.answerWith({u"Cancel"_s});
        store->beginCreation();
        m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);

        ApplicationManager& manager = ApplicationManager::sharedManager();
        // The manager still holds the request after the cancel. It is read before the main queue
        // is drained, straight after the tick that called the engine.
        ASSERT_EQ(manager.bulkApps().size(), 1);
        const VKBulkApp& request = *manager.bulkApps().first();
        EXPECT_EQ(request.appName(), u"Tabs"_s);
        EXPECT_EQ(request.creationPath(), m_applications);
        EXPECT_EQ(manager.applicationsPath(), m_applications);
        EXPECT_EQ(manager.applicationType(), BrowserType(BrowserType::chromium).ordinal());
        EXPECT_FALSE(request.whitelistingEnabled());
        EXPECT_EQ(request.tabbedApp(), c.requestTabbed);
        // The engine has given a tabbed request without tabs its address as the one tab, in
        // the request's own list.
        const QStringList handedTabs = c.requestTabbed && c.requestTabs.isEmpty()
                                           ? QStringList{u"https://mail.example.com"_s}
                                           : c.requestTabs;
        EXPECT_EQ(requestTabs(request), handedTabs);
        // A shaped icon is recognised by the 512-pixel canvas it was drawn on, as the source
        // picture is only 16 pixels wide. An icon that is not shaped must equal the given one, and
        // an absent icon must stay absent.
        if (c.iconShaped)
            EXPECT_EQ(request.appIcon().largestRepresentation().size(), QSize(512, 512));
        else
            EXPECT_EQ(request.appIcon(), c.icon);
    }
    EXPECT_EQ(TestEnvironment::readFile(bundle(u"Tabs"_s) + u"/old"_s), "old");
    EXPECT_EQ(QDir(bundle(u"Tabs"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"old"_s});

    // A wizard closed before its animation ends writes nothing.
    readyStore(u"Closed"_s)->beginCreation();
    m_clock.advance(10s);
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Closed"_s)));
    EXPECT_TRUE(m_posted.isEmpty());
}

TEST_F(WizardCreationTest, TheBundleGetsTheAddressAsItWasJudged)
{
    const QList<std::pair<QString, QString>> cases{
        {u" mail.example.com "_s, u"HOMEPAGE=\"http://mail.example.com\""_s},
        {u"\thttps://mail.example.com/inbox\n"_s, u"HOMEPAGE=\"https://mail.example.com/inbox\""_s},
    };
    for (int index = 0; index < cases.size(); ++index) {
        const auto& [entered, line] = cases.at(index);
        const QString name = u"Trimmed %1"_s.arg(index);
        auto store = readyStore(name);
        store->setAppURL(entered);
        ASSERT_TRUE(store->canCreate());
        store->beginCreation();
        m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
        drainMainQueue();
        const QByteArray script = TestEnvironment::readFile(bundle(name) + u"/Contents/Resources/script"_s);
        EXPECT_TRUE(script.contains(line.toUtf8())) << script.toStdString();
        // If the blanks had been encoded instead of removed, a space would appear as %20 and a tab
        // as %09.
        EXPECT_FALSE(script.contains("%20")) << entered.toStdString();
        EXPECT_FALSE(script.contains("%09")) << entered.toStdString();
    }
}

TEST_F(WizardCreationTest, InvalidInputStartsNothingAndLaunchingNeedsAnApp)
{
    LogCapture log;
    // The slash makes the name invalid. The creation must stop before the animation and before the
    // start event, leaving only the validation error.
    auto store = readyStore(u"a/b"_s);
    store->beginCreation();
    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_TRUE(store->validationErrors().contains(ValidationError::invalidAppName));
    EXPECT_TRUE(eventNames().isEmpty());

    store->launchCreatedApp();
    EXPECT_TRUE(log.contains(u"❌ Cannot launch app: createdAppPath is empty"_s));
    // The path is set directly, to reach the second check of the launch: a path is known but
    // nothing exists there. The call before it covered the empty path.
    store->setCreatedAppPath(bundle(u"Gone"_s));
    store->launchCreatedApp();
    EXPECT_TRUE(log.contains(u"❌ App does not exist at: "_s + bundle(u"Gone"_s)));
}

// The name step holds back a name the engine cannot make a bundle of, with the engine's words,
// in a new app and in an edit: no creation starts that could only fail. The longest name the
// engine takes goes through and is created.
TEST_F(WizardCreationTest, TheNameStepRefusesANameTheEngineCannotMakeABundleOf)
{
    // The limit is in bytes, not letters. The accented letter takes two bytes in UTF-8, so 217 + 2
    // = 219 is accepted and 218 + 2 = 220 is not. Counted in characters, the refused name has just
    // 219.
    const QString longest = QString(217, u'n') + QChar(0x00e9); // 219 bytes
    const QString past = QString(218, u'n') + QChar(0x00e9);    // 220 bytes
    struct Case
    {
        const char* label;
        QString name;
        QString problem; ///< what the name step says; empty when the name is taken
    };
    const Case cases[] = {
        {"the longest name", longest, {}},
        {"one byte past it", past, u"The app name is too long."_s},
        {"three hundred letters", QString(300, u'x'), u"The app name is too long."_s},
        {"a control character", u"Mail\tBox"_s, u"The app name cannot contain control characters."_s},
        {"a name the app keeps for itself", u"Launcher"_s,
         u"The app name cannot be one of these names: TessavineHelper, Nestlet, Launcher, Tessavine checkIn."_s},
        {"a backslash", u"Mail\\Box"_s, u"App name contains invalid characters"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts afresh for each case, so that a bundle made for one name cannot affect the next.
        SetUp();
        for (const bool editing : {false, true}) {
            SCOPED_TRACE(editing ? "edit" : "new app");
            std::unique_ptr<AppCreationWizardStore> store;
            if (editing) {
                // This record is filled in by hand and has no bundle on disk. That is enough,
                // because the edit round stops at the step checks and never starts an update.
                TessavineApp app;
                app.id = u"EDITED"_s;
                app.name = u"Mail"_s;
                app.appPath = bundle(u"Mail"_s);
                app.urls = {u"https://mail.example.com"_s};
                store = std::make_unique<AppCreationWizardStore>(app);
                store->setAppName(c.name);
                store->setCurrentStep(WizardStep::basics);
            } else {
                store = readyStore(c.name);
                store->setCurrentStep(WizardStep::basics);
            }
            const bool taken = c.problem.isEmpty();
            EXPECT_EQ(store->canCreate(), taken);
            store->validateLive();
            // The message must be the same while typing (validateLive) and after the full check
            // (validateAll), so that the user does not see it change.
            EXPECT_EQ(store->appNameProblem(), c.problem);
            store->validateAll();
            EXPECT_EQ(store->appNameProblem(), c.problem);
            EXPECT_EQ(store->validationErrors().contains(ValidationError::invalidAppName), !taken);
            store->updateStepValidationStates();
            EXPECT_EQ(store->stepValidationStates().value(WizardStep::basics), taken);
            store->nextStep();
            // nextStep() is the real barrier: a refused name stays on the first step, an accepted
            // one reaches the browser step.
            EXPECT_EQ(store->currentStep(), taken ? WizardStep::browser : WizardStep::basics);
            // Only an accepted name in a new app goes on to a real creation, which proves that the
            // longest accepted name also works on the disk.
            if (editing || !taken)
                continue;
            AlertRecorder alerts;
            store->setCurrentStep(WizardStep::review);
            store->beginCreation();
            m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
            drainMainQueue();
            EXPECT_TRUE(alerts.alerts().isEmpty());
            EXPECT_TRUE(store->showingSuccess());
            // The program inside the bundle bears the app's name too, so the file system has to
            // accept the long name more than once.
            EXPECT_TRUE(QFileInfo(bundle(c.name) + u"/Contents/MacOS/"_s + c.name).isExecutable());
        }
    }
}

// A creation that fails once it has started is told once, in the wizard's alert, with the
// reason the engine found; the engine shows no alert of its own.
TEST_F(WizardCreationTest, AFailingDiskIsToldOnceWithTheEnginesReason)
{
    struct Case
    {
        const char* label;
        bool readOnly;  ///< else the disk is full
        QString reason; ///< what the engine says, as a regular expression
    };
    // The launcher program is the first file too large for the full disk.
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const QString readOnly = QString::fromLocal8Bit(std::strerror(EROFS));
    for (const Case& c :
         {Case{"a full disk", false,
               u"^The app's launcher files could not be copied: .+: "_s + tooLarge + u"$"_s},
          Case{"a read-only folder", true,
               u"^"_s +
                   QRegularExpression::escape(
                       u"The folder \"%1\" could not be created: %2"_s.arg(bundle(u"Mail"_s), readOnly)) +
                   u"$"_s}}) {
        SCOPED_TRACE(c.label);
        SetUp();
        ASSERT_TRUE(QDir().mkpath(m_applications));
        // Reports through its return value and stderr instead of EXPECT, because one case runs it
        // in a child process, where a recorded test failure would not reach the parent. 0 means
        // that everything was as expected.
        const auto fail = [&] {
            AlertRecorder alerts;
            auto store = readyStore(u"Mail"_s);
            store->beginCreation();
            {
                // The limit covers only the advance, in whose last tick the engine writes, and is
                // lifted before the result is delivered. The read-only case uses RLIM_INFINITY,
                // which sets no limit. A limit of 4096 bytes lets small files through and stops
                // the first larger one.
                const FileSizeLimit full{rlim_t(c.readOnly ? RLIM_INFINITY : 4096)};
                m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
            }
            drainMainQueue();
            const QString reason = store->creationError().value_or(QString());
            // All conditions belong together: no alert from the engine, the error shown in the
            // wizard with the expected reason, the first step again, and no half-made bundle left
            // behind.
            if (!alerts.alerts().isEmpty() || !store->showingError() || store->showingSuccess() ||
                !QRegularExpression(c.reason).match(reason).hasMatch() ||
                store->currentStep() != WizardStep::basics || QFileInfo::exists(bundle(u"Mail"_s))) {
                std::fprintf(stderr, "alerts %d, error shown %d, success %d, reason \"%s\"\n",
                             int(alerts.alerts().size()), int(store->showingError()),
                             int(store->showingSuccess()), qPrintable(reason));
                return 1;
            }
            return 0;
        };
        if (!c.readOnly) {
            EXPECT_EQ(fail(), 0) << "see the report above";
            continue;
        }
        // The read-only mount is made in a child with mounts of its own, so the folder stays
        // writable for this process and the tests after it.
        const std::optional<int> result = PrivateMounts::runInChild([&] {
            if (!PrivateMounts::makeReadOnly(m_applications)) {
                std::perror("read-only bind mount");
                // Differs from the 1 that fail() returns, so a mount that could not be made is not
                // mistaken for a wrong result.
                return 3;
            }
            return fail();
        });
        // No value means that the child could not get its own mounts. That depends on the machine
        // and not on the code under test, so the case is skipped.
        if (!result)
            GTEST_SKIP() << "no private mount namespace on this machine";
        EXPECT_EQ(*result, 0) << "see the child's report above";
    }
}

// Adds what an edit needs: a finished app to start from, its record, and a way to wait for the
// editor. Only the notifications are cleared after the app is made; its analytics events stay, so
// the event lists in these tests begin with those of the creation.
class WizardUpdateTest : public WizardCreationTest
{
protected:
    // A real app made through the wizard, and its record as the home screen hands it over.
    TessavineApp createdApp(const QString& name,
                            const std::function<void(AppCreationWizardStore&)>& prepare = {})
    {
        // The app is made by a full creation, with prepare as the place to change the store before
        // it starts. The record is then put together by hand: the identifier is found in the
        // registry by the bundle's path, and the icon is read back from the bundle. Its type and
        // address are fixed values, so a test that prepares others has to adjust the record.
        auto store = readyStore(name);
        if (prepare)
            prepare(*store);
        store->beginCreation();
        m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
        drainMainQueue();
        EXPECT_TRUE(store->showingSuccess());
        // Clears the notifications of the creation, so that a test sees only those of its own
        // update.
        m_posted.clear();

        TessavineApp app;
        const QVariantMap registry = VKAppTracker::getTracker();
        for (auto it = registry.cbegin(); it != registry.cend(); ++it)
            if (it.value().toMap().value(u"appPath"_s).toString() == bundle(name))
                app.id = it.key();
        EXPECT_FALSE(app.id.isEmpty());
        app.name = name;
        app.appPath = bundle(name);
        app.appType = TessavineApp::AppType::standard;
        app.browserType = BrowserType::chromium;
        app.urls = {u"https://mail.example.com"_s};
        app.iconImage = savedIcon(app.appPath);
        return app;
    }

    /// The bundle's icon as the home screen reads it.
    static Image savedIcon(const QString& bundlePath)
    {
        return ImageLoader::fromFile(VKAppItem::bundleIconPath(bundlePath));
    }

    // Runs the editor's steps on their background thread and the closing animation.
    void finishUpdate(AppCreationWizardStore& store)
    {
        // The two kinds of time have to move together: the editor's result arrives through real
        // events, while the closing animation runs on the manual clock. Each pass therefore
        // advances one interval and then asks whether the store is done. The limit ends a wait
        // that would never finish.
        ASSERT_TRUE(TestEnvironment::processEventsUntil(
            [&] {
                m_clock.advance(AppCreationWizardStore::UpdateProgressInterval);
                return !store.isCreatingApp();
            },
            20000));
        // What the end of the update has queued is delivered here, so callers can check the
        // outcome at once.
        drainMainQueue();
    }

    QVariantMap config(const QString& id) const
    {
        return Plist::readDictionary(AppConfigFile::configPath(id));
    }
};

TEST_F(WizardUpdateTest, AnEditedAppIsRenamedReaddressedAndMadeTabbedInPlace)
{
    const TessavineApp app = createdApp(u"Mail"_s);
    AlertRecorder alerts;
    LogCapture log;
    // Building the store from a record is what makes this an edit; beginning the creation then
    // updates the app in place.
    AppCreationWizardStore store(app);
    store.setAppName(u"Post"_s);
    store.setAppURL(u"https://post.example.org"_s);
    store.setIsTabbedApp(true);
    setTabURLs(store, {u"https://post.example.org"_s, QString(), u"https://news.example"_s});
    store.setCurrentStep(WizardStep::review);

    store.nextStep();
    EXPECT_TRUE(store.isCreatingApp());
    // During the update the path is still the old one. It changes to the new bundle only once the
    // rename has gone through, as the check after finishUpdate() shows.
    EXPECT_EQ(store.createdAppPath(), app.appPath);
    finishUpdate(store);

    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(store.showingSuccess());
    EXPECT_FALSE(store.showingError());
    EXPECT_EQ(store.creationProgress(), 1.0);
    EXPECT_EQ(store.createdAppPath(), bundle(u"Post"_s));
    EXPECT_FALSE(QFileInfo::exists(app.appPath));
    EXPECT_TRUE(QFileInfo(bundle(u"Post"_s) + u"/Contents/MacOS/Post"_s).isFile());
    EXPECT_EQ(m_posted, QStringList{CreationCompleted})
        << "an update reloads the lists but loads no catalogue";
    const QStringList events = eventNames();
    // No event follows the start of a successful update. An "app_created" here would count the app
    // twice.
    EXPECT_EQ(events.last(), u"app_creation_started"_s);
    EXPECT_EQ(events.count(u"app_created"_s), 1) << "only the creation of the app reports one";
    for (const QString& line :
         QStringList{u"✅ App config updated"_s, u"✅ Updated new-style app data"_s, u"✅ App icon updated"_s,
                     u"✅ App name updated"_s, u"📝 App renamed: Mail → Post"_s,
                     u"✅ Updated app verified at: "_s + bundle(u"Post"_s)})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();

    // Read back: the configuration, the launcher and the registry follow the edit.
    const QVariantMap stored = config(app.id);
    EXPECT_EQ(stored.value(u"appName"_s), u"Post"_s);
    EXPECT_EQ(stored.value(u"appURL"_s), u"https://post.example.org"_s);
    EXPECT_EQ(stored.value(u"needTab"_s), true);
    // Three tabs were set and two are stored, because the empty one is left out.
    EXPECT_EQ(stored.value(u"tabList"_s).toStringList(),
              (QStringList{u"https://post.example.org"_s, u"https://news.example"_s}));
    const QByteArray script = TestEnvironment::readFile(bundle(u"Post"_s) + u"/Contents/Resources/script"_s);
    EXPECT_TRUE(script.contains("https://news.example"));
    EXPECT_FALSE(script.contains("--load-extension=")) << "an app made without the extension";
    EXPECT_EQ(VKAppTracker::getTracker().value(app.id).toMap().value(u"appPath"_s).toString(),
              bundle(u"Post"_s));

    // And back to a single-site app under the same name.
    TessavineApp tabbed = app;
    tabbed.name = u"Post"_s;
    tabbed.appPath = bundle(u"Post"_s);
    tabbed.appType = TessavineApp::AppType::tabbed;
    tabbed.urls = stored.value(u"tabList"_s).toStringList();
    AppCreationWizardStore again(tabbed);
    again.setIsTabbedApp(false);
    again.setAppURL(u"https://single.example"_s);
    setTabURLs(again, {u"https://single.example"_s});
    again.beginCreation();
    finishUpdate(again);
    EXPECT_TRUE(again.showingSuccess());
    EXPECT_EQ(again.createdAppPath(), bundle(u"Post"_s));
    // Switching tabbed mode off must reach the configuration as well as the launcher, since the
    // two are written separately.
    EXPECT_EQ(config(app.id).value(u"needTab"_s), false);
    EXPECT_EQ(config(app.id).value(u"appURL"_s), u"https://single.example"_s);
    EXPECT_TRUE(TestEnvironment::readFile(bundle(u"Post"_s) + u"/Contents/Resources/script"_s)
                    .contains("https://single.example"));
}

// With two tabs configured, the tabs switch alone decides whether the app is tabbed: switched
// off, the wizard (new app and edit) and the one-page form make a single-site app that opens
// the address, and keep both tabs for when the switch goes on again.
TEST_F(WizardUpdateTest, TheTabsSwitchAloneDecidesWhatTheLauncherOpens)
{
    // The three ways to a launcher: a new app in the wizard, an edit in the wizard, and the form
    // that has everything on one page.
    enum class Road
    {
        WizardNew,
        WizardEdit,
        OnePageForm
    };
    struct Case
    {
        const char* name;
        Road road;
        bool switchOn;
    };
    const Case cases[] = {
        {"wizard, new app, switch off", Road::WizardNew, false},
        {"wizard, new app, switch on", Road::WizardNew, true},
        {"wizard, edit of a tabbed app, switch off", Road::WizardEdit, false},
        {"wizard, edit of a tabbed app, switch on", Road::WizardEdit, true},
        {"one-page form, switch off", Road::OnePageForm, false},
        {"one-page form, switch on", Road::OnePageForm, true},
    };
    const QString first = u"https://first.example/"_s;
    const QString second = u"https://second.example/"_s;
    AlertRecorder alerts;
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a name of its own, so that no replace prompt comes up; the check for
        // alerts at the end depends on it.
        const QString name = u"Tabs %1"_s.arg(++made);
        QString appID;
        TabItemList kept;
        if (c.road == Road::OnePageForm) {
            AppCreationStore store;
            store.setAppName(name);
            store.setAppURL(first);
            store.setAppSaveLocation(m_applications);
            setTabURLs(store, {first, second});
            store.setIsTabbedApp(c.switchOn);
            store.createApp();
            // The form's store has its own, shorter animation of 20 intervals with its own
            // interval length, so the wizard's constant does not fit here.
            m_clock.advance(20 * AppCreationStore::ProgressInterval);
            drainMainQueue();
            ASSERT_EQ(store.creationProgress(), 1.0);
            kept = store.tabs();
        } else {
            auto store = readyStore(name);
            store->setAppURL(first);
            setTabURLs(*store, {first, second});
            // For the edit cases the app is always made tabbed first, whatever the case asks for.
            // The switch under test is set later in the editor, so "switch off" really turns a
            // tabbed app into a single-site one.
            store->setIsTabbedApp(c.road == Road::WizardEdit || c.switchOn);
            store->beginCreation();
            m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
            drainMainQueue();
            ASSERT_TRUE(store->showingSuccess());
            kept = store->tabs();
            if (c.road == Road::WizardEdit) {
                TessavineApp app;
                app.id = VKAppTracker::appIDsForPath(bundle(name)).value(0);
                app.name = name;
                app.appPath = bundle(name);
                app.appType = TessavineApp::AppType::tabbed;
                app.browserType = BrowserType::chromium;
                app.urls = {first, second};
                AppCreationWizardStore editor(app);
                // Makes sure that the editor started with both tabs; otherwise "the tabs stay in
                // the form" below would prove nothing.
                ASSERT_EQ(tabURLs(editor), (QStringList{first, second}));
                editor.setIsTabbedApp(c.switchOn);
                editor.setCurrentStep(WizardStep::review);
                editor.nextStep();
                finishUpdate(editor);
                ASSERT_TRUE(editor.showingSuccess())
                    << editor.creationError().value_or(QString()).toStdString();
                kept = editor.tabs();
            }
        }
        // Switching off must not delete tabs: the form still holds both, although the second one
        // is left out of the launcher.
        EXPECT_EQ(tabURLs(kept), (QStringList{first, second})) << "the tabs stay in the form";
        appID = VKAppTracker::appIDsForPath(bundle(name)).value(0);
        ASSERT_FALSE(appID.isEmpty());

        const QString launcher =
            QString::fromUtf8(TestEnvironment::readFile(bundle(name) + u"/Contents/Resources/script"_s));
        EXPECT_EQ(LauncherReader::markerLineValue(launcher, u"NEEDTAB="_s), c.switchOn ? u"1"_s : u"0"_s);
        EXPECT_EQ(LauncherReader::markerLineValue(launcher, u"TABS="_s),
                  c.switchOn ? u"\"%1 %2\""_s.arg(first, second) : u"\"%1\""_s.arg(first));
        // A single-site launcher passes the address as "--app=", a tabbed one does not. The second
        // address may therefore appear only when the switch is on.
        EXPECT_EQ(launcher.contains(u"launchArray[4]=\"--app=%1\""_s.arg(first)), !c.switchOn);
        EXPECT_EQ(launcher.contains(second), c.switchOn);
        const QVariantMap stored = config(appID);
        EXPECT_EQ(stored.value(u"needTab"_s), c.switchOn);
        // With the switch off the stored list is empty and does not hold the first address, which
        // the configuration keeps separately.
        const QStringList storedTabs = c.switchOn ? QStringList{first, second} : QStringList();
        EXPECT_EQ(stored.value(u"tabList"_s).toStringList(), storedTabs);
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(WizardUpdateTest, AnEditThatCannotBeMadeIsReportedAndWritesNothing)
{
    const TessavineApp app = createdApp(u"Mail"_s);
    // This app holds the name that the edit will ask for, so the rename has to be refused.
    createdApp(u"Taken"_s);
    const QVariantMap before = config(app.id);
    AppCreationWizardStore store(app);
    store.setAppName(u"Taken"_s);
    store.setIsTabbedApp(true);
    store.beginCreation();
    finishUpdate(store);

    EXPECT_FALSE(store.showingSuccess());
    EXPECT_TRUE(store.showingError());
    EXPECT_EQ(store.creationError(),
              u"The app could not be updated: Application already exists with that name."_s);
    EXPECT_EQ(store.currentStep(), WizardStep::basics);
    // The tabbed switch was changed as well. An unchanged configuration shows that the refusal
    // came before anything was written, and not only the name was held back.
    EXPECT_EQ(config(app.id), before);
    EXPECT_TRUE(QFileInfo::exists(app.appPath));
    // Two creations with a start and a success each, then the update with a start and an error.
    EXPECT_EQ(eventNames(),
              (QStringList{u"app_creation_started"_s, u"app_created"_s, u"app_creation_started"_s,
                           u"app_created"_s, u"app_creation_started"_s, u"error_occurred"_s}));
}

// The disk fills up during the update, after the configuration (written first) and before the
// launcher: the configuration, which the next edit and the export read, is put back, and the
// app is as it was.
TEST_F(WizardUpdateTest, AnUpdateThatFailsOnAFullDiskLeavesTheConfigurationAsItWas)
{
    const TessavineApp app = createdApp(u"Mail"_s);
    // Without its icon the configuration is small enough to be written; the launcher is not.
    QVariantMap before = config(app.id);
    before.remove(u"appIcon"_s);
    ASSERT_TRUE(Plist::writeXml(AppConfigFile::configPath(app.id), before));
    const QString script = app.appPath + u"/Contents/Resources/script"_s;
    const QByteArray launcher = TestEnvironment::readFile(script);
    // The limit has to lie between two sizes: the configuration, with 1024 bytes to spare for the
    // longer address and the tabs, must still fit, and the launcher must not. The assertion below
    // stops the test if the launcher ever becomes too small for that.
    const qint64 limit = QFileInfo(AppConfigFile::configPath(app.id)).size() + 1024;
    ASSERT_LT(limit, launcher.size());

    AlertRecorder alerts;
    AppCreationWizardStore store(app);
    store.setAppName(u"Post"_s);
    store.setAppURL(u"https://post.example.org"_s);
    store.setIsTabbedApp(true);
    setTabURLs(store, {u"https://mail.example.com"_s, u"https://news.example"_s});
    {
        // The limit holds for the whole process, so it also applies to the editor's background
        // thread. It must stay in force until finishUpdate() returns.
        const FileSizeLimit full{rlim_t(limit)};
        store.beginCreation();
        finishUpdate(store);
    }

    EXPECT_TRUE(store.showingError());
    EXPECT_FALSE(store.showingSuccess());
    // Nothing of the edit may remain: not the new name, address or tabs in the configuration, not
    // a changed launcher, not a moved bundle and not a new path in the registry.
    EXPECT_EQ(config(app.id), before);
    EXPECT_EQ(TestEnvironment::readFile(script), launcher);
    EXPECT_TRUE(QFileInfo::exists(app.appPath));
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Post"_s)));
    EXPECT_EQ(VKAppTracker::getTracker().value(app.id).toMap().value(u"appPath"_s).toString(), app.appPath);
}

TEST_F(WizardUpdateTest, AfterARenameThatWentThroughAFailedUpdateIsRetriedFromTheNewPath)
{
    const TessavineApp app = createdApp(u"Mail"_s);
    // The configuration cannot be written while a folder stands in its place. The update stops
    // at that step; wherever it left the bundle, the store names the bundle where it is.
    const QString configPath = AppConfigFile::configPath(app.id);
    const QByteArray configBytes = TestEnvironment::readFile(configPath);
    ASSERT_TRUE(QFile::remove(configPath));
    // A folder at the file's path makes the write fail without any change of permissions, and it
    // can be undone by removing the folder.
    ASSERT_TRUE(QDir().mkpath(configPath));
    AlertRecorder alerts;
    AppCreationWizardStore store(app);
    store.setAppName(u"Post"_s);
    store.beginCreation();
    finishUpdate(store);
    ASSERT_TRUE(store.showingError());
    EXPECT_TRUE(QFileInfo::exists(store.editingApp()->appPath)) << "the store names the bundle where it is";
    // Exactly one of the two paths may exist. Which one is left open, so the test holds whether
    // the rename comes before or after the step that fails.
    EXPECT_EQ(QFileInfo::exists(bundle(u"Post"_s)), !QFileInfo::exists(app.appPath)) << "one bundle";

    ASSERT_TRUE(QDir(configPath).removeRecursively());
    TestEnvironment::writeFile(configPath, configBytes);
    // The retry uses the same store. It works only if the store has followed the bundle, since the
    // path in the original record may no longer be right.
    store.beginCreation();
    finishUpdate(store);
    EXPECT_TRUE(store.showingSuccess()) << store.creationError().value_or(QString()).toStdString();
    EXPECT_EQ(store.createdAppPath(), bundle(u"Post"_s));
    EXPECT_EQ(config(app.id).value(u"appName"_s), u"Post"_s) << "the step that failed ran again";
    EXPECT_TRUE(QFileInfo(bundle(u"Post"_s) + u"/Contents/MacOS/Post"_s).isFile());
}

TEST_F(WizardUpdateTest, TheRenamedBundleIsLookedForByTheEntrysOwnName)
{
    // The applications folder is ".../Apps": every entry's path holds the new name.
    const TessavineApp app = createdApp(u"Mail"_s);
    createdApp(u"Another"_s);
    AlertRecorder alerts;
    LogCapture log;
    AppCreationWizardStore store(app);
    // The new name equals the name of the folder that holds the bundles. A search that compared
    // whole paths would therefore match "Another" as well.
    store.setAppName(u"Apps"_s);
    store.beginCreation();
    // Once the editor is done, something else moves the bundle before the update ends.
    ASSERT_TRUE(TestEnvironment::processEventsUntil(
        [&] {
            m_clock.advance(AppCreationWizardStore::UpdateProgressInterval);
            // Progress above zero means that the editor has finished and only the closing
            // animation is left. That is the one moment at which the bundle can be moved after the
            // work but before the final check of its path.
            return store.creationProgress() > 0.0;
        },
        20000));
    ASSERT_TRUE(QDir().rename(bundle(u"Apps"_s), bundle(u"Old Apps"_s)));
    finishUpdate(store);

    EXPECT_TRUE(log.contains(u"❌ App not found at expected path: "_s + bundle(u"Apps"_s)));
    EXPECT_TRUE(log.contains(u"🔍 Found renamed app at: "_s + bundle(u"Old Apps"_s)));
    // "Old Apps" contains the new name in its own entry name, while "Another" has it only in the
    // path of its folder.
    EXPECT_EQ(store.createdAppPath(), bundle(u"Old Apps"_s)) << "not " << bundle(u"Another"_s).toStdString();
}

// Shape changes in edits draw the site's picture once over the shape, at the width that shape
// gives it, on the colour the app had: never the saved icon shrunk inside a second shape.
TEST_F(WizardUpdateTest, AnEditOfTheShapeDrawsTheSitesPictureOnceInItsOwnColour)
{
    const QColor green(40, 152, 88);
    // The part of the 64-pixel picture inside its frame is 56 pixels wide. When frame and shape
    // share a colour, only this part stands out: 0.875 × 320 = 280 pixels on the rounded square
    // and 0.875 × 260 = 227.5 on the circle or square.
    constexpr double middle = 56.0 / 64.0;
    struct Start
    {
        const char* name;
        bool shapedAtCreation;
        // How much of the picture's width stands out from the shape: its border is the
        // shape's colour once the wizard found it.
        double standsOut;
    };
    // An app whose icon was shaped when it was made, and one that kept the site's own picture.
    for (const Start start : {Start{"Shaped", true, middle}, Start{"Plain", false, 1.0}}) {
        SCOPED_TRACE(start.name);
        const QString name = QString::fromLatin1(start.name);
        TessavineApp app = createdApp(name, [&](AppCreationWizardStore& store) {
            // Both apps start from the same framed picture. Only the shaped one gets the signal
            // that starts the colour search, so the plain one keeps the picture without a shape.
            store.setAppIcon(Image(TestPictures::framedSite()));
            if (!start.shapedAtCreation)
                return;
            Q_EMIT store.fetchedFaviconApplied();
            ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !store.isDetectingIconColor(); }));
        });
        QImage icon = app.iconImage.image().largestRepresentation();
        if (start.shapedAtCreation) {
            ASSERT_EQ(icon.size(), QSize(512, 512));
            // The picture is 320 pixels wide on the rounded square. This is checked before any
            // edit, so that a wrong start is not blamed on the edits.
            EXPECT_NEAR(TestPictures::pictureExtent(icon, green), middle * 320, 2)
                << "made on the rounded square";
            EXPECT_EQ(icon.pixelColor(255, 59), green);
        }

        struct Edit
        {
            IconShape shape;
            qreal pictureWidth;
        };
        // Each edit starts from the icon the previous one saved. If an edit shrank the saved icon
        // into a new shape, the error would grow from round to round; going back to the rounded
        // square must give the full 320 again.
        for (const Edit edit : {Edit{IconShape::circle, 260}, Edit{IconShape::square, 260},
                                Edit{IconShape::roundedSquare, 320}}) {
            SCOPED_TRACE(edit.shape.rawValue().toStdString());
            AppCreationWizardStore store(app);
            // What the basics step's shape buttons do; the colour is left as the edit found it.
            store.setSelectedIconShape(edit.shape);
            store.setHasCustomIconEnhancements(true);
            store.beginCreation();
            finishUpdate(store);
            ASSERT_TRUE(store.showingSuccess());

            // The record has to follow the bundle, or the next store would start from an icon that
            // is no longer the saved one.
            app.iconImage = savedIcon(app.appPath);
            icon = app.iconImage.image().largestRepresentation();
            ASSERT_EQ(icon.size(), QSize(512, 512));
            // The shape's colour is the site's green once the wizard found it, white otherwise.
            const QColor shapeColor = start.shapedAtCreation ? green : QColor(Qt::white);
            EXPECT_EQ(icon.pixelColor(255, 59), shapeColor);
            EXPECT_NEAR(TestPictures::pictureExtent(icon, shapeColor), start.standsOut * edit.pictureWidth,
                        2);
            EXPECT_EQ(icon.pixelColor(256, 256), QColor(30, 90, 200));
            EXPECT_EQ(icon.pixelColor(4, 4).alpha(), 0);
        }

        // A name-only edit hands the icon back as it is.
        const QImage before = icon;
        AppCreationWizardStore rename(app);
        rename.setAppName(name + u" Two"_s);
        rename.beginCreation();
        finishUpdate(rename);
        ASSERT_TRUE(rename.showingSuccess());
        // Equal images mean that the icon was not drawn anew. Even a careful redraw could change
        // single pixels and would add up over many renames.
        EXPECT_EQ(savedIcon(bundle(name + u" Two"_s)).largestRepresentation(), before);
    }
}

// A site's logo framed in dark blue, with a dark-blue band across it: the wizard takes the
// frame's colour for the shape, so the band has the shape's colour too.
QImage logoWithBandOfFrameColour(const QColor& frame)
{
    QImage logo = TestPictures::solid(64, 64, frame);
    QPainter painter(&logo);
    painter.fillRect(QRect(4, 4, 56, 56), QColor(250, 200, 40));
    // The band crosses the inside at rows 28 to 35. Code that took every pixel of the shape's
    // colour for background would lose it, and the comparisons below would count those pixels.
    painter.fillRect(QRect(4, 28, 56, 8), frame);
    return logo;
}

// The pixels of the picture's place in which two icons differ; the whole icon when the
// picture is the icon itself.
int changedPicturePixels(const QImage& edited, const QImage& fresh, const std::optional<IconShape>& shape)
{
    // Images of different size cannot be compared pixel by pixel, so every pixel counts as changed
    // and the check for 0 fails.
    if (edited.size() != fresh.size())
        return edited.width() * edited.height();
    QRect place = edited.rect();
    // The place is worked out for a picture of 64 by 64, the size of the logo above. A test with
    // another picture size would need another rectangle here. Aligning it outwards includes the
    // pixels the edge covers only in part.
    if (shape)
        place =
            ShapedIconDrawing::toCanvas(AppCreationWizardStore::shapedIconImageRect(QSizeF(64, 64), *shape))
                .toAlignedRect();
    // Both are brought to one format first, so that a difference in how the files were decoded
    // does not count as a change.
    const QImage a = edited.convertToFormat(QImage::Format_ARGB32);
    const QImage b = fresh.convertToFormat(QImage::Format_ARGB32);
    int changed = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

// An edit of the styling alone draws the new style over the very picture the app was made from:
// its icon is the icon of a new app made from that picture with the same choices.
TEST_F(WizardUpdateTest, AnEditOfTheStylingKeepsEveryPixelOfThePicture)
{
    const QColor navy(20, 40, 120);
    const QImage logo = logoWithBandOfFrameColour(navy);
    struct Edit
    {
        const char* name;
        IconShape shape;
        QColor color;
        bool styled; ///< false: "clear styling"
    };
    const auto style = [&](const Edit& edit) {
        // The edit is captured by value because the returned function is used after the reference
        // may have ended; the logo lives as long as the test and is taken by reference.
        return [&logo, edit](AppCreationWizardStore& store) {
            store.setAppIcon(Image(logo));
            store.setSelectedIconShape(edit.shape);
            store.setSelectedIconColor(edit.color);
            store.setHasCustomIconEnhancements(edit.styled);
        };
    };
    const Edit made{"Made", IconShape::roundedSquare, navy, true};
    for (const Edit& edit : {Edit{"Colour", IconShape::roundedSquare, QColor(230, 60, 60), true},
                             Edit{"Shape", IconShape::circle, navy, true},
                             Edit{"Cleared", IconShape::roundedSquare, QColor(Qt::white), false}}) {
        SCOPED_TRACE(edit.name);
        const QString name = QString::fromLatin1(edit.name);
        const TessavineApp app = createdApp(name, style(made));
        // The yardstick is a new app made directly with the choices of the edit. An edit that
        // works from the original picture must reach the same icon; one that works from the saved
        // icon would differ, above all in the band.
        const TessavineApp fresh = createdApp(name + u" Fresh"_s, style(edit));

        AppCreationWizardStore store(app);
        ASSERT_EQ(store.selectedIconShape(), made.shape) << "the edit starts from the app's styling";
        // What the basics step's buttons do.
        store.setSelectedIconShape(edit.shape);
        store.setSelectedIconColor(edit.color);
        store.setHasCustomIconEnhancements(edit.styled);
        store.beginCreation();
        finishUpdate(store);
        ASSERT_TRUE(store.showingSuccess());

        // A cleared style has no shape, so the picture is the icon itself and the whole image is
        // compared. Otherwise only the picture's place counts.
        const int changed = changedPicturePixels(
            savedIcon(app.appPath).largestRepresentation(), savedIcon(fresh.appPath).largestRepresentation(),
            edit.styled ? std::optional<IconShape>(edit.shape) : std::nullopt);
        std::printf("%s edit: %d changed picture pixels\n", edit.name, changed);
        EXPECT_EQ(changed, 0);
    }
}

// A duplicate, which has a new id and no bundle yet, starts from its original's picture and
// keeps it for its own edits.
TEST_F(WizardUpdateTest, ADuplicateIsDrawnFromItsOriginalsPicture)
{
    const QColor navy(20, 40, 120);
    const QImage logo = logoWithBandOfFrameColour(navy);
    const QColor red(230, 60, 60);
    const auto style = [&](const QColor& color) {
        return [&logo, color](AppCreationWizardStore& store) {
            store.setAppIcon(Image(logo));
            store.setSelectedIconShape(IconShape::circle);
            store.setSelectedIconColor(color);
            store.setHasCustomIconEnhancements(true);
        };
    };
    const TessavineApp original = createdApp(u"Mail"_s, style(navy));
    const TessavineApp fresh = createdApp(u"Fresh"_s, style(red));

    // As the home screen's "Duplicate" hands it over.
    TessavineApp copy = original;
    // The duplicate has an identifier of its own, under which no picture is kept yet. This field
    // tells the store whose picture to start from.
    copy.keptPictureAppID = original.id;
    copy.id = VKAppTracker::uuid();
    copy.name = u"Mail Copy"_s;
    // Without a bundle path the store makes a new app instead of updating one. The test therefore
    // advances the 50 creation ticks and does not call finishUpdate().
    copy.appPath.clear();
    AppCreationWizardStore store(copy);
    store.setAppName(copy.name);
    store.setAppSaveLocation(m_applications);
    store.setSelectedIconColor(red);
    store.beginCreation();
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();
    ASSERT_TRUE(store.showingSuccess());

    const int changed =
        changedPicturePixels(savedIcon(bundle(copy.name)).largestRepresentation(),
                             savedIcon(fresh.appPath).largestRepresentation(), IconShape::circle);
    std::printf("Duplicate with a new colour: %d changed picture pixels\n", changed);
    EXPECT_EQ(changed, 0);
    const QString duplicateID = VKAppTracker::appIDsForPath(bundle(copy.name)).value(0);
    // The picture must also be kept under the new identifier, with the new colour. A later edit of
    // the duplicate then no longer depends on the original app.
    EXPECT_EQ(AppIconPicture::read(duplicateID), AppIconPicture::read(fresh.id))
        << "the duplicate keeps it too";
}

// An app made before its picture was kept is taken apart from its saved icon once: the edit
// keeps what it found, with the new style, for the next one.
TEST_F(WizardUpdateTest, AnAppMadeBeforeItKeptAPictureKeepsOneFromItsFirstEdit)
{
    const QColor green(40, 152, 88);
    const TessavineApp app = createdApp(u"Mail"_s, [&](AppCreationWizardStore& store) {
        store.setAppIcon(Image(TestPictures::framedSite()));
        store.setSelectedIconShape(IconShape::roundedSquare);
        store.setSelectedIconColor(green);
        store.setHasCustomIconEnhancements(true);
    });
    // Removes the picture kept at creation, which leaves the app with nothing but its saved icon.
    AppIconPicture::forget(app.id);

    AppCreationWizardStore store(app);
    EXPECT_EQ(store.selectedIconShape(), IconShape::roundedSquare) << "read back from the saved icon";
    // Shape and colour can only come from the icon itself now. rgb() compares the 8-bit channels,
    // which is the precision an icon's pixels have.
    EXPECT_EQ(store.selectedIconColor().rgb(), green.rgb());
    store.setSelectedIconShape(IconShape::circle);
    store.beginCreation();
    finishUpdate(store);
    ASSERT_TRUE(store.showingSuccess());

    const std::optional<AppIconPicture> kept = AppIconPicture::read(app.id);
    // Asserted before it is used: without a kept picture the accesses below would read an empty
    // optional.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->shape, u"circle"_s);
    EXPECT_EQ(kept->color.rgb(), green.rgb());
    // The picture was cut from the old icon, where the rounded square gives it 320 pixels. The new
    // circle would give it 260, so this size shows that it was kept before being scaled for the
    // new shape.
    EXPECT_EQ(kept->picture.largestRepresentation().size(), QSize(320, 320))
        << "the picture's place on the rounded square it was taken from";
}

TEST_F(WizardUpdateTest, AnEditedAppWithoutABundlePathIsCreatedAnew)
{
    // The record has an identifier but no appPath, so there is nothing to update. The store must
    // take the way of a new app, with its 50 ticks.
    TessavineApp app;
    app.id = u"LOST"_s;
    app.name = u"Lost"_s;
    app.urls = {u"https://lost.example"_s};
    AppCreationWizardStore store(app);
    store.setAppSaveLocation(m_applications);
    store.beginCreation();
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();
    EXPECT_TRUE(store.showingSuccess());
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Lost"_s)));
    // Both notifications arrive, as for a new app; an update in place posts just the first.
    EXPECT_EQ(m_posted, (QStringList{CreationCompleted, ItemsDidLoad}));
}

} // namespace
