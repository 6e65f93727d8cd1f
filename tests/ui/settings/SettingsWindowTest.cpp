// The settings window through its entry point: one window, its App Defaults tab driven by
// clicks and scripted panels, its Browsers tab over fake browsers, and the settings view
// as a sheet beside it.

#include "SettingsTestSupport.h"
#include "ShownTexts.h"
#include "TestEnvironment.h"
#include "tests/ui/settings/store/SettingsChangesTest.h"

#include "ui/kit/MiddleElidedLabel.h"
#include "ui/kit/SettingToggleRow.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/settings/AppDefaultsSettingsView.h"
#include "ui/settings/BrowserConfigRow.h"
#include "ui/settings/BrowserSettingsView.h"
#include "ui/settings/SettingsSheetContent.h"
#include "ui/settings/SettingsViewParts.h"
#include "ui/settings/TessavineSettingsHostingController.h"
#include "ui/settings/TessavineSettingsView.h"
#include "ui/settings/store/BrowserSelection.h"
#include "ui/settings/store/TessavineSettingsStore.h"

#include "ui/analytics/TessavineAnalytics.h"

#include "engine/BrowserKind.h"
#include "engine/VKAppScriptHelper.h"
#include "platform/core/BrowserBundles.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Paths.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"
#include "platform/widgets/SegmentedControl.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Sends a real mouse click to the middle of the segment, so the control's own hit testing decides
// which tab is chosen. Segments count from 0: App Defaults is 0, Browsers is 1.
void clickSegment(SegmentedControl* control, int segment)
{
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier,
                      control->segmentFrame(segment).center().toPoint());
}

// Answers open panels with the queued paths (nothing: cancelled) and keeps each panel.
class PanelScript final
{
public:
    // The responder keeps a pointer to this object, so the script has to stay where it is until
    // its destructor takes the responder away.
    PanelScript()
    {
        // The panel is recorded before an answer is looked for, so cancelled panels count too.
        // With one path queued, the first panel gets that path and the second is cancelled.
        OpenPanel::setResponder([this](const OpenPanel& panel) -> std::optional<QString> {
            panels << panel;
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        });
    }
    // Leaves no responder at all rather than putting back an earlier one. Two scripts must
    // therefore not overlap: the end of the inner one would leave the outer one without effect.
    ~PanelScript() { OpenPanel::setResponder({}); }

    // Taken from the front, one for each panel opened. A queued std::nullopt cancels just like an
    // empty list, but lets a later answer wait behind it.
    QList<std::optional<QString>> answers;
    QList<OpenPanel> panels;
};

// Reduces the recorded analytics events to setting names, so that a test can compare which
// settings were reported, in order, without their other values.
class SettingsWindowTest : public SettingsChangesTest
{
protected:
    /// The settings that "setting_changed" events named, in order.
    QStringList settingNames() const
    {
        QStringList names;
        for (const QStringList& event : settingEvents())
            names << event.first();
        return names;
    }
};

