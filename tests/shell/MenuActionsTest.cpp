// The menu's commands that open windows elsewhere, import, send feedback or reset settings,
// and the bridges to the settings window and the one-page form.

#include "ShellTestSupport.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "shell/MainMenu.h"
#include "shell/SwiftUITestIntegration.h"
#include "shell/TessavineSettingsIntegration.h"

#include "engine/VKAppTracker.h"
#include "engine/VKExporter.h"
#include "engine/VKRecentAppsManager.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/SavePanel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Triggers menu items by name on a VKAppDelegate and checks what they lead to: an entry point
// called, apps imported, a tool run, a setting changed or a window shown. Whatever would leave the
// process or wait for a user is replaced beforehand by recorders, panel responders or functions
// put into the shared ShellEntryPoints, so the replacements have to be in place before trigger().
// Entry points and responders are shared state that outlives a test, which is why they are put
// back. Two tests call the integration bridges directly, without a menu.
class MenuActionsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        // The responders capture locals of a test by reference, so they must not stay installed
        // after it has returned.
        OpenPanel::setResponder({});
        SavePanel::setResponder({});
    }

    UserDefaults& defaults() { return UserDefaults::standard(); }

    void trigger(VKAppDelegate& delegate, const QString& item)
    {
        // The result of action() is used unchecked, so the name has to be that of an existing
        // item. Handlers run inside this call; only work they postpone is still open when it
        // returns.
        delegate.mainMenu().action(item)->trigger();
    }
};

TEST_F(MenuActionsTest, ItemsReachTheirWindowsThroughTheEntryPoints)
{
    QStringList steps;
    EntryPointRecorder entryPoints(steps);
    QStringList classic;
    // Set after the recorder was made, so that this function is the one in place. It writes to a
    // list of its own and therefore does not appear in steps.
    ShellEntryPoints::shared().showClassicAboutWindow = [&classic] {
        classic << u"classic about"_s;
    };
    VKAppDelegate delegate;

    trigger(delegate, u"preferences"_s);
    EXPECT_TRUE(steps.isEmpty()) << "the settings window opens on a later turn";
    // Waiting here fixes the order: "settings" is recorded before the next items are triggered.
    // Those run at once and need no wait.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !steps.isEmpty(); }));
    trigger(delegate, u"exportAction"_s);
    trigger(delegate, u"testSwiftUIAppCreation"_s);
    trigger(delegate, u"showOnePageForm"_s);
    trigger(delegate, u"showClassicAboutWindow"_s);
    // Two different menu items lead to the same form, hence the entry that appears twice.
    EXPECT_EQ(steps, (QStringList{u"settings"_s, u"export"_s, u"one-page form"_s, u"one-page form"_s}));
    EXPECT_EQ(classic, QStringList{u"classic about"_s});
}

TEST_F(MenuActionsTest, SettingsAskedForFromAWorkerReachTheWindowOnTheMainThreadAfterReturning)
{
    // The worker never touches this list; it is filled by the entry point, which is expected to
    // run on the main thread. That is why it needs no lock.
    QList<bool> onMainThread;
    ShellEntryPoints previous = ShellEntryPoints::shared();
    ShellEntryPoints::shared().showSettings = [&onMainThread] {
        onMainThread << Dispatch::isMainThread();
    };

    std::thread worker([] {
        TessavineSettingsIntegration::showSettings();
        // Asked for twice, to show that requests are neither merged nor dropped.
        TessavineSettingsIntegration::showSettings();
    });
    // No events are processed before the join. If showSettings() waited for the main thread, both
    // threads would wait for each other and the test would hang.
    worker.join();
    EXPECT_TRUE(onMainThread.isEmpty()) << "nothing ran on the worker";
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return onMainThread.size() == 2; }));
    EXPECT_EQ(onMainThread, (QList<bool>{true, true}));
    ShellEntryPoints::shared() = previous;
}

TEST_F(MenuActionsTest, OnePageFormOperationsForwardToTheirEntryPointsOrSaySoWithoutThem)
{
    QWidget window;
    {
        QStringList steps;
        EntryPointRecorder entryPoints(steps);
        SwiftUITestIntegration::testSwiftUIAppCreation();
        SwiftUITestIntegration::showSwiftUIAppCreationWindow();
        SwiftUITestIntegration::showSwiftUIAppCreationWindow();
        SwiftUITestIntegration::showSwiftUIAppCreationSheetInWindow(&window);
        // A null result does not mean that nothing was called: the controller step is in the list
        // below.
        EXPECT_EQ(SwiftUITestIntegration::createAppCreationController(), nullptr);
        EXPECT_EQ(steps, (QStringList{u"one-page form"_s, u"one-page window"_s, u"one-page window"_s,
                                      u"one-page sheet"_s, u"one-page controller"_s}));
    }
    ShellEntryPoints previous = ShellEntryPoints::shared();
    // A default-made set has no functions in it, so each bridge has to notice the gap and log it
    // instead of calling.
    ShellEntryPoints::shared() = ShellEntryPoints();
    LogCapture log;
    SwiftUITestIntegration::showSwiftUIAppCreationSheetInWindow(&window);
    EXPECT_EQ(SwiftUITestIntegration::createAppCreationController(), nullptr);
    // One line for each of the two calls.
    EXPECT_EQ(log.systemLines().filter(u"one-page creation form is not available"_s).size(), 2);
    ShellEntryPoints::shared() = previous;
}

