// The road of a user through the wizard's own window: an app typed in, walked through the
// steps with their defaults and created by the primary button; then the same app edited in
// place. Everything is read back from disk.
#include "WizardViewsTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OfflineAppsFolderTest.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/ScopedProcess.h"

#include "ui/analytics/TessavineAnalytics.h"
#include "ui/kit/SettingToggleRow.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/wizard/views/AppCreationWizardHostingController.h"
#include "ui/wizard/views/BrowserCard.h"
#include "ui/wizard/views/BrowserStepView.h"
#include "ui/wizard/views/ReviewStepFaces.h"
#include "ui/wizard/views/ReviewStepView.h"
#include "ui/wizard/views/SettingsStepView.h"

#include "engine/AppResourceNames.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Shared ground for the road tests: hand-driven timers, recorders for analytics and alerts, and a
// list of the wizard notifications posted. The tests drive real widgets with helper clicks and
// typing, advance the creation with m_clock, and then check the widgets, the store and the files
// in the applications folder.
class WizardRoadTest : public OfflineAppsFolderTest
{
protected:
    // Subscribes to the three notifications the wizard posts when it is closed or done, so a test
    // can compare m_posted with an exact list. The lambda writes into the fixture, with m_observer
    // as the observing object.
    void SetUp() override
    {
        OfflineAppsFolderTest::SetUp();
        for (const QString& name : {u"CloseAppWizard"_s, u"CloseAppEdit"_s, u"AppCreationCompleted"_s})
            NotificationCenter::defaultCenter().addObserver(
                name, &m_observer, [this](const Notification& note) { m_posted << note.name; });
    }

    // Closes every window a test left open, so that no wizard reaches the next test. Closing may
    // only schedule a deletion, and no event loop runs between tests, so the deferred deletes are
    // delivered by hand.
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Binds the free helper to this fixture's clock. The leading :: is needed because this member
    // hides the free function of the same name. A true result means the creation has ended, not
    // that an app was made: a cancelled one returns true as well, so callers also check
    // showingSuccess().
    bool finishCreation(const AppCreationWizardStore& store) { return ::finishCreation(store, m_clock); }

    /// A single-window Google Chrome app made in the applications folder, as the home screen
    /// hands it to an edit.
    TessavineApp createdApp(const QString& id, const QString& name, const QString& address) const
    {
        // Built from the arguments alone, with nothing read from disk. The path is derived from
        // the name, so the name must be the one the bundle has now, and the id must be the one the
        // tracker holds for it.
        TessavineApp app;
        app.id = id;
        app.name = name;
        app.appPath = bundle(name);
        app.appType = TessavineApp::AppType::standard;
        app.browserType = BrowserType::chrome;
        app.urls = {address};
        return app;
    }

    // Searches the tracker the other way round, from bundle path to appID, by comparing the stored
    // path strings exactly. Empty when no entry has that path, so callers assert on the id before
    // using it.
    QString registeredID(const QString& path) const
    {
        const QVariantMap registry = VKAppTracker::getTracker();
        for (auto it = registry.cbegin(); it != registry.cend(); ++it)
            if (it.value().toMap().value(u"appPath"_s).toString() == path)
                return it.key();
        return QString();
    }

    /// Creates the app through a wizard of its own with the settings step's defaults; its appID,
    /// empty when it was not made.
    QString createdThroughWizard(const QString& address, const QString& name)
    {
        auto wizard = shownWizard();
        fillBasics(*wizard, address, name);
        walkToReview(*wizard);
        click(primaryButton(*wizard));
        // Both conditions matter: the first says the creation came to an end, the second that it
        // ended with an app. The wizard is local, so its window is gone before the caller opens an
        // editor.
        if (!finishCreation(wizard->store()) || !wizard->store().showingSuccess())
            return QString();
        return registeredID(bundle(name));
    }

    // The configuration is a property list named after the appID, not after the app, so the same
    // id still finds it after a rename.
    QVariantMap config(const QString& id) const
    {
        return Plist::readDictionary(AppCreationWizardStore::trackerDirectory() + QLatin1Char('/') + id +
                                     u".config"_s);
    }