TEST_F(SettingsWindowTest, OneWindowIsShownAgainWithItsTabAndFreshValues)
{
    TessavineSettingsHostingController* controller = TessavineSettingsHostingController::shared();
    controller->showSettings();
    QWidget* window = controller->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Tessavine Settings"_s);
    EXPECT_EQ(window->size(), QSize(700, 450));
    EXPECT_EQ(window->minimumSize(), QSize(600, 400));
    TessavineSettingsView* view = controller->hostingController();
    EXPECT_EQ(view->selectedTab(), SettingsTab::appDefaults);

    // A second call while it is on screen leaves it where the user put it.
    window->move(window->pos() + QPoint(37, 23));
    // Read back instead of computed, so the check holds even if the platform puts the window
    // somewhere slightly different from where it was asked to go.
    const QPoint moved = window->pos();
    TessavineSettingsHostingController::showSharedSettings();
    EXPECT_EQ(TessavineSettingsHostingController::shared()->window(), window);
    EXPECT_EQ(window->pos(), moved);
    EXPECT_EQ(QApplication::topLevelWidgets().count(window), 1);

    // The tab and the page in the scroll area are checked without waiting: they change with the
    // click, while the animation has 300 ms to run.
    clickSegment(view->tabBar(), 1);
    EXPECT_EQ(view->selectedTab(), SettingsTab::browsers);
    EXPECT_EQ(view->scrollArea()->widget(), view->browsersView());
    EXPECT_EQ(view->tabAnimation()->duration(), 300);

    // Closing hides the window and saves, also without changes.
    m_announcements = 0;
    // The count was set to zero just before, so the single announcement belongs to this close,
    // although no setting was changed.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_announcements, 1);

    // Saved meanwhile by another view: shown again, the window reads it.
    defaults().setBool(u"automaticAppUpdates"_s, true);
    // Written straight to the defaults and not through the view's store, so the values expected
    // below can only have come from reading the defaults again.
    defaults().setString(u"operaPath"_s, u"/opt/Opera.app/Contents/MacOS/Opera"_s);
    controller->showSettings();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(controller->hostingController(), view);
    EXPECT_EQ(view->selectedTab(), SettingsTab::browsers);
    EXPECT_TRUE(view->appDefaultsView()->automaticUpdatesRow()->isOn());
    EXPECT_EQ(view->store().browserPath(BrowserType::opera), u"/opt/Opera.app/Contents/MacOS/Opera"_s);
    // Covers everything since the test began: neither switching tabs, closing without changes nor
    // taking over values stored elsewhere may be reported as a change by the user.
    EXPECT_TRUE(settingNames().isEmpty()) << "reading again saves nothing";
    window->close();
}

TEST_F(SettingsWindowTest, EverySwitchAndShapeIsSavedAsTheUserSetsIt)
{
    TessavineSettingsView view;
    view.show();
    AppDefaultsSettingsView* tab = view.appDefaultsView();
    struct Row
    {
        SettingToggleRow* row;
        QString key;
        QString setting;
    };
    // Incognito has to come last. Turning it on also turns multi-tab on and locks that row, so a
    // later click on multi-tab would do nothing. In this order multi-tab is already on, and the
    // incognito click reports only its own setting.
    const Row rows[] = {
        {tab->registerAsBrowserRow(), u"defaultRegisterAsBrowser"_s, u"default_register_as_browser"_s},
        {tab->automaticUpdatesRow(), u"automaticAppUpdates"_s, u"automatic_app_updates"_s},
        {tab->tabbedAppsRow(), u"defaultTabbedApps"_s, u"default_tabbed_apps"_s},
        {tab->incognitoRow(), u"defaultIncognitoMode"_s, u"default_incognito_mode"_s},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key.toStdString());
        m_announcements = 0;
        // The list of events grows over the loop, so the count before the click marks where this
        // row's events begin. For the second row it is 1, and mid(1) leaves just
        // "automatic_app_updates".
        const qsizetype before = settingNames().size();
        click(r.row->toggle());
        QCoreApplication::processEvents();
        EXPECT_TRUE(defaults().boolForKey(r.key));
        // The first check may be met by the value in memory. After reloading, the same answer
        // shows that the value was really stored.
        defaults().reload();
        EXPECT_TRUE(defaults().boolForKey(r.key));
        EXPECT_EQ(settingNames().mid(before), QStringList{r.setting});
        EXPECT_EQ(m_announcements, 1);
    }

    // The shape picker: the next shape by keyboard, stored 0.1 s later.
    QComboBox* shapes = tab->iconShapePicker();
    // Nothing is stored yet, so this is the default. It lies between Circle at 0 and Square Frame
    // at 2, which is why one press of the Down key below ends on the square.
    EXPECT_EQ(shapes->currentText(), u"Rounded (Modern)"_s);
    EXPECT_EQ(shapes->count(), 3);
    EXPECT_EQ(shapes->itemText(0), u"Circle (Classic)"_s);
    EXPECT_EQ(shapes->itemText(2), u"Square Frame"_s);
    EXPECT_EQ(ShownTexts::namingAnotherSystem(tab), QStringList()) << "texts say what is true here";
    shapes->setFocus();
    QTest::keyClick(shapes, Qt::Key_Down);
    QCoreApplication::processEvents();
    // The store takes the new shape at once, but the write to the defaults waits for a timer.
    // Until then the key does not exist at all, which the invalid object shows.
    EXPECT_EQ(view.store().defaultIconShape(), IconShape::square);
    EXPECT_FALSE(defaults().object(u"defaultIconShape"_s).isValid());
    // Moves the test's own clock, so the 0.1 s pass without real waiting and the delayed write
    // happens here.
    m_timers.advance(100ms);
    EXPECT_EQ(defaults().string(u"defaultIconShape"_s), u"square"_s);
    EXPECT_EQ(settingNames().last(), u"default_icon_shape"_s);
}

