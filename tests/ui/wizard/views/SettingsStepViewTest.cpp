// The settings step driven by clicks on its switches and buttons, over the wizard frame.
#include "ShownTexts.h"
#include "WizardViewsTestSupport.h"

#include "ui/kit/MiddleElidedLabel.h"
#include "ui/kit/SettingToggleRow.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/wizard/views/ReviewStepView.h"
#include "ui/wizard/views/ScrollViewWithHint.h"
#include "ui/wizard/views/SettingsStepView.h"
#include "ui/wizard/views/WizardSheet.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/OpenPanel.h"

#include <QDialog>
#include <QDir>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

/// Whether a part of the step shows, within the step.
bool shows(const QWidget* part, const SettingsStepView* step)
{
    // A null part counts as not showing, so callers can pass a label or row that may not exist.
    // isVisibleTo asks whether the part would show if the step did, so the answer does not depend
    // on the window being on screen.
    return part && part->isVisibleTo(step);
}

// Every test gets its wizard through openSettings, which fills the first step, lets the test
// change the store and then moves to the settings step. The wizard stays in m_view until TearDown
// or the next openSettings, and step pointers are good only that long.
class SettingsStepViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }
    void TearDown() override
    {
        // Responders set in the tests capture local variables by reference, and those are gone
        // once the test body returns. Taking the responder out here keeps a later test from
        // calling into them.
        OpenPanel::setResponder({});
        m_view.reset();
    }

    /// A wizard opened on the settings step, with the store prepared first.
    SettingsStepView* openSettings(const std::function<void(AppCreationWizardStore&)>& prepare = {})
    {
        // A second call in the same test replaces the wizard and destroys the one before, along
        // with its step. Pointers from an earlier call must not be used afterwards.
        m_view = shownWizard();
        AppCreationWizardStore& wizard = m_view->store();
        // The store does not leave the first step while it is unfinished, so a name and an address
        // go in before the move. They come ahead of prepare, which can then override them.
        wizard.setAppName(u"Mail"_s);
        wizard.setAppURL(u"https://mail.example.com"_s);
        if (prepare)
            prepare(wizard);
        // The validation states are worked out after prepare has run, so that the move to the
        // settings step is judged by the final values.
        wizard.updateStepValidationStates();
        wizard.goToStep(WizardStep::settings);
        // Ends the slide between steps, so the tests measure and click a settled page.
        finishSlide(*m_view);
        return step();
    }

    SettingsStepView* step() const
    {
        // Gives null when the step on screen is another one. Steps are made anew on each visit, so
        // this has to be called again after navigating away and back.
        return qobject_cast<SettingsStepView*>(m_view->stepArea()->currentStepView());
    }
    AppCreationWizardStore& store() const { return m_view->store(); }

    ManualTimers m_clock;
    std::unique_ptr<AppCreationWizardView> m_view;
};

// One row of the couplings table: the store before the step opens, the clicks, and what must hold
// after the last click. The states between clicks are not checked.
struct CouplingCase
{
    const char* name;
    std::function<void(AppCreationWizardStore&)> prepare;
    QStringList clicks; // object names of the rows whose switch is clicked, in order
    bool tabbed;
    bool multiTabDisabled;
    bool incognitoNotice;
    bool operaNote;
    std::optional<QString> tabCount; // the count line, when the tab row shows
};