    // The review step if it is the current one, otherwise null. A face change that is still
    // animating is moved to its end first, so that faceView() can be cast to the face the test
    // expects. Call it again after each click that changes the face.
    ReviewStepView* reviewStep(const AppCreationWizardView& view) const
    {
        auto* step = qobject_cast<ReviewStepView*>(view.stepArea()->currentStepView());
        if (step && step->faceTransition()->state() == QAbstractAnimation::Running)
            step->faceTransition()->setCurrentTime(step->faceTransition()->duration());
        return step;
    }

    /// Runs the store's progress ticks until the progress reaches the value.
    void advanceProgressTo(const AppCreationWizardStore& store, double progress)
    {
        // The isCreatingApp() check ends the loop if the creation finishes or fails before the
        // value is reached. A value already reached, such as 0.0, advances nothing.
        while (store.isCreatingApp() && store.creationProgress() < progress)
            m_clock.advance(AppCreationWizardStore::CreationProgressInterval);
    }

    // Time moves only when a test advances it, so the creation animation can be stopped at a
    // chosen tick.
    ManualTimers m_clock;
    AnalyticsRecorder m_analytics;
    // Collects the alerts a test raises. Answers for a question are queued with answerWith before
    // the click that leads to it.
    AlertRecorder m_alerts;
    QObject m_observer;
    // Notification names in the order they were posted. Tests clear it just before the action they
    // want to judge.
    QStringList m_posted;
};