TEST_F(SettingsWindowTest, IncognitoTurnsMultiTabOnAndLocksItUntilTurnedOff)
{
    TessavineSettingsView view;
    view.show();
    AppDefaultsSettingsView* tab = view.appDefaultsView();
    SettingToggleRow* tabbed = tab->tabbedAppsRow();
    EXPECT_FALSE(tabbed->isDisabled());

    // A single click changes two settings: multi-tab follows incognito, and its forced value is
    // stored as well, not just shown. The row is locked together with its switch, and a hint label
    // appears.
    click(tab->incognitoRow()->toggle());
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabbed->isOn());
    EXPECT_TRUE(tabbed->isDisabled());
    EXPECT_FALSE(tabbed->toggle()->isEnabled());
    ASSERT_NE(tabbed->hintLabel(), nullptr);
    EXPECT_TRUE(defaults().boolForKey(u"defaultTabbedApps"_s));

    // Turning incognito off only lifts the lock. Multi-tab does not go back to the value it had
    // before; it stays on, in the row and in the defaults, until the user turns it off.
    click(tab->incognitoRow()->toggle());
    QCoreApplication::processEvents();
    EXPECT_FALSE(tabbed->isDisabled());
    EXPECT_TRUE(tabbed->isOn());
    EXPECT_FALSE(defaults().boolForKey(u"defaultIncognitoMode"_s));
    EXPECT_TRUE(defaults().boolForKey(u"defaultTabbedApps"_s));

    // Multi-tab alone can be turned off again.
    click(tabbed->toggle());
    QCoreApplication::processEvents();
    EXPECT_FALSE(defaults().boolForKey(u"defaultTabbedApps"_s));
}