TEST_F(MenuActionsTest, ImportingAnExportedFileRecreatesTheApps)
{
    TestMainBundle::install();
    TestMainBundle::installBrowsers();
    const QString applications = Paths::defaultApplicationsFolder();
    const QString bundle = createApp(applications, u"Mail Box"_s);
    ASSERT_EQ(VKAppTracker::getTracker().size(), 1);

    const QString exported = TestEnvironment::home() + u"/apps_config.tessavine"_s;
    // Answers the save panel in the user's place, so the export writes to a known file without
    // waiting.
    SavePanel::setResponder([&exported](const SavePanel&) { return std::optional<QString>(exported); });
    ASSERT_EQ(VKExporter::exportConfig(), VKExporter::Outcome::Written);
    // The app goes, with its record; the import brings it back.
    const QString oldID = VKAppTracker::getTracker().firstKey();
    // Both the record and the bundle are removed, so whatever is found after the import can come
    // only from the exported file. The ID is read first because it is gone afterwards.
    VKAppTracker::deleteAppFromTracker(oldID);
    ASSERT_TRUE(FileUtils::removeItem(bundle));

    OpenPanel::setResponder([&exported](const OpenPanel&) { return std::optional<QString>(exported); });
    AlertRecorder alerts;
    VKAppDelegate delegate;
    trigger(delegate, u"importAction"_s);

    const QVariantMap registry = VKAppTracker::getTracker();
    ASSERT_EQ(registry.size(), 1);
    EXPECT_NE(registry.firstKey(), oldID) << "a new appID";
    // The app returns to the same path, as its old bundle no longer takes up the name.
    EXPECT_EQ(registry.first().toMap().value(u"appPath"_s).toString(), bundle);
    EXPECT_EQ(VKRecentAppsManager::getAppData(bundle).value(u"appName"_s).toString(), u"Mail Box"_s);
}