TEST_F(WizardRoadTest, AnAppIsCreatedFromTheWizardWindowAndEditedInPlace)
{
    AppCreationWizardHostingController::showWizard();
    AppCreationWizardView* wizard = nullptr;
    // The window is found by its object name among the top-level widgets, as a user's click on the
    // home screen would leave it: open, with no pointer handed to the test.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == u"AppCreationWizardWindow"_s)
            wizard = window->findChild<AppCreationWizardView*>();
    ASSERT_NE(wizard, nullptr);

    fillBasics(*wizard, u"https://mail.example.com/inbox"_s, u"Mail Box"_s);
    walkToReview(*wizard);
    ASSERT_EQ(primaryButton(*wizard)->title(), u"Create App"_s);
    click(primaryButton(*wizard));
    EXPECT_TRUE(wizard->store().isCreatingApp());
    EXPECT_FALSE(primaryButton(*wizard)->isEnabled());
    // No way back to the entries while they are being made into the app.
    EXPECT_FALSE(wizard->footerBar()->backButton()->isEnabled());
    for (WizardStep step : allWizardSteps())
        EXPECT_FALSE(wizard->headerBar()->indicatorRow()->indicator(step)->isEnabled()) << int(step);
    // The disabled buttons are one guard and the store is the other. The click tries the first,
    // then the two direct calls go round the widgets, and the step must still be review after all
    // three.
    click(wizard->footerBar()->backButton());
    wizard->store().goToStep(WizardStep::basics);
    wizard->store().previousStep();
    EXPECT_EQ(wizard->store().currentStep(), WizardStep::review);
    ASSERT_TRUE(finishCreation(wizard->store()));

    EXPECT_TRUE(m_alerts.alerts().isEmpty());
    ASSERT_TRUE(wizard->store().showingSuccess());
    EXPECT_EQ(primaryButton(*wizard)->title(), u"Done");
    EXPECT_FALSE(wizard->footerBar()->backButton()->isVisible());
    EXPECT_EQ(wizard->store().createdAppPath(), bundle(u"Mail Box"_s));

    // Read back from disk: the bundle, its launcher and its configuration.
    const QVariantMap info = Plist::readDictionary(bundle(u"Mail Box"_s) + u"/Contents/Info.plist"_s);
    EXPECT_EQ(info.value(u"CFBundleName"_s), u"Mail Box"_s);
    EXPECT_EQ(info.value(u"CFBundleExecutable"_s), u"Mail Box"_s);
    EXPECT_TRUE(QFileInfo(bundle(u"Mail Box"_s) + u"/Contents/MacOS/Mail Box"_s).isExecutable());
    const QByteArray script =
        TestEnvironment::readFile(bundle(u"Mail Box"_s) + u"/Contents/Resources/script"_s);
    EXPECT_TRUE(script.contains("https://mail.example.com/inbox"));
    // Looked up by path while the bundle still has its first name. The edit below reuses this id,
    // and the later checks with it show that a rename keeps the app's identity.
    const QString id = registeredID(bundle(u"Mail Box"_s));
    ASSERT_FALSE(id.isEmpty());
    const QVariantMap created = config(id);
    EXPECT_EQ(created.value(u"appName"_s), u"Mail Box"_s);
    EXPECT_EQ(created.value(u"appURL"_s), u"https://mail.example.com/inbox"_s);
    // A missing key fails here too, because an invalid QVariant does not equal false.
    EXPECT_EQ(created.value(u"needTab"_s), false) << "the settings step's defaults";

    // Cleared so that the list holds only what the click on "Done" posts.
    m_posted.clear();
    click(primaryButton(*wizard));
    EXPECT_EQ(m_posted, QStringList{u"CloseAppWizard"_s});
    EXPECT_TRUE(wizard->window()->isVisible()) << "the wizard's own window closes by its close box";

    // The same app edited in place, as the home screen hands it over: renamed.
    const TessavineApp app = createdApp(id, u"Mail Box"_s, u"https://mail.example.com/inbox"_s);
    int dismissed = 0;
    // The callback counts dismissals. The count stays at 0 to the end, because "Done" after an
    // edit speaks through notifications instead.
    auto editor = shownWizard(app, [&] { ++dismissed; });
    ASSERT_NE(basicsStep(*editor), nullptr);
    EXPECT_EQ(basicsStep(*editor)->nameField()->text(), u"Mail Box"_s);
    replaceText(basicsStep(*editor)->nameField(), u"Post Box"_s);
    walkToReview(*editor);
    ASSERT_EQ(primaryButton(*editor)->title(), u"Update App"_s);
    // Cleared before the update rather than before "Done", so the comparison at the end covers
    // both clicks: exactly two notifications, completion first and closing second.
    m_posted.clear();
    click(primaryButton(*editor));
    ASSERT_TRUE(finishCreation(editor->store()));

    EXPECT_TRUE(m_alerts.alerts().isEmpty());
    ASSERT_TRUE(editor->store().showingSuccess());
    EXPECT_EQ(editor->store().createdAppPath(), bundle(u"Post Box"_s));
    // The bundle was moved, not copied: the old path must be gone as well as the new one present.
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Mail Box"_s)));
    // Only the executable's name follows a rename; the bundle's name keys keep theirs.
    const QVariantMap renamed = Plist::readDictionary(bundle(u"Post Box"_s) + u"/Contents/Info.plist"_s);
    EXPECT_EQ(renamed.value(u"CFBundleExecutable"_s), u"Post Box"_s);
    EXPECT_EQ(renamed.value(u"CFBundleName"_s), u"Mail Box"_s);
    EXPECT_TRUE(QFileInfo(bundle(u"Post Box"_s) + u"/Contents/MacOS/Post Box"_s).isFile());
    EXPECT_EQ(config(id).value(u"appName"_s), u"Post Box"_s);
    EXPECT_TRUE(TestEnvironment::readFile(bundle(u"Post Box"_s) + u"/Contents/Resources/script"_s)
                    .contains("https://mail.example.com/inbox"));
    // The tracker entry under the old id now points to the new path. Without this the renamed app
    // could no longer be found by its path.
    EXPECT_EQ(VKAppTracker::getTracker().value(id).toMap().value(u"appPath"_s).toString(),
              bundle(u"Post Box"_s));

    click(primaryButton(*editor));
    EXPECT_EQ(m_posted, (QStringList{u"AppCreationCompleted"_s, u"CloseAppEdit"_s}));
    EXPECT_EQ(dismissed, 0);
}