TEST_F(SettingsWindowTest, BrowseStoresTheChosenFolderAndACancelChangesNothing)
{
    TessavineSettingsView view;
    view.resize(700, 450);
    view.show();
    AppDefaultsSettingsView* tab = view.appDefaultsView();
    // With no folder stored, the label shows what the default "/Applications" resolves to here,
    // not that text itself.
    EXPECT_EQ(tab->saveLocationLabel()->text(), Paths::resolveApplicationsFolder(u"/Applications"_s));

    PanelScript script;
    script.answers = {std::nullopt};
    m_announcements = 0;
    click(tab->browseButton());
    ASSERT_EQ(script.panels.size(), 1);
    EXPECT_TRUE(script.panels.first().canChooseDirectories);
    EXPECT_EQ(script.panels.first().directory, Paths::resolveApplicationsFolder(u"/Applications"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_announcements, 0);
    // Asks whether the key exists instead of comparing its value. A cancel that stored the default
    // folder would look the same in the label, but would fail here.
    EXPECT_FALSE(defaults().object(u"applicationsPath"_s).isValid());

    const QString folder =
        TestEnvironment::home() +
        u"/a folder with a rather long name/that goes on and on/and still further/Web Apps"_s;
    QDir().mkpath(folder);
    script.answers = {folder};
    click(tab->browseButton());
    // The label keeps two texts: text() is the whole path, displayedText() is what fits in the 700
    // pixel wide view. Only the second is shortened, and it keeps the end, where the folder's own
    // name is.
    EXPECT_EQ(tab->saveLocationLabel()->text(), folder);
    EXPECT_TRUE(tab->saveLocationLabel()->displayedText().contains(u"…"_s)) << "shortened in the middle";
    EXPECT_TRUE(tab->saveLocationLabel()->displayedText().endsWith(u"Web Apps"_s));
    // A screen reader reads the whole path as text.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(tab->saveLocationLabel());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::StaticText);
    EXPECT_EQ(reader->text(QAccessible::Name), folder);
    EXPECT_EQ(defaults().string(u"applicationsPath"_s), folder);
    EXPECT_EQ(settingNames(), QStringList{u"applications_path"_s});
    QCoreApplication::processEvents();
    // The last panel so far is the one that chose the folder. It opened before the choice, so it
    // still started at the default folder.
    EXPECT_EQ(script.panels.last().directory, Paths::resolveApplicationsFolder(u"/Applications"_s));
    // The queue is empty now, so this panel is cancelled. It is opened only to see that it starts
    // at the folder chosen before.
    click(tab->browseButton());
    EXPECT_EQ(script.panels.last().directory, folder);
}

// Browsers tab

class BrowsersTabTest : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // Canary, Edge and Opera are left out and so count as missing. Of these only Opera gets a
        // download page, which gives the tests a missing browser with a page and one without.
        m_installed = {BrowserType(BrowserType::chrome).standardBundlePath(),
                       BrowserType(BrowserType::brave).standardBundlePath(),
                       BrowserType(BrowserType::chromium).standardBundlePath()};
        BrowserKinds::setDownloadPagesForTesting(
            {{ApplicationTypeOpera, u"https://opera.example/download"_s}});
    }
    void TearDown() override { BrowserKinds::setDownloadPagesForTesting({}); }

    std::unique_ptr<TessavineSettingsView> shownTab()
    {
        auto view = std::make_unique<TessavineSettingsView>(SettingsTab::browsers);
        view->resize(900, 700);
        view->show();
        return view;
    }

    // Configure on a row with the panel answering the path; waits for the row to finish.
    void configure(BrowserConfigRow* row, const QString& chosen)
    {
        // Lives only for this call, so the responder is gone again when configure() returns and a
        // test can set up its own script afterwards.
        PanelScript script;
        script.answers = {chosen};
        // Has to listen before the click, or a row that finishes early would be missed and the
        // wait below would run into its limit.
        QSignalSpy finished(row, &BrowserConfigRow::configureFinished);
        click(row->configureButton());
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&finished] { return !finished.isEmpty(); }));
        // A browser may be a bundle, which is a folder, or a plain executable, so the panel has to
        // offer both.
        EXPECT_TRUE(script.panels.first().canChooseFilesAndDirectories);
        QCoreApplication::processEvents();
    }

    // Has to stay declared before the probe, which looks into it on every question: members are
    // destroyed in reverse order, so the probe goes first.
    QSet<QString> m_installed;
    TessavineSettingsStore::InstalledProbe m_probe{[this](const QString& path) {
        return m_installed.contains(path);
    }};
};