TEST_F(MenuActionsTest, FeedbackOpensAMailToTheBuildsAddressAndNothingWithoutOne)
{
    struct Case
    {
        const char* name;
        QString address;
        QStringList opened;
    };
    // The space in the subject has to arrive as %20, since the whole address is a single argument
    // to the tool.
    const Case cases[] = {
        {"an address",
         u"feedback@example.com"_s,
         {u"mailto:feedback@example.com?subject=Tessavine%20Feedback"_s}},
        {"no address", QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VKAppDelegate delegate;
        delegate.setFeedbackAddress(c.address);
        // Made anew for each row, so calls from the row before are not counted. The faked tool
        // reports success and no mail program starts.
        ToolRecorder tools;
        tools.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
        trigger(delegate, u"itemFeedback"_s);
        QStringList opened;
        for (const ToolRunner::Call& call : tools.calls()) {
            // Other tools may be recorded too; only calls of the opening tool count. Without an
            // address the list stays empty, so the tool was not even started.
            if (call.program == Workspace::openTool())
                opened << call.arguments;
        }
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(MenuActionsTest, ResetItemsChangeOnlyTheirSetting)
{
    struct Case
    {
        const char* item;
        QString key;
        QVariant after; // invalid: removed
    };
    // The two items differ in effect: the first stores false, the second removes its key. Both
    // keys start as true, so doing nothing would fail either row.
    const Case cases[] = {
        {"cleanItem", u"HAS_ASKED_EMAIL"_s, false},
        {"cleanSetup", u"setupComplete"_s, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        TestEnvironment::resetHome();
        defaults().setBool(c.key, true);
        defaults().setBool(u"unrelated"_s, true);
        VKAppDelegate delegate;
        trigger(delegate, QString::fromLatin1(c.item));
        defaults().reload();
        // The stored values are compared directly, because boolForKey() could not tell a removed
        // key from one stored as false.
        EXPECT_EQ(defaults().persistentDomain().value(c.key), c.after);
        EXPECT_TRUE(defaults().boolForKey(u"unrelated"_s));
    }
}

TEST_F(MenuActionsTest, DockPinningDebugShowsTheFlagAndItsButtonsChangeIt)
{
    struct Case
    {
        const char* name;
        QVariant before; // invalid: absent
        QString answer;
        QString shownHidden;
        QVariant after;
        QString logLine;
    };
    const Case cases[] = {
        {"absent, OK", QVariant(), u"OK"_s, u"NO"_s, QVariant(), QString()},
        {"hidden, reset", true, u"Reset (Show Again)"_s, u"YES"_s, QVariant(),
         u"Debug: Reset dock pinning help text - will show again"_s},
        {"shown, hide", false, u"Hide Permanently"_s, u"NO"_s, true,
         u"Debug: Hide dock pinning help text permanently"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::resetHome();
        // The first row needs the key to be absent, which is not the same as false, so nothing is
        // written for it.
        if (c.before.isValid())
            defaults().setObject(u"HideDockPinningHelp"_s, c.before);
        VKAppDelegate delegate;
        // The answer is given in advance because the alert is shown and answered inside trigger().
        AlertRecorder alerts({c.answer});
        LogCapture log;
        trigger(delegate, u"debugDockPinningHelpText"_s);

        ASSERT_EQ(alerts.alerts().size(), 1);
        const Alert alert = alerts.alerts().first();
        EXPECT_EQ(alert.messageText, u"Dock Pinning Help Text Debug"_s);
        // An absent flag is shown as NO, just like a stored false, so the first and last rows
        // expect the same text.
        EXPECT_EQ(alert.informativeText,
                  u"Help Text: ❓ How to pin your Tessavine apps to dock\nIs Hidden: "_s + c.shownHidden +
                      u"\nUserDefaults Key: HideDockPinningHelp"_s);
        EXPECT_EQ(alert.buttons, (QStringList{u"OK"_s, u"Reset (Show Again)"_s, u"Hide Permanently"_s}));
        defaults().reload();
        // "OK" leaves the key absent and "Reset" removes it, so both expect an invalid value;
        // "Hide Permanently" stores true.
        EXPECT_EQ(defaults().persistentDomain().value(u"HideDockPinningHelp"_s), c.after);
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logLine));
        }
    }
}

// A compatibility view whose button ends the modal loop as the real one does.
QWidget* closingView()
{
    auto* view = new QWidget;
    view->setWindowTitle(u"Compatibility"_s);
    auto* button = new QPushButton(u"Close"_s, view);
    button->setObjectName(u"close"_s);
    QObject::connect(button, &QPushButton::clicked, view, [view] {
        // The dialog is looked up at the click, not when the view is made, because the view is put
        // into its window only later. Outside a dialog the cast gives null and the click does
        // nothing.
        if (auto* dialog = qobject_cast<QDialog*>(view->window()))
            dialog->done(1);
    });
    return view;
}

TEST_F(MenuActionsTest, CompatibilityItemRunsItsWindowModallyAndLetsItGoOnTheNextTurn)
{
    ShellEntryPoints previous = ShellEntryPoints::shared();
    ShellEntryPoints::shared().createGoogleCompatibilityInfo = &closingView;
    VKAppDelegate delegate;

    // Becomes null by itself when the window is deleted, which is how the test notices the
    // deletion without touching a dead object.
    QPointer<QWidget> shownWindow;
    bool modal = false;
    // Queued before the trigger, because trigger() does not return while the modal loop runs. The
    // timer fires inside that loop, looks at the open window and keeps what it saw for the checks
    // afterwards.
    QTimer::singleShot(0, [&] {
        shownWindow = delegate.cw();
        modal = delegate.cw() && delegate.cw()->isVisible() &&
                delegate.cw()->windowModality() == Qt::ApplicationModal;
        // The click ends the modal loop; without it trigger() would not come back.
        if (auto* button = delegate.cw() ? delegate.cw()->findChild<QPushButton*>(u"close"_s) : nullptr)
            button->click();
    });
    trigger(delegate, u"showGoogleCompatibilityInfo"_s);

    ASSERT_FALSE(shownWindow.isNull()) << "the window was open while the loop ran";
    EXPECT_TRUE(modal);
    EXPECT_EQ(delegate.cw(), shownWindow.data()) << "kept until the next turn";
    // The deletion waits for the event loop, so events have to be processed before the pointer can
    // turn null.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return shownWindow.isNull(); }));
    EXPECT_EQ(delegate.cw(), nullptr);
    // A child widget is deleted with its parent, so the view must have been taken out of the
    // window before that went.
    ASSERT_NE(delegate.googleCompatibilityInfo(), nullptr) << "the last view is kept";
    EXPECT_FALSE(delegate.googleCompatibilityInfo()->isVisible());
    ShellEntryPoints::shared() = previous;
}

} // namespace