// The disk fills up while the engine writes: the creation never looked complete, and the user
// meets one alert, the wizard's, that says what went wrong; the wizard is back at its start.
TEST_F(WizardRoadTest, ACreationThatFailsOnAFullDiskNeverLooksCompleteAndIsToldOnce)
{
    auto view = shownWizard();
    fillBasics(*view, u"https://news.example.com/today"_s, u"Daily News"_s);
    walkToReview(*view);
    click(primaryButton(*view));
    auto* creating = qobject_cast<CreatingFace*>(reviewStep(*view)->faceView());
    ASSERT_NE(creating, nullptr);
    // Stops just short of the end, while nothing has been written yet. The two assertions after it
    // prove that the creation is still running and below 1.0, so the next tick is the one that
    // finishes the animation.
    advanceProgressTo(view->store(), 0.97);
    ASSERT_TRUE(view->store().isCreatingApp());
    ASSERT_LT(view->store().creationProgress(), 1.0) << "one tick of the animation left";
    {
        // The tick that ends the animation hands the request to the engine, which writes then.
        const FileSizeLimit full{rlim_t(4096)};
        m_clock.advance(AppCreationWizardStore::CreationProgressInterval);
    }
    EXPECT_GE(view->store().creationProgress(), 1.0);
    EXPECT_EQ(creating->stageLabel()->text(), u"Finalizing app bundle..."_s);
    // Progress has reached 1.0 but the label holds at 99%, so the user is not shown a finished app
    // before the engine has reported one.
    EXPECT_EQ(creating->percentLabel()->text(), u"99% complete"_s);
    EXPECT_TRUE(m_alerts.alerts().isEmpty()) << "the engine shows no alert of its own";

    // The failure reaches the wizard through the event loop, not inside the tick, which is why the
    // list was still empty above.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !m_alerts.alerts().isEmpty(); }));
    // One more round of events gives a second alert the chance to appear, so that the count of one
    // means something.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts().first().messageText, u"App Creation Failed"_s);
    const QString told = m_alerts.alerts().first().informativeText;
    EXPECT_TRUE(told.startsWith(u"The app's launcher files could not be copied: "_s)) << told.toStdString();
    // The reason is EFBIG, the error for passing a file size limit, and not the ENOSPC of a disk
    // that is really full. It changes with the way the failure is brought about.
    EXPECT_TRUE(told.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << "the system's reason";
    EXPECT_EQ(view->store().currentStep(), WizardStep::basics);
    EXPECT_FALSE(view->store().showingSuccess());
    // The failed attempt leaves no half-made bundle behind under the app's name.
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Daily News"_s)));
}

TEST_F(WizardRoadTest, FourStepsByClicksCreateTheAppAndItsResultOpensIt)
{
    auto view = shownWizard();
    fillBasics(*view, u"https://news.example.com/today"_s, u"Daily News"_s);
    click(primaryButton(*view));
    // A step change slides, so each click on the primary button is followed by finishSlide before
    // the next step's view is looked up.
    finishSlide(*view);

    auto* browsers = qobject_cast<BrowserStepView*>(view->stepArea()->currentStepView());
    ASSERT_NE(browsers, nullptr);
    EXPECT_EQ(browsers->installedBrowsers().size(), 6) << "every browser presented";
    // The filter must leave a single card, otherwise cards().first() below could be another
    // browser.
    typeInto(browsers->searchField(), u"bra"_s);
    ASSERT_EQ(browsers->cards().size(), 1);
    click(browsers->cards().first());
    EXPECT_EQ(view->store().selectedBrowser(), BrowserType::brave);
    click(primaryButton(*view));
    finishSlide(*view);
    ASSERT_EQ(view->store().currentStep(), WizardStep::settings);
    click(primaryButton(*view));
    finishSlide(*view);

    ReviewStepView* review = reviewStep(*view);
    ASSERT_NE(review, nullptr);
    ASSERT_NE(qobject_cast<ReviewFace*>(review->faceView()), nullptr);
    // The first summary row is the browser. Its value shows that the choice made two steps earlier
    // was carried to the review.
    EXPECT_EQ(qobject_cast<ReviewFace*>(review->faceView())->rows().first()->value(), u"Brave Browser"_s);

    click(primaryButton(*view));
    auto* creating = qobject_cast<CreatingFace*>(reviewStep(*view)->faceView());
    ASSERT_NE(creating, nullptr);
    EXPECT_EQ(creating->titleLabel()->text(), u"Creating Daily News..."_s);
    // The values must rise, since progress only moves forward here. At 0.0 no tick runs and the
    // first stage is read as the face opens; 0.3 and 0.9 are reached by ticking.
    for (const auto& [progress, stage] :
         {std::pair{0.0, u"Preparing app structure..."_s}, std::pair{0.3, u"Configuring browser engine..."_s},
          std::pair{0.9, u"Finalizing app bundle..."_s}}) {
        advanceProgressTo(view->store(), progress);
        ASSERT_TRUE(view->store().isCreatingApp());
        EXPECT_EQ(creating->stageLabel()->text(), stage) << progress;
        // The expected number comes from percentComplete itself, so this checks that the label
        // follows the store's progress, not how the percentage is rounded.
        EXPECT_EQ(creating->percentLabel()->text(),
                  u"%1% complete"_s.arg(ReviewStepView::percentComplete(view->store().creationProgress())));
    }
    ASSERT_TRUE(finishCreation(view->store()));
    EXPECT_TRUE(m_alerts.alerts().isEmpty());

    auto* success = qobject_cast<SuccessFace*>(reviewStep(*view)->faceView());
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->titleLabel()->text(), u"App Created!"_s);
    const QString made = bundle(u"Daily News"_s);
    EXPECT_EQ(view->store().createdAppPath(), made);
    const QString id = registeredID(made);
    ASSERT_FALSE(id.isEmpty());
    const QVariantMap stored = config(id);
    EXPECT_EQ(stored.value(u"appName"_s), u"Daily News"_s);
    EXPECT_EQ(stored.value(u"appURL"_s), u"https://news.example.com/today"_s);
    // The configuration stores the browser as its ordinal, so reordering the browser types would
    // change what saved files mean.
    EXPECT_EQ(stored.value(u"applicationType"_s).toInt(), BrowserType(BrowserType::brave).ordinal());
    EXPECT_EQ(Plist::readDictionary(made + u"/Contents/Info.plist"_s).value(u"CFBundleName"_s),
              u"Daily News"_s);

    // The recorder and the log capture must exist before the two clicks. Both tools are given a
    // successful result, so the launch and the reveal run on without depending on the desktop.
    ToolRecorder tools;
    tools.fake(Workspace::busTool(), ToolResult{true, 0, {}, {}});
    tools.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    LogCapture log;
    ASSERT_NE(success->launchButton(), nullptr);
    click(success->launchButton());
    click(success->revealButton());
    EXPECT_TRUE(log.printLines().contains(u"🚀 Attempting to launch app at: "_s + made));
    EXPECT_TRUE(log.printLines().contains(u"✅ App exists at: "_s + made));
    bool launched = false;
    // Matched by the start of the path, so the check holds for whichever executable inside the
    // bundle's MacOS folder is started.
    for (const ToolRunner::Call& call : tools.calls())
        launched = launched || call.program.startsWith(made + u"/Contents/MacOS/"_s);
    EXPECT_TRUE(launched) << "the bundle's executable was started";
    const QStringList shown = fileManagerCalls(tools);
    ASSERT_EQ(shown.size(), 1);
    // The reveal is recognised by the link to the applications folder, the one that holds the new
    // bundle.
    EXPECT_TRUE(shown.first().contains(fileLink(m_applications))) << shown.first().toStdString();
}