TEST_F(BrowsersTabTest, EachRowShowsWhetherItsBrowserIsThereAndWhatNewAppsRun)
{
    // Chromium as start-up presents it: the row names the program installed, not our folder.
    const QString chromium = TestEnvironment::home() + u"/usr/lib/chromium/chromium"_s;
    // Stands for a program that a package installed. Presenting it makes a bundle in the browsers
    // folder, and the row is then expected to show this path instead of the one inside that
    // bundle.
    TestEnvironment::writeExecutable(chromium, "#!/bin/sh\necho 'Chromium 120.0.1'\n");
    ASSERT_TRUE(BrowserBundles::present(BrowserKinds::browsersFolder(),
                                        {u"Chromium"_s, u"org.chromium.Chromium"_s, {chromium}}));
    auto view = shownTab();
    const QList<BrowserConfigRow*> rows = view->browsersView()->rows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(view->browsersView()->panel()->dividers().size(), 5);
    const QStringList names{u"Google Chrome"_s,  u"Chrome Canary"_s, u"Brave Browser"_s,
                            u"Microsoft Edge"_s, u"Opera"_s,         u"Chromium"_s};
    // The same three kinds as in SetUp, here as browser types. Everything a row shows or hides for
    // a missing browser is derived from this set.
    const QSet<BrowserType> installed{BrowserType::chrome, BrowserType::brave, BrowserType::chromium};
    for (int i = 0; i < rows.size(); ++i) {
        BrowserConfigRow* row = rows.at(i);
        const BrowserType browser = row->browser();
        SCOPED_TRACE(browser.rawValue().toStdString());
        const bool there = installed.contains(browser);
        EXPECT_EQ(row->nameLabel()->text(), names.at(i));
        EXPECT_EQ(row->statusLabel()->text(), there ? u"Installed"_s : u"Not Found"_s);
        // Compares the two color channels at a point inside the dot instead of an exact color:
        // more green than red means installed, so the shades may change without breaking the test.
        const QColor dot = row->statusDot()->grab().toImage().pixelColor(3, 3);
        EXPECT_EQ(dot.green() > dot.red(), there);
        EXPECT_EQ(row->pathLabel()->isVisible(), there);
        // Checked for missing browsers too: their path label is hidden, but it still has to hold
        // the built-in path.
        EXPECT_EQ(row->pathLabel()->text(),
                  browser == BrowserType::chromium
                      ? chromium
                      : BrowserKinds::forKind(browser.ordinal()).defaultExecutable());
        EXPECT_EQ(row->downloadHint()->isVisible(), !there);
        EXPECT_EQ(row->downloadHint()->text(), u"Download and install to use this browser"_s);
        EXPECT_EQ(row->downloadButton()->isVisible(), !there);
        EXPECT_TRUE(row->configureButton()->isVisible());
        EXPECT_TRUE(row->resetButton()->isVisible());
        // Only the kinds that ignore the app's own extension carry the notice.
        const bool warned = browser == BrowserType::chrome || browser == BrowserType::canary;
        EXPECT_EQ(row->extensionNotice() != nullptr, warned);
        if (warned) {
            EXPECT_EQ(row->extensionNotice()->text(), BrowserKinds::extensionNotice());
        }
    }
}

TEST_F(BrowsersTabTest, DownloadOpensTheBrowsersPageAndOnlyThat)
{
    ToolRecorder tools;
    // Stands in for the system's open tool and reports success, so the click starts nothing on the
    // machine and the call can be examined.
    tools.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    auto view = shownTab();
    // The browser type serves as the index, which works because the rows stand in the order of the
    // type's values. Inserting or moving a row without the type breaks this lookup.
    BrowserConfigRow* opera = view->browsersView()->rows().at(BrowserType::opera);
    BrowserConfigRow* edge = view->browsersView()->rows().at(BrowserType::edge);

    EXPECT_FALSE(edge->downloadButton()->isEnabled()) << "no page for it";
    // Called directly because a click on a disabled button never reaches the row. The single
    // recorded call below then shows that the method itself also does nothing without a page.
    edge->download();
    click(opera->downloadButton());

    const std::vector<ToolRunner::Call> calls = tools.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().program, Workspace::openTool());
    EXPECT_EQ(calls.front().arguments, QStringList{u"https://opera.example/download"_s});
}