TEST_F(SettingsStepViewTest, IncognitoTabbedAndOperaCouplingsFollowTheClicks)
{
    // Clears the tabs, so a tab found after the clicks must have been added by the coupling. The
    // address is what that first tab is expected to hold.
    const auto emptyTabs = [](AppCreationWizardStore& store) {
        store.setAppURL(u"https://mail.example.com"_s);
        store.setTabs({});
    };
    // Take the second case: the first incognito click turns the tabbed window on, adds one tab and
    // locks the switch. The second click removes the lock and the notice, but the tabbed window
    // stays on with its tab, so the line still reads "1 tab configured".
    const CouplingCase cases[] = {
        {"incognito on turns the tabbed window on with one tab",
         emptyTabs,
         {u"incognitoRow"_s},
         true,
         true,
         true,
         false,
         u"1 tab configured"_s},
        {"incognito off again leaves the tabbed window on",
         emptyTabs,
         {u"incognitoRow"_s, u"incognitoRow"_s},
         true,
         false,
         false,
         false,
         u"1 tab configured"_s},
        {"the tabbed switch alone adds the first tab",
         emptyTabs,
         {u"multiTabRow"_s},
         true,
         false,
         false,
         false,
         u"1 tab configured"_s},
        {"the tabbed switch turned off again keeps the tabs",
         emptyTabs,
         {u"multiTabRow"_s, u"multiTabRow"_s},
         false,
         false,
         false,
         false,
         std::nullopt},
        {"Opera locks the switch and shows its note, whatever the switch",
         [](AppCreationWizardStore& store) { store.setSelectedBrowser(BrowserType::opera); },
         {},
         false,
         true,
         false,
         true,
         std::nullopt},
        {"Opera with incognito",
         [&](AppCreationWizardStore& store) {
             emptyTabs(store);
             store.setSelectedBrowser(BrowserType::opera);
         },
         {u"incognitoRow"_s},
         true,
         true,
         true,
         true,
         u"1 tab configured"_s},
    };
    // Each case opens its own wizard, so no clicks or tabs carry over from the case before.
    for (const CouplingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStepView* view = openSettings(c.prepare);
        ASSERT_NE(view, nullptr);
        // The names in clicks must match the rows' object names exactly, because the row found is
        // used at once. A name listed twice turns its switch on and off again.
        for (const QString& row : c.clicks)
            click(view->findChild<SettingToggleRow*>(row)->toggle());

        // The store and the switch are compared with the same expectation, which catches a switch
        // that has drifted from the stored value.
        EXPECT_EQ(store().isTabbedApp(), c.tabbed);
        EXPECT_EQ(view->multiTabRow()->isOn(), c.tabbed);
        EXPECT_EQ(view->multiTabRow()->isDisabled(), c.multiTabDisabled);
        EXPECT_EQ(view->multiTabRow()->toggle()->isEnabled(), !c.multiTabDisabled);
        // The hint goes with the lock whichever reason caused it, incognito or Opera.
        EXPECT_EQ(shows(view->multiTabRow()->hintLabel(), view), c.multiTabDisabled);
        EXPECT_EQ(shows(view->incognitoNotice(), view), c.incognitoNotice);
        EXPECT_EQ(shows(view->operaNote(), view), c.operaNote);
        EXPECT_EQ(shows(view->tabsRow(), view), c.tabCount.has_value());
        if (c.tabCount) {
            EXPECT_EQ(view->tabCountLabel()->text(), *c.tabCount);
            EXPECT_EQ(tabURLs(store()), QStringList{u"https://mail.example.com"_s})
                << "the first tab holds the app's address";
        }
        // The row is last only when nothing follows it: no Opera note, no incognito notice and no
        // tab row. After the tabbed switch is turned on and off again all three are hidden and
        // isLast is true; with Opera selected the note alone makes it false.
        EXPECT_EQ(view->multiTabRow()->isLast(), !c.operaNote && !c.incognitoNotice && !c.tabbed);
    }
}

TEST_F(SettingsStepViewTest, AStoreStartingIncognitoWithoutTabsShowsTheSwitchOffAndLocked)
{
    // Both values are written before the step exists, so no click has set off the coupling that
    // would turn the tabbed window on.
    SettingsStepView* view = openSettings([](AppCreationWizardStore& store) {
        store.setEnableIncognito(true);
        store.setIsTabbedApp(false);
    });
    // Confirms that opening the step left the unusual combination alone; without it the checks
    // below would prove nothing.
    ASSERT_TRUE(store().enableIncognito());
    ASSERT_FALSE(store().isTabbedApp());

    EXPECT_FALSE(view->multiTabRow()->isOn());
    EXPECT_FALSE(view->multiTabRow()->toggle()->isEnabled());
    EXPECT_TRUE(shows(view->multiTabRow()->hintLabel(), view));
    EXPECT_TRUE(shows(view->incognitoNotice(), view));
    EXPECT_FALSE(shows(view->tabsRow(), view)) << "no change has happened yet";

    click(view->multiTabRow()->toggle());
    EXPECT_FALSE(store().isTabbedApp()) << "a locked switch does not turn";
}

TEST_F(SettingsStepViewTest, TheCountLineTakesThePluralExceptForOneTab)
{
    // The tabbed window has to be on for the tab row to show. The tabs are then changed in the
    // store while the step stays open, so the line must follow the store without the step being
    // made again.
    SettingsStepView* view = openSettings([](AppCreationWizardStore& store) { store.setIsTabbedApp(true); });
    const std::pair<QStringList, QString> cases[] = {
        {{}, u"0 tabs configured"_s},
        {{u"https://a.example"_s}, u"1 tab configured"_s},
        {{u"https://a.example"_s, u"https://b.example"_s}, u"2 tabs configured"_s},
    };
    for (const auto& [urls, line] : cases) {
        setTabURLs(store(), urls);
        EXPECT_EQ(view->tabCountLabel()->text(), line);
    }
}