// Edits through the window that change the address, typed as a person types it, and the tabs
// switch: the app opens what the window shows. A single-site app switched to tabs opens the
// new address in its one tab (the tab seeded with the old address when the edit loaded follows
// it); a tabbed app with two tabs switched off opens the new address as a single site.
TEST_F(WizardRoadTest, AnEditWithANewAddressAndTheTabsSwitchOpensWhatTheWindowShows)
{
    // One app serves both cases. The name is not edited, so the launcher path below stays valid
    // throughout.
    const QString id = createdThroughWizard(u"https://old.example.com"_s, u"Reader"_s);
    ASSERT_FALSE(id.isEmpty());
    const QString launcherPath = bundle(u"Reader"_s) + u"/Contents/Resources/script"_s;

    struct Case
    {
        const char* name;
        TessavineApp::AppType type;
        QStringList urls; // the app's addresses as the home screen hands them over
        QString newAddress;
        bool tabbedAfter; // the switch is clicked once
    };
    const Case cases[] = {
        {"single site switched to tabs",
         TessavineApp::AppType::standard,
         {u"https://old.example.com"_s},
         u"https://new.example.com/feed"_s,
         true},
        {"two tabs switched to a single site",
         TessavineApp::AppType::tabbed,
         {u"https://new.example.com/feed"_s, u"https://second.example.com"_s},
         u"https://other.example.com"_s,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // createdApp describes a single-site app, so the type and the addresses are replaced
        // before the editor sees it.
        TessavineApp app = createdApp(id, u"Reader"_s, c.urls.first());
        app.appType = c.type;
        app.urls = c.urls;
        auto editor = shownWizard(app);
        QLineEdit* address = basicsStep(*editor)->urlField();
        ASSERT_NE(address, nullptr);
        // With everything selected, the first typed character replaces the old address and the
        // rest follow one by one, so the form passes through each partial address on the way.
        address->setFocus();
        address->selectAll();
        PersonTyping::typeText(address, c.newAddress);
        ASSERT_EQ(editor->store().appURL(), c.newAddress);

        while (editor->store().currentStep() != WizardStep::settings) {
            click(primaryButton(*editor));
            finishSlide(*editor);
        }
        auto* settings = qobject_cast<SettingsStepView*>(editor->stepArea()->currentStepView());
        ASSERT_NE(settings, nullptr);
        // One click flips whatever the app came with: the standard app turns tabbed and the tabbed
        // app turns single. The assertion after it confirms the direction before anything is
        // written.
        click(settings->multiTabRow()->toggle());
        ASSERT_EQ(editor->store().isTabbedApp(), c.tabbedAfter);
        walkToReview(*editor);

        auto* review = qobject_cast<ReviewFace*>(reviewStep(*editor)->faceView());
        ASSERT_NE(review, nullptr);
        QStringList titles;
        for (const SummaryRow* row : review->rows())
            titles << row->title();
        EXPECT_EQ(titles.contains(u"Tabs"_s), c.tabbedAfter) << titles.join(u", "_s).toStdString();

        click(primaryButton(*editor));
        ASSERT_TRUE(finishCreation(editor->store()));
        ASSERT_TRUE(editor->store().showingSuccess());
        // Switching tabs off does not empty the list. In the second case the form still holds two
        // tabs, although the launcher below gets one address.
        EXPECT_EQ(tabURLs(editor->store()).size(), c.urls.size()) << "the tabs stay in the form";
        const QString launcher = QString::fromUtf8(TestEnvironment::readFile(launcherPath));
        EXPECT_EQ(LauncherReader::markerLineValue(launcher, u"NEEDTAB="_s), c.tabbedAfter ? u"1"_s : u"0"_s);
        // The same value is expected in both cases: the quoted new address alone. NEEDTAB tells
        // the two kinds of app apart, and so does the --app argument, which is written for a
        // single site and left out for tabs.
        EXPECT_EQ(LauncherReader::markerLineValue(launcher, u"TABS="_s),
                  QString(u"\""_s + c.newAddress + u"\""_s));
        EXPECT_EQ(launcher.contains(u"launchArray[4]=\"--app=%1\""_s.arg(c.newAddress)), !c.tabbedAfter);
        // Covers the second tab of the second case too, which must not survive in the script. The
        // check relies on no old address being part of the new one, so keep that in mind when
        // adding cases.
        for (const QString& old : c.urls)
            EXPECT_FALSE(launcher.contains(old)) << old.toStdString() << "\n" << launcher.toStdString();
        const QVariantMap stored = config(id);
        EXPECT_EQ(stored.value(u"needTab"_s), c.tabbedAfter);
        // A single site stores an empty tab list even though its launcher has a TABS value; its
        // address is kept in appURL.
        const QStringList storedTabs = c.tabbedAfter ? QStringList{c.newAddress} : QStringList();
        EXPECT_EQ(stored.value(u"tabList"_s).toStringList(), storedTabs);
        EXPECT_EQ(stored.value(u"appURL"_s), c.newAddress);
    }
}

TEST_F(WizardRoadTest, AnEditShowsUpdateWordingAndARefusedCreationStaysOnTheReview)
{
    const QString id = createdThroughWizard(u"https://tools.example.com"_s, u"Tools"_s);
    ASSERT_FALSE(id.isEmpty());

    auto editor = shownWizard(createdApp(id, u"Tools"_s, u"https://tools.example.com"_s));
    replaceText(basicsStep(*editor)->nameField(), u"Tool Shed"_s);
    walkToReview(*editor);
    ASSERT_EQ(primaryButton(*editor)->title(), u"Update App"_s);
    click(primaryButton(*editor));
    ASSERT_TRUE(finishCreation(editor->store()));
    auto* updated = qobject_cast<SuccessFace*>(reviewStep(*editor)->faceView());
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->titleLabel()->text(), u"App Updated!"_s);
    // The message uses the name just typed, not the one the app had when the edit opened.
    EXPECT_EQ(updated->messageLabel()->text(), u"Tool Shed has been successfully updated."_s);
    EXPECT_EQ(config(id).value(u"appName"_s), u"Tool Shed"_s);
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Tool Shed"_s)));
    // Closes the editor before a second wizard is opened on the same bundle.
    editor.reset();

    // A new app over the existing bundle, refused at the question.
    m_alerts.answerWith({u"Cancel"_s});
    // A wizard without an app creates rather than edits, so taking the name "Tool Shed" collides
    // with the bundle renamed above and raises the question.
    auto again = shownWizard();
    fillBasics(*again, u"https://tools.example.com"_s, u"Tool Shed"_s);
    walkToReview(*again);
    click(primaryButton(*again));
    // True although nothing was made: the request ended with the cancel. The checks on the store
    // below tell this apart from a success or an error.
    ASSERT_TRUE(finishCreation(again->store()));
    // If the wizard had begun to move to another step, the slide would be completed here, before
    // the current step is judged.
    finishSlide(*again);
    EXPECT_FALSE(m_alerts.alerts().isEmpty());
    // A cancel is the user's choice, not a failure: the wizard stays where it was, unchanged.
    EXPECT_EQ(again->store().currentStep(), WizardStep::review);
    EXPECT_FALSE(again->store().showingSuccess());
    EXPECT_FALSE(again->store().showingError());
}