TEST_F(BrowsersTabTest, ConfigureTakesABundlesExecutableOrAPresentedExecutableAndResetUndoesIt)
{
    auto view = shownTab();
    const QString home = TestEnvironment::home();
    BrowserConfigRow* opera = view->browsersView()->rows().at(BrowserType::opera);
    BrowserConfigRow* edge = view->browsersView()->rows().at(BrowserType::edge);

    // A bundle whose executable is named unlike its folder, and unlike the program a made
    // app's engine builder starts (Contents/MacOS/Opera): it is presented as a bundle of the kind.
    QDir().mkpath(home + u"/Apps/My Opera.app/Contents/MacOS"_s);
    TestEnvironment::writeExecutable(home + u"/Apps/My Opera.app/Contents/MacOS/opera-launcher"_s,
                                     "#!/bin/sh\n");
    TestEnvironment::writeFile(
        home + u"/Apps/My Opera.app/Contents/Info.plist"_s,
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key>"
        "<string>opera-launcher</string></dict></plist>");
    configure(opera, home + u"/Apps/My Opera.app"_s);
    const QString operaExecutable = home + u"/Apps/My Opera.app/Contents/MacOS/opera-launcher"_s;
    const QString presentedOpera = BrowserSelection::configuredBrowsersFolder() + u"/Opera.app"_s;
    // The stored path and the shown path differ on purpose: the defaults hold the presented
    // bundle's Contents/MacOS/Opera, while the label shows the opera-launcher behind it.
    EXPECT_EQ(defaults().string(u"operaPath"_s), presentedOpera + u"/Contents/MacOS/Opera"_s);
    EXPECT_EQ(opera->pathLabel()->text(), operaExecutable) << "the program chosen, shown";
    // Opera is not among the installed browsers of SetUp, so the status has to come from the
    // configured program and not from the standard place.
    EXPECT_EQ(opera->statusLabel()->text(), u"Installed"_s) << "new apps of the kind run the program chosen";
    // The launcher of an app of that kind then made builds its engine from the presented bundle,
    // whose program the engine builder starts.
    const QString launcher = VKAppScriptHelper::createExecutableScriptWithAppName(
        u"Mail"_s, u"https://mail.example/"_s, u"opera"_s, false, false, false, {}, u"id"_s, u"id"_s, false);
    // The path stands in the launcher between double quotes and escaped for the shell, so the
    // expected text has to be escaped the same way before searching.
    EXPECT_TRUE(launcher.contains(u"\""_s + VKAppScriptHelper::escapedShellValue(presentedOpera) + u"\""_s))
        << launcher.toStdString();
    EXPECT_EQ(QFileInfo(VKAppScriptHelper::engineProgram(u"opera"_s)).symLinkTarget(), operaExecutable);

    // A plain executable becomes a bundle of the kind, kept across a restart.
    TestEnvironment::writeExecutable(home + u"/opt/edge/msedge"_s,
                                     "#!/bin/sh\necho 'Microsoft Edge 131.0.1'\n");
    configure(edge, home + u"/opt/edge/msedge"_s);
    const QString presented =
        BrowserSelection::configuredBrowsersFolder() + u"/Microsoft Edge.app/Contents/MacOS/Microsoft Edge"_s;
    EXPECT_EQ(defaults().string(u"edgePath"_s), presented);
    // Presenting the installed browsers again, reloading the defaults and making a new store stand
    // for a restart. The chosen bundle lies in a folder of its own, so the presenting must leave
    // it and its link alone.
    BrowserKinds::presentInstalledBrowsers();
    defaults().reload();
    TessavineSettingsStore restarted;
    EXPECT_EQ(restarted.browserPath(BrowserType::edge), presented);
    EXPECT_EQ(QFileInfo(presented).symLinkTarget(), home + u"/opt/edge/msedge"_s);
    EXPECT_EQ(edge->pathLabel()->text(), home + u"/opt/edge/msedge"_s) << "the program chosen, shown";

    // Reset puts the built-in executable back.
    click(opera->resetButton());
    QCoreApplication::processEvents();
    // Reset stores the built-in path as a value instead of removing the key. The status is then
    // judged by the standard place again, where this test has no Opera, hence "Not Found" although
    // the chosen bundle still exists.
    const QString builtIn = BrowserKinds::forKind(ApplicationTypeOpera).defaultExecutable();
    EXPECT_EQ(defaults().string(u"operaPath"_s), builtIn);
    EXPECT_EQ(opera->pathLabel()->text(), builtIn);
    EXPECT_EQ(opera->statusLabel()->text(), u"Not Found"_s) << "no Opera in its standard place";
}