TEST_F(SettingsStepViewTest, ChangeLocationStoresTheChosenFolderAndCancelKeepsTheOld)
{
    const QString start = TestEnvironment::home() + u"/Apps"_s;
    // The setting goes in before the step opens, because the step reads the folder as it comes on
    // screen.
    UserDefaults::standard().setString(u"applicationsPath"_s, start);
    SettingsStepView* view = openSettings();
    ASSERT_EQ(view->locationLabel()->text(), start);

    QList<OpenPanel> panels;
    // The trailing slash and the space are there on purpose: a path that was tidied on its way to
    // the store would no longer equal the answer.
    std::optional<QString> answer = TestEnvironment::home() + u"/Chosen Folder/"_s;
    // The answer is captured by reference, so resetting it further down turns the same responder
    // into one that cancels.
    OpenPanel::setResponder([&](const OpenPanel& panel) {
        panels << panel;
        return answer;
    });
    click(view->changeLocationButton());
    ASSERT_EQ(panels.size(), 1);
    EXPECT_TRUE(panels[0].canChooseDirectories);
    EXPECT_EQ(panels[0].directory, start) << "the panel starts at the current folder";
    EXPECT_EQ(store().appSaveLocation(), *answer) << "stored exactly as the panel gives it";
    EXPECT_EQ(view->locationLabel()->text(), *answer);

    // An empty answer stands for a cancelled panel. The expected folder is written out again below
    // because the variable no longer holds it.
    answer.reset();
    click(view->changeLocationButton());
    EXPECT_EQ(panels.size(), 2);
    EXPECT_EQ(store().appSaveLocation(), TestEnvironment::home() + u"/Chosen Folder/"_s);
}

TEST_F(SettingsStepViewTest, TheDefaultFolderIsShownAndChangedWhereAppsReallyGo)
{
    SettingsStepView* view = openSettings();
    // The stored default and the folder on screen are two forms of one place. The store keeps the
    // constant, while the label, the panel and the review show the folder under the home
    // directory.
    ASSERT_EQ(store().appSaveLocation(), AppCreationWizardStore::DefaultApplicationsPath);
    const QString used = TestEnvironment::home() + u"/Applications"_s;
    EXPECT_EQ(view->locationLabel()->text(), used);

    QList<OpenPanel> panels;
    OpenPanel::setResponder([&](const OpenPanel& panel) {
        panels << panel;
        return std::nullopt;
    });
    click(view->changeLocationButton());
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0].directory, used);
    EXPECT_EQ(store().appSaveLocation(), AppCreationWizardStore::DefaultApplicationsPath)
        << "the setting keeps its own form";
    // The folder is the last line of the review summary, so adding an item after it would break
    // this check.
    EXPECT_EQ(ReviewStepView::summaryItems(store()).last().value, used);
}