// A running app keeps its old place until it quits: typing a new name for it, the user is told
// at the name step, in the words the update would refuse it with, and cannot go on to "Update
// App". Once the app has quit and the user is back in the wizard, the same name goes through
// and the app is renamed.
TEST_F(WizardRoadTest, RenamingARunningAppIsRefusedAtTheNameStep)
{
    const QString id = createdThroughWizard(u"https://tools.example.com"_s, u"Tools"_s);
    ASSERT_FALSE(id.isEmpty());
    // The helper inside the bundle is swapped for a small test program and started from that path,
    // so a real process is running out of the app's own bundle.
    const QString helper = bundle(u"Tools"_s) + u"/Contents/Resources/"_s + AppResourceNames::Helper +
                           u"/Contents/MacOS/TessavineHelper"_s;
    // The original has to go first, because QFile::copy does not overwrite an existing file.
    ASSERT_TRUE(QFile::remove(helper));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSAVINE_FAKE_PROCESS), helper));
    ScopedProcess running(helper);
    ASSERT_TRUE(running.started());

    auto editor = shownWizard(createdApp(id, u"Tools"_s, u"https://tools.example.com"_s));
    BasicsStepView* basics = basicsStep(*editor);
    ASSERT_NE(basics, nullptr);
    basics->nameField()->setFocus();
    basics->nameField()->selectAll();
    PersonTyping::typeText(basics->nameField(), u"Shed"_s);
    EXPECT_TRUE(basics->nameErrorLabel()->isVisible());
    EXPECT_EQ(basics->nameErrorLabel()->text(), u"\"Tools\" is open. Quit it, then rename it."_s);
    EXPECT_FALSE(primaryButton(*editor)->isEnabled());
    // The button is disabled, and the click proves that the wizard really stays on the name step.
    click(primaryButton(*editor));
    EXPECT_EQ(editor->store().currentStep(), WizardStep::basics);

    // The user quits the app in its own window and comes back to the wizard's.
    running.closeInput();
    // Closing its input lets the process end by itself. The wait matters, since the name is
    // checked again below and must find the app gone.
    ASSERT_TRUE(running.waitForFinished());
    // Another window takes the activation so that coming back to the wizard is a real change.
    // Nothing is retyped in between, so the message can only disappear because the return to the
    // window checks the name again.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QApplication::setActiveWindow(&elsewhere);
    QCoreApplication::processEvents();
    // Without this the test could pass over a window that had never lost its activation.
    ASSERT_FALSE(basics->isActiveWindow());
    editor->activateWindow();
    QApplication::setActiveWindow(editor->window());
    QCoreApplication::processEvents();
    ASSERT_TRUE(basics->isActiveWindow());
    EXPECT_FALSE(basics->nameErrorLabel()->isVisible());
    EXPECT_TRUE(primaryButton(*editor)->isEnabled());
    walkToReview(*editor);
    ASSERT_EQ(primaryButton(*editor)->title(), u"Update App"_s);
    click(primaryButton(*editor));
    ASSERT_TRUE(finishCreation(editor->store()));
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Shed"_s)));
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Tools"_s)));
}

} // namespace