TEST_F(BrowsersTabTest, ConfigureRefusesWhatIsNoBrowserAndStoresNothing)
{
    AlertRecorder alerts;
    LogCapture log;
    auto view = shownTab();
    const QString home = TestEnvironment::home();
    BrowserConfigRow* brave = view->browsersView()->rows().at(BrowserType::brave);
    TestEnvironment::writeFile(home + u"/notes.txt"_s, "not a browser");
    QDir().mkpath(home + u"/Pictures"_s);
    m_announcements = 0;

    // A file that is not executable and a folder that is no bundle. The helper waits for the row
    // to finish in both cases, so a refusal has to send configureFinished as well.
    configure(brave, home + u"/notes.txt"_s);
    configure(brave, home + u"/Pictures"_s);

    // The key must be missing altogether: a refused choice may not even store the built-in path
    // that the label goes on showing.
    EXPECT_FALSE(defaults().object(u"bravePath"_s).isValid());
    EXPECT_EQ(brave->pathLabel()->text(), BrowserKinds::forKind(ApplicationTypeBrave).defaultExecutable());
    EXPECT_EQ(m_announcements, 0);
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_TRUE(alerts.alerts().first().messageText.startsWith(u"Failed to select browser: "_s));
    EXPECT_EQ(log.printLines().filter(u"Failed to select browser: "_s).size(), 2);

    // A cancelled panel does nothing at all.
    PanelScript script;
    // The script has no answers, so the panel is cancelled and the row must not be left in its
    // busy state, in which its buttons are disabled.
    click(brave->configureButton());
    QCoreApplication::processEvents();
    EXPECT_FALSE(brave->isConfiguring());
    EXPECT_EQ(m_announcements, 0);
}

// While a chosen executable is set up in the background, Configure and Reset wait: a Reset
// pressed then would be overwritten when the set-up ends.
TEST_F(BrowsersTabTest, ConfigureAndResetWaitWhileAChosenBrowserIsSetUp)
{
    auto view = shownTab();
    const QString home = TestEnvironment::home();
    BrowserConfigRow* edge = view->browsersView()->rows().at(BrowserType::edge);
    TestEnvironment::writeExecutable(home + u"/opt/edge/msedge"_s,
                                     "#!/bin/sh\necho 'Microsoft Edge 131.0.1'\n");
    const QString presented =
        BrowserSelection::configuredBrowsersFolder() + u"/Microsoft Edge.app/Contents/MacOS/Microsoft Edge"_s;

    PanelScript script;
    script.answers = {home + u"/opt/edge/msedge"_s};
    QSignalSpy finished(edge, &BrowserConfigRow::configureFinished);
    click(edge->configureButton());
    // No events are handled between the click and these checks, so the end of the set-up cannot
    // have reached the row yet, however quick it is.
    ASSERT_TRUE(edge->isConfiguring());
    EXPECT_FALSE(edge->configureButton()->isEnabled());
    EXPECT_FALSE(edge->resetButton()->isEnabled());
    // The disabled buttons would swallow clicks, so the methods are called directly to show that
    // they refuse by themselves while the row is busy.
    edge->reset();
    edge->configure();
    EXPECT_EQ(script.panels.size(), 1) << "no second panel while the first choice is set up";

    ASSERT_TRUE(TestEnvironment::processEventsUntil([&finished] { return !finished.isEmpty(); }));
    QCoreApplication::processEvents();
    // The choice is stored, so the reset asked for during the set-up was dropped, not merely put
    // off until the end.
    EXPECT_EQ(defaults().string(u"edgePath"_s), presented);
    EXPECT_EQ(edge->pathLabel()->text(), home + u"/opt/edge/msedge"_s);
    EXPECT_TRUE(edge->configureButton()->isEnabled());
    EXPECT_TRUE(edge->resetButton()->isEnabled());
}