TEST_F(SettingsStepViewTest, AVeryLongFolderStaysOnOneLineElidedInTheMiddle)
{
    // The path is 14 + 20 × 22 + 4 = 458 characters long, too long for the row, so the middle must
    // give way while both ends stay readable.
    const QString deep = u"/home/someone/"_s + QString(u"very-long-folder-name/"_s).repeated(20) + u"Apps"_s;
    // The step reads the folder from the settings when it comes on screen.
    UserDefaults::standard().setString(u"applicationsPath"_s, deep);
    SettingsStepView* view = openSettings();
    const QString shown = view->locationLabel()->displayedText();
    EXPECT_TRUE(shown.startsWith(u"/home/someone/"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"Apps"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // One line of text in height shows that the label neither wrapped nor grew. The tool tip still
    // gives the whole path.
    EXPECT_EQ(view->locationLabel()->height(), view->locationLabel()->fontMetrics().height());
    EXPECT_EQ(view->locationLabel()->toolTip(), deep);
}

TEST_F(SettingsStepViewTest, EachAppearanceRereadsTheFolderAndShapeSettings)
{
    SettingsStepView* view = openSettings();
    ASSERT_EQ(store().appSaveLocation(), AppCreationWizardStore::DefaultApplicationsPath);

    // The settings window saves while the wizard is open; the step shows it when it comes back.
    const QString folder = TestEnvironment::home() + u"/Elsewhere"_s;
    UserDefaults::standard().setString(u"applicationsPath"_s, folder);
    UserDefaults::standard().setString(u"defaultIconShape"_s, u"circle"_s);
    // Saving the setting alone does not reach the store. The step has to leave the screen and
    // return before the folder and the shape are read again.
    EXPECT_EQ(store().appSaveLocation(), AppCreationWizardStore::DefaultApplicationsPath);
    store().goToStep(WizardStep::browser);
    finishSlide(*m_view);
    store().goToStep(WizardStep::settings);
    finishSlide(*m_view);
    // The old pointer belongs to the step that slid away, so the new one is fetched before
    // anything is read from it.
    view = step();
    EXPECT_EQ(store().appSaveLocation(), folder);
    EXPECT_EQ(store().selectedIconShape(), IconShape::circle);
    EXPECT_EQ(view->locationLabel()->text(), folder);
}

TEST_F(SettingsStepViewTest, ConfigureTabsOpensOneTabSheet)
{
    SettingsStepView* view = openSettings([](AppCreationWizardStore& store) { store.setIsTabbedApp(true); });
    ASSERT_TRUE(shows(view->configureTabsButton(), view));
    click(view->configureTabsButton());
    EXPECT_TRUE(store().showingTabConfiguration());
    ASSERT_NE(m_view->tabConfigurationSheet()->dialog(), nullptr);
    int sheets = 0;
    // Counting the visible dialogs of the whole application would reveal a second sheet opened by
    // the same click, which the wizard's own sheet pointer could not.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(widget) && widget->isVisible())
            ++sheets;
    EXPECT_EQ(sheets, 1);
    store().setShowingTabConfiguration(false);
}

TEST_F(SettingsStepViewTest, RegisterSwitchWritesTheStoreAndTheStepShowsChangesMadeElsewhere)
{
    SettingsStepView* view = openSettings();
    EXPECT_EQ(ShownTexts::namingAnotherSystem(view), QStringList()) << "texts say what is true here";
    click(view->registerRow()->toggle());
    EXPECT_TRUE(store().registerAsBrowser());
    // From here the store is changed directly, without a click, to show that the step follows
    // changes in that direction too.
    store().setRegisterAsBrowser(false);
    EXPECT_FALSE(view->registerRow()->isOn());
    store().setSelectedBrowser(BrowserType::opera);
    EXPECT_TRUE(shows(view->operaNote(), view));
    store().setSelectedBrowser(BrowserType::brave);
    EXPECT_FALSE(shows(view->operaNote(), view));
}

// Pictures of the step's states, light and dark.
class SettingsStepScreenshotTest : public AppearanceTest
{
protected:
    // Events are processed before the grab so that pending layout and repaints are in the picture.
    // A failed save ends this method but not the calling test, so the later pictures are still
    // attempted.
    void save(QWidget* widget, const QString& state) const
    {
        QDir().mkpath(TestEnvironment::screenshotFolder());
        QCoreApplication::processEvents();
        ASSERT_TRUE(widget->grab().save(TestEnvironment::screenshotFolder() + u"/wizard-settings-"_s + state +
                                        u"-"_s + schemeName() + u".png"_s));
    }

    ManualTimers m_clock;
};

TEST_P(SettingsStepScreenshotTest, DefaultsIncognitoAndOpera)
{
    auto view = shownWizard(std::nullopt, {}, QSize(920, 900));
    AppCreationWizardStore& store = view->store();
    store.setAppName(u"Mail"_s);
    store.setAppURL(u"https://mail.example.com"_s);
    store.updateStepValidationStates();
    // Twelve nested folders make a path long enough to show the elided label in the pictures. It
    // is set before the step opens, which is when the folder is read.
    UserDefaults::standard().setString(u"applicationsPath"_s,
                                       TestEnvironment::home() + u"/Applications/Web Apps/Work/"_s +
                                           QString(u"nested-folder/"_s).repeated(12) + u"End"_s);
    store.goToStep(WizardStep::settings);
    finishSlide(*view);
    auto* step = qobject_cast<SettingsStepView*>(view->stepArea()->currentStepView());
    ASSERT_NE(step, nullptr);
    // The manual clock reaches the moment the scroll hint starts to fade in, and the animation is
    // then set to its end by hand. The first picture therefore shows the hint at full strength,
    // not at some chance point of the fade.
    m_clock.advance(std::chrono::milliseconds(ScrollViewWithHint::FadeInAt));
    step->scrollView()->hintAnimation()->setCurrentTime(ScrollViewWithHint::FadeInDuration);
    save(view.get(), u"defaults"_s);
    m_clock.advance(std::chrono::milliseconds(ScrollViewWithHint::ClearFlagAt));

    click(step->incognitoRow()->toggle());
    save(view.get(), u"incognito"_s);
    // Incognito goes off again so that its notice stays out of the Opera picture. The tabbed
    // window it turned on stays on, as the couplings test shows.
    click(step->incognitoRow()->toggle());
    store.setSelectedBrowser(BrowserType::opera);
    save(view.get(), u"opera"_s);
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(SettingsStepScreenshotTest);

} // namespace