// The settings window and the wizard's settings sheet are open together: the window shows
// what the sheet saved at once, and its Reset then undoes it.
TEST_F(BrowsersTabTest, AShownViewShowsAnotherViewsSaveAndItsResetIsNotLost)
{
    auto window = shownTab();
    SettingsSheetContent sheet(SettingsTab::browsers, [] {});
    sheet.show();
    BrowserConfigRow* opera = window->browsersView()->rows().at(BrowserType::opera);
    const QString builtIn = BrowserKinds::forKind(ApplicationTypeOpera).defaultExecutable();
    ASSERT_EQ(opera->pathLabel()->text(), builtIn);

    // Goes through the sheet's store, as a choice made there would. The window has its own store
    // and is expected to follow once the pending events are handled.
    sheet.settingsView()->store().setBrowserPath(BrowserType::opera,
                                                 u"/opt/Opera.app/Contents/MacOS/Opera"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults().string(u"operaPath"_s), u"/opt/Opera.app/Contents/MacOS/Opera"_s);
    EXPECT_EQ(window->store().browserPath(BrowserType::opera), u"/opt/Opera.app/Contents/MacOS/Opera"_s);
    EXPECT_EQ(opera->pathLabel()->text(), u"/opt/Opera.app/Contents/MacOS/Opera"_s);

    click(opera->resetButton());
    QCoreApplication::processEvents();
    EXPECT_EQ(defaults().string(u"operaPath"_s), builtIn);
    EXPECT_EQ(opera->pathLabel()->text(), builtIn);
    // The reset has to reach the sheet's store too. If that still held the /opt path, the save
    // when the sheet is hidden would write it back over the reset.
    EXPECT_EQ(sheet.settingsView()->store().browserPath(BrowserType::opera), builtIn);
    sheet.hide();
    EXPECT_EQ(defaults().string(u"operaPath"_s), builtIn) << "the sheet's closing save keeps it";
}

TEST_F(BrowsersTabTest, ASheetsChangeSurvivesTheWindowClosingLater)
{
    TessavineSettingsHostingController* controller = TessavineSettingsHostingController::shared();
    // Shown before the sheet exists, so the window's store has read its values before the sheet
    // changes one.
    controller->showSettings();
    {
        // Declared before the sheet, whose callback refers to it, and so still there when the
        // sheet is destroyed at the end of the block.
        bool done = false;
        SettingsSheetContent sheet(SettingsTab::browsers, [&done] { done = true; });
        sheet.show();
        EXPECT_EQ(sheet.settingsView()->selectedTab(), SettingsTab::browsers);
        sheet.settingsView()->store().setBrowserPath(BrowserType::opera,
                                                     u"/opt/Opera.app/Contents/MacOS/Opera"_s);
        QCoreApplication::processEvents();
        click(sheet.doneButton());
        EXPECT_TRUE(done);
    }
    // Closing the window saves its store. Had that store missed the sheet's change, this save
    // would put the old Opera path back.
    controller->window()->close();
    EXPECT_EQ(defaults().string(u"operaPath"_s), u"/opt/Opera.app/Contents/MacOS/Opera"_s);
}

} // namespace
