// What a screen reader meets: every window a user reaches on the road from the home window
// (the wizard's steps and sheets, the suggestions, the Dock tutorial, About) is walked through
// the accessibility tree, and every element a user can focus or press must have a name to
// say and a role other than a bare client area; every window has a title.

#include "LoopbackHttpServer.h"
#include "QtPrinters.h"
#include "tests/support/TestMainBundle.h"
#include "tests/ui/home/store/HomeStoreFixture.h"
#include "tests/ui/suggestions/SuggestionsTestSupport.h"
#include "tests/ui/wizard/views/WizardViewsTestSupport.h"

#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ClassicPageSlide.h"
#include "ui/classic/ClassicTilesWindow.h"
#include "ui/classic/VKAboutWindowController.h"
#include "ui/classic/VKAppCatalogueViewItem.h"
#include "ui/classic/VKAppEditor.h"
#include "ui/classic/VKAppEditorWindows.h"
#include "ui/classic/VKBulkAppsManager.h"
#include "ui/classic/VKBulkCreatorController.h"
#include "ui/classic/VKChooseExtentionsController.h"
#include "ui/classic/VKEditAppController.h"
#include "ui/classic/VKExporterController.h"
#include "ui/classic/VKSegmentedControl.h"
#include "ui/export/AppUpdaterHostingController.h"
#include "ui/export/ExportConfigHostingController.h"
#include "ui/home/AppLibraryList.h"
#include "ui/home/AppLibraryPanel.h"
#include "ui/home/AppRow.h"
#include "ui/home/BraveCompatibility.h"
#include "ui/home/HomescreenHostingController.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/home/HomescreenView.h"
#include "ui/home/WindowManager.h"
#include "ui/home/store/HomescreenStore.h"
#include "ui/onboarding/AboutHostingController.h"
#include "ui/onboarding/OnboardingHostingController.h"
#include "ui/quickform/AppCreationView.h"
#include "ui/quickform/BrowserSelectionSheet.h"
#include "ui/quickform/SwiftUIIntegration.h"
#include "ui/settings/TessavineSettingsHostingController.h"
#include "ui/settings/TessavineSettingsView.h"
#include "ui/suggestions/AppSuggestionsView.h"
#include "ui/suggestions/SuggestionCard.h"
#include "ui/suggestions/SuggestionGrid.h"
#include "ui/wizard/sheets/WizardTabConfigurationSheet.h"
#include "ui/wizard/store/AppCreationStore.h"
#include "ui/wizard/views/AppCreationWizardHostingController.h"
#include "ui/wizard/views/AppCreationWizardView.h"
#include "ui/wizard/views/BasicsStepView.h"
#include "ui/wizard/views/WizardSheet.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/VKAppTracker.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/OpenPanel.h"

#include <QAccessible>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Opens the program's windows and examines them through Qt's accessibility interfaces, as a screen
// reader would. Each Road brings windows into a state and calls check(), which walks the tree of
// every visible top-level window and gathers faults in one shared list; the parametrised test
// reports them together at the end. Windows stay open until a road closes them or TearDown runs,
// so a later check also walks those opened before. The second fixture goes further and works the
// controls through their accessible actions and text interface, then compares the result with the
// settings and stores behind them. Road's function takes the fixture by reference while the
// fixture takes Road as its parameter, hence the declaration ahead of both.
class AccessibleNamesTest;

struct Road
{
    // Becomes part of the test's name through the generator at the end, so it must be unique and,
    // as GoogleTest demands, made of letters, digits and underscores only.
    std::string name;
    /// Opens the windows of the road; `check()` walks every window open at the time.
    std::function<void(AccessibleNamesTest&)> walk;
};

// Holds the faults and the helpers that the roads share. Most of it is public because the roads
// are lambdas outside the class, and that is also why bundle and writeApp are lifted out of the
// base class.
class AccessibleNamesTest : public HomeStoreFixture, public ::testing::WithParamInterface<Road>
{
public:
    using HomeStoreFixture::bundle;
    using HomeStoreFixture::writeApp;

    /// Walks every window on screen and records each nameless or roleless control.
    void check(const QString& state)
    {
        // Lets pending shows, layouts and queued updates happen first, so the walk meets the state
        // the road has just asked for.
        QCoreApplication::processEvents();
        // Dialogs and open menus are top-level widgets too, so they are covered without being
        // named. Hidden windows stay in this list until they are deleted and have to be skipped.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
            ASSERT_NE(root, nullptr);
            // A window is named by its title, sheets included.
            if (root->text(QAccessible::Name).trimmed().isEmpty())
                m_faults << state + u": "_s + step(root) + u": no title"_s;
            // The window itself is held only to having a title; the rules for controls start with
            // its children.
            walk(root, state + u": "_s + step(root));
        }
        // Counts calls, not windows: a check with nothing on screen counts as well. A road that
        // must be sure of its window has to assert that itself.
        ++m_checks;
    }

    HomescreenView& home()
    {
        // Shown only if it is not there yet, so a road can call home() as often as it likes and
        // work on one and the same view.
        if (!HomescreenIntegration::homescreenWindow())
            HomescreenIntegration::showHomescreenWindow();
        QCoreApplication::processEvents();
        // Despite its name, hostingController() gives the HomescreenView that the roads work on.
        return *HomescreenHostingController::of(HomescreenIntegration::homescreenWindow())
                    ->hostingController();
    }

    // Accepts null, so one assertion by the caller covers both a dialog that did not open and a
    // dialog without a wizard in it.
    static AppCreationWizardView* wizardIn(QDialog* dialog)
    {
        return dialog ? dialog->findChild<AppCreationWizardView*>() : nullptr;
    }

    /// Every step of the wizard, the creation and its success, and the wizard's sheets.
    void walkWizard(AppCreationWizardView& wizard, const QString& where)
    {
        // The wizard is driven through its store and not by clicks. Each state is switched on,
        // checked and switched off again before the next, so one overlay does not linger in the
        // checks that follow.
        AppCreationWizardStore& store = wizard.store();
        check(where + u" basics, empty"_s);
        fillBasics(wizard, u"https://mail.example.com"_s, u"Mail Box"_s);
        check(where + u" basics, filled"_s);
        store.setIsTabbedApp(true);
        // The basics step has been checked twice above, so only the other three remain.
        for (WizardStep step : {WizardStep::browser, WizardStep::settings, WizardStep::review}) {
            store.goToStep(step);
            // Ends the move from one step to the next, so the check meets the new step at rest.
            finishSlide(wizard);
            check(where + u" step %1"_s.arg(int(step)));
        }
        // Nothing is built here: the flags and a progress of one half put the view into the state
        // it has during a creation. The path set below is likewise only a value for the success
        // view.
        store.setIsCreatingApp(true);
        store.setCreationProgress(0.5);
        check(where + u" creating"_s);
        store.setIsCreatingApp(false);
        store.setCreatedAppPath(TestEnvironment::home() + u"/Apps/Mail Box.app"_s);
        store.setShowingSuccess(true);
        check(where + u" success"_s);
        store.setShowingSuccess(false);

        store.setShowingSettings(true);
        check(where + u" settings sheet"_s);
        store.setShowingSettings(false);

        // The edit sheet further down takes the first of these setups, so the list must not be
        // empty.
        store.setCustomQuickSetups({{QUuid::createUuid(),
                                     u"Office"_s,
                                     u"Mail and calendar"_s,
                                     {u"https://mail.example.com"_s, u"https://calendar.example.com"_s},
                                     QDateTime::currentDateTimeUtc(),
                                     std::nullopt}});
        store.setShowingTabConfiguration(true);
        // Asked for only after the flag is set, because setting the flag is what opens the dialog.
        QDialog* tabs = wizard.tabConfigurationSheet()->dialog();
        ASSERT_NE(tabs, nullptr);
        auto* sheet = tabs->findChild<WizardTabConfigurationSheet*>();
        ASSERT_NE(sheet, nullptr);
        check(where + u" tab sheet"_s);
        sheet->setShowingCreateSetup(true);
        check(where + u" new setup sheet"_s);
        sheet->setShowingCreateSetup(false);
        sheet->setShowingSaveSetup(true);
        check(where + u" save setup sheet"_s);
        // The inner sheets are closed one by one before the next opens, and the tab sheet that
        // carries them is closed last.
        sheet->setShowingSaveSetup(false);
        sheet->setSetupToEdit(store.customQuickSetups().first());
        check(where + u" edit setup sheet"_s);
        // An empty optional closes the edit sheet; this sheet has no separate flag for being
        // shown.
        sheet->setSetupToEdit(std::nullopt);
        store.setShowingTabConfiguration(false);
    }

    void SetUp() override
    {
        HomeStoreFixture::SetUp();
        TestMainBundle::installBrowsers();
        UserDefaults::standard().setString(u"applicationsPath"_s, m_applications);
        // A local server takes the place of the network, so windows that fetch something do not
        // depend on a connection.
        m_server.standInForNetwork();
        // The answer is remembered statically, beyond one test. It is dropped here and again in
        // TearDown, so no road starts with what another one found out.
        BraveCompatibility::forgetAnswer();
    }

    void TearDown() override
    {
        WindowManager::shared().closeAllHomescreenWindows();
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        // Qt carries out deleteLater() only in an event loop or when these events are sent
        // explicitly. Without this, closed windows could live on into the next test and turn up
        // among its top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BraveCompatibility::forgetAnswer();
    }

    // Each entry is the state's label, the path of elements down to the control, and what is wrong
    // with it. Faults are gathered instead of asserted, so one run shows them all.
    QStringList m_faults;
    int m_checks = 0;
    LoopbackHttpServer m_server;
    ManualTimers m_clock;

private:
    // Decides whether an element counts as something to press, by its role, then by its actions,
    // and last by the mouse cursor. One match is enough.
    static bool pressable(QAccessibleInterface* element)
    {
        static const QSet<QAccessible::Role> pressRoles{
            QAccessible::Button,     QAccessible::CheckBox,       QAccessible::RadioButton,
            QAccessible::ButtonMenu, QAccessible::ButtonDropDown, QAccessible::Link,
            QAccessible::PageTab,    QAccessible::ListItem,       QAccessible::ComboBox};
        if (pressRoles.contains(element->role()))
            return true;
        // Null for elements that offer no actions.
        if (QAccessibleActionInterface* actions = element->actionInterface()) {
            const QStringList names = actions->actionNames();
            if (names.contains(QAccessibleActionInterface::pressAction()) ||
                names.contains(QAccessibleActionInterface::toggleAction()))
                return true;
        }
        // A custom-drawn control that takes clicks shows the pointing hand over itself.
        const auto* widget = qobject_cast<const QWidget*>(element->object());
        // QWidget::cursor() returns the parent's cursor if the widget has none of its own. Without
        // the WA_SetCursor test, every plain label inside a clickable card would count as a
        // control.
        return widget && widget->testAttribute(Qt::WA_SetCursor) &&
               widget->cursor().shape() == Qt::PointingHandCursor;
    }

    static QString step(QAccessibleInterface* element)
    {
        // Names an element for the report by class and object name, as in QPushButton "install".
        // Elements without a QObject of their own, such as items of a view, show as "?".
        const QObject* object = element->object();
        QString name = object ? QString::fromLatin1(object->metaObject()->className()) : u"?"_s;
        if (object && !object->objectName().isEmpty())
            name += u" \""_s + object->objectName() + u'"';
        return name;
    }

    // A control that is on or off, or one of several, says which it is.
    void checkState(QAccessibleInterface* element, const QString& where)
    {
        const QAccessible::State state = element->state();
        const QAccessible::Role role = element->role();
        const auto* button = qobject_cast<const QAbstractButton*>(element->object());
        // A checkable push button need not have the check box role, so the widget behind the
        // element is asked as well.
        if (role == QAccessible::CheckBox || role == QAccessible::RadioButton ||
            (button && button->isCheckable())) {
            if (!state.checkable)
                m_faults << where + u": not checkable"_s;
            // Only a real button offers a state to compare with. For elements drawn by hand, just
            // the checkable flag above is required.
            if (button && bool(state.checked) != button->isChecked())
                m_faults << where + u": checked state not reported"_s;
        }
        if (role == QAccessible::PageTabList) {
            int tabs = 0;
            for (int i = 0; i < element->childCount(); ++i) {
                QAccessibleInterface* tab = element->child(i);
                // A tab bar may have other children, such as QTabBar's scroll buttons, which are
                // not counted as tabs.
                if (!tab || tab->role() != QAccessible::PageTab)
                    continue;
                ++tabs;
                if (!tab->state().selectable)
                    m_faults << where + u" > "_s + tab->text(QAccessible::Name) + u": tab not selectable"_s;
            }
            // A tab list in which no page tab can be found would tell the user nothing about the
            // choice, so it is a fault too.
            if (tabs == 0)
                m_faults << where + u": no page tabs"_s;
        }
    }

    // Goes through the tree depth first and extends the path at each level. Visibility is not
    // tested here, so a hidden child that the tree lists is held to the same rules.
    void walk(QAccessibleInterface* element, const QString& path)
    {
        for (int i = 0; i < element->childCount(); ++i) {
            QAccessibleInterface* child = element->child(i);
            // Qt may return null for a child that it counted.
            if (!child)
                continue;
            const QString where = path + u" > "_s + step(child);
            const QAccessible::State state = child->state();
            // Labels and containers may go without a name. Only what takes the focus or a press
            // needs one, while the state check below is made for every element.
            if (state.focusable || pressable(child)) {
                if (child->text(QAccessible::Name).trimmed().isEmpty())
                    m_faults << where + u": no name"_s;
                if (child->role() == QAccessible::Client || child->role() == QAccessible::NoRole)
                    m_faults << where + u": no role"_s;
            }
            checkState(child, where);
            walk(child, where);
        }
    }
};

TEST_P(AccessibleNamesTest, EveryControlHasANameAndARole)
{
    GetParam().walk(*this);
    // Catches a road that ended without a check, which would otherwise pass with an empty list of
    // faults.
    EXPECT_GT(m_checks, 0);
    // The path holds no position among siblings, so two nameless controls of one class under the
    // same parent give the same text and are reported once.
    m_faults.removeDuplicates();
    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.join(u'\n').toStdString();
}

// Each entry runs as a test of its own with a new fixture, so the roads do not depend on each
// other or on their order. An assertion that fails inside a road leaves only its lambda; the
// faults found up to then are still reported.
const Road roads[] = {
    {"Home",
     [](AccessibleNamesTest& test) {
         test.home();
         test.check(u"home, empty"_s);
         UserDefaults::standard().setBool(BraveCompatibility::ForceNoticeKey, true);
         test.writeApp(u"Mail"_s);
         test.writeApp(u"Team Chat"_s, true);
         test.home().store()->loadApps();
         // The rows are built some time after loadApps() returns. Waiting for both keeps the check
         // from walking a list that is still empty.
         ASSERT_TRUE(TestEnvironment::processEventsUntil(
             [&] { return test.home().appLibraryPanel()->list()->builtRows().size() == 2; }));
         test.check(u"home, list"_s);
         test.home().store()->setShowingDockPinningTutorial(true);
         test.check(u"home, Dock tutorial"_s);
         test.home().store()->setShowingDockPinningTutorial(false);
         test.home().setShowingBraveNotice(true);
         test.check(u"home, Brave notice"_s);
         test.home().setShowingBraveNotice(false);
     }},
    {"CreationSheet",
     [](AccessibleNamesTest& test) {
         test.home().setShowingAppCreation(true);
         AppCreationWizardView* wizard = AccessibleNamesTest::wizardIn(test.home().creationSheet()->dialog());
         ASSERT_NE(wizard, nullptr);
         test.walkWizard(*wizard, u"creation sheet"_s);
     }},
    {"EditSheet",
     [](AccessibleNamesTest& test) {
         test.writeApp(u"Mail"_s);
         HomescreenStore& store = *test.home().store();
         store.loadApps();
         // first() below needs at least one app, and the list fills only after loadApps() has
         // returned.
         ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !store.apps().isEmpty(); }));
         // The app is chosen before the sheet is shown, so that the sheet opens with something to
         // edit.
         store.setEditingApp(store.apps().first());
         store.setShowingAppEdit(true);
         ASSERT_NE(AccessibleNamesTest::wizardIn(test.home().editSheet()->dialog()), nullptr);
         test.check(u"edit sheet"_s);
     }},
    {"WizardWindow",
     [](AccessibleNamesTest& test) {
         AppCreationWizardHostingController::showWizard();
         AppCreationWizardView* wizard = nullptr;
         // The window is looked up by its object name among all top-level widgets. The visibility
         // test passes over one that is closed but not yet deleted.
         for (QWidget* window : QApplication::topLevelWidgets())
             if (window->objectName() == u"AppCreationWizardWindow"_s && window->isVisible())
                 wizard = window->findChild<AppCreationWizardView*>();
         ASSERT_NE(wizard, nullptr);
         test.walkWizard(*wizard, u"wizard window"_s);
     }},
    {"Suggestions",
     [](AccessibleNamesTest& test) {
         // Installed before the window opens, so the suggestions come from these two entries: a
         // single site and a template with two tabs.
         SuggestionsTestSupport::installResource(
             SuggestionsTestSupport::allSection({SuggestionsTestSupport::row(
                 u"Popular Apps"_s,
                 {SuggestionsTestSupport::item(u"Chatter"_s, u"https://chatter.example.com"_s,
                                               {{u"category"_s, u"communication"_s},
                                                {u"isPopular"_s, true},
                                                {u"description"_s, u"Team messages"_s}}),
                  SuggestionsTestSupport::item(
                      u"Morning Desk"_s, u"https://mail.example.com"_s,
                      {{u"category"_s, u"workspaces"_s},
                       {u"isTemplate"_s, true},
                       {u"tabs"_s,
                        QVariantList{u"https://mail.example.com"_s, u"https://notes.example.com"_s}}})})}));
         test.home().setShowingAppSuggestions(true);
         QDialog* sheet = test.home().suggestionsSheet()->dialog();
         ASSERT_NE(sheet, nullptr);
         auto* suggestions = sheet->findChild<AppSuggestionsView*>();
         ASSERT_NE(suggestions, nullptr);
         // The cards are built later than the sheet, and cardAt(0) below needs one.
         ASSERT_TRUE(TestEnvironment::processEventsUntil(
             [&] { return !suggestions->grid()->builtPositions().isEmpty(); }));
         test.check(u"suggestions"_s);
         suggestions->installSuggestion(suggestions->grid()->cardAt(0)->suggestion());
         // The install sheet also appears with a delay, so its pointer is polled until it is set.
         ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return suggestions->installSheet(); }));
         test.check(u"suggestion's install sheet"_s);
     }},
    {"About",
     [](AccessibleNamesTest& test) {
         AboutHostingController::showAboutWindow();
         test.check(u"About"_s);
     }},
    {"Onboarding",
     [](AccessibleNamesTest& test) {
         OnboardingHostingController::presentOnboarding();
         test.check(u"onboarding"_s);
     }},
    {"Settings",
     [](AccessibleNamesTest& test) {
         TessavineSettingsHostingController::showSharedSettings();
         test.check(u"settings"_s);
     }},
    {"Export",
     [](AccessibleNamesTest& test) {
         ExportConfigHostingController::showExportWindow();
         test.check(u"export"_s);
     }},
    {"AppUpdater",
     [](AccessibleNamesTest& test) {
         AppUpdaterHostingController::showAppUpdater();
         test.check(u"app updater"_s);
     }},
    {"ClassicAbout",
     [](AccessibleNamesTest& test) {
         VKAboutWindowController::sharedController().showWindow();
         test.check(u"classic About"_s);
     }},
    {"OnePageForm",
     [](AccessibleNamesTest& test) {
         QWidget* window = SwiftUIIntegration::shared().testSwiftUIIntegration();
         auto* form = window->findChild<AppCreationView*>();
         ASSERT_NE(form, nullptr);
         form->store().setIsTabbedApp(true);
         test.check(u"one-page form"_s);

         // Chromium alone passes as installed, whatever the machine really has. It has to be in
         // place before the sheet opens.
         BrowserSelectionSheet::InstalledProbe probe(installedOnly({BrowserType::chromium}));
         form->setShowingBrowserSelection(true);
         QCoreApplication::processEvents();
         auto* browsers = form->browserSheet()->dialog()->findChild<BrowserSelectionSheet*>();
         ASSERT_NE(browsers, nullptr);
         test.check(u"one-page browser sheet"_s);
         browsers->selectBrowser(BrowserType::opera);
         test.check(u"one-page browser settings sheet"_s);
         browsers->setShowingSettings(false);
         form->setShowingBrowserSelection(false);

         form->store().setShowingTabConfiguration(true);
         test.check(u"one-page tab sheet"_s);
         form->store().setShowingTabConfiguration(false);

         SwiftUIIntegration::shared().showAppCreationSheetIn(window);
         test.check(u"one-page form as a sheet"_s);
     }},
    {"ClassicAppEditor",
     [](AccessibleNamesTest& test) {
         VKAppEditor* editor = VKAppEditorWindows::showNewApp();
         test.check(u"classic editor"_s);
         editor->browserButton()->click();
         // The browser panel slides in, and the check is meant for the panel in its final place.
         finishClassicSlides(editor->window());
         test.check(u"classic editor's browser panel"_s);
         editor->downloadButton()->click();
         test.check(u"classic editor's download menu"_s);
         // An open menu is a visible top-level widget and would be walked again by every check
         // that follows.
         editor->downloadMenu()->close();
         editor->backBrowserSelect();
         finishClassicSlides(editor->window());
         editor->styleButton()->click();
         test.check(u"classic editor's icon style popover"_s);
         const QString appID = test.writeApp(u"Mail"_s);
         const QString bundle =
             VKAppTracker::getTracker().value(appID).toMap().value(u"appPath"_s).toString();
         // Edit mode asks for the app through an open panel, which this answers with Mail's bundle
         // as the registry has it. The responder is static, so it is cleared as soon as the window
         // is there.
         OpenPanel::setResponder([bundle](const OpenPanel&) { return std::optional(bundle); });
         VKAppEditorWindows::showEditApp();
         OpenPanel::setResponder({});
         test.check(u"classic editor, edit mode"_s);
     }},
    {"ClassicExportList",
     [](AccessibleNamesTest& test) {
         // Each app gets a configuration with its name before the window is made. The ampersand in
         // the second name is the character Qt reads as a shortcut mark in button texts.
         for (const QString& name : {u"Mail"_s, u"Notes & Tasks"_s})
             AppConfigFile::write(test.writeApp(name), {{AppConfigFile::AppName, name}});
         VKExporterController::makeWindow()->show();
         test.check(u"classic export list"_s);
     }},
    {"ExtensionChooser",
     [](AccessibleNamesTest& test) {
         // The files below make up a small browser profile folder: "Local State" names one
         // profile, "Default", shown as "Personal" and last used, and its preferences hold one
         // extension. The extension's key is 32 times the letter a, since such ids are 32 letters
         // long.
         const QString data = TestEnvironment::home() + u"/.config/google-chrome"_s;
         auto json = [](const QVariantMap& map) {
             return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson();
         };
         TestEnvironment::writeFile(
             data + u"/Local State"_s,
             json({{u"profile"_s,
                    QVariantMap{{u"info_cache"_s,
                                 QVariantMap{{u"Default"_s, QVariantMap{{u"name"_s, u"Personal"_s}}}}},
                                {u"last_used"_s, u"Default"_s}}}}));
         const QVariantMap extension{{u"from_webstore"_s, true},
                                     {u"manifest"_s, QVariantMap{{u"name"_s, u"Notes Helper"_s}}}};
         TestEnvironment::writeFile(
             data + u"/Default/Secure Preferences"_s,
             json({{u"extensions"_s,
                    QVariantMap{{u"settings"_s, QVariantMap{{QString(32, u'a'), extension}}}}}}));
         // The shared manager outlives single tests. Its profiles are dropped after the files are
         // written and before the window opens, so the chooser works from these files.
         ApplicationManager::sharedManager().setProfiles(std::nullopt);
         VKChooseExtentionsController* chooser = VKChooseExtentionsController::showInWindow();
         QCoreApplication::processEvents();
         test.check(u"extension chooser, extensions"_s);
         // The window opens on the extensions; segment 1 is the profiles page.
         chooser->segControl()->setSelectedSegment(1);
         test.check(u"extension chooser, profiles"_s);
     }},
    {"ClassicTiles",
     [](AccessibleNamesTest& test) {
         ClassicTilesWindow* window = ClassicTilesWindow::showWindow();
         test.check(u"classic tiles"_s);
         // The setting and the small executable script together give the tile a browser to offer,
         // and both must be there before the install button is clicked.
         UserDefaults::standard().setString(u"chromiumPath"_s, TestEnvironment::home() + u"/chromium"_s);
         TestEnvironment::writeExecutable(TestEnvironment::home() + u"/chromium"_s, "#!/bin/sh\n");
         window->catalogueItem()->findChild<QPushButton*>(u"install"_s)->click();
         test.check(u"classic tiles, browser menu"_s);
     }},
    {"ClassicEditAppController",
     [](AccessibleNamesTest& test) {
         test.writeApp(u"Mail"_s);
         const QString bundle = test.bundle(u"Mail"_s);
         OpenPanel::setResponder([bundle](const OpenPanel&) { return std::optional<QString>(bundle); });
         VKEditAppController::showEditAppController();
         OpenPanel::setResponder({});
         // The window is looked for by its content, as no pointer to it is kept here. check()
         // would also accept a screen without it, so its presence is asserted first.
         bool open = false;
         for (QWidget* window : QApplication::topLevelWidgets())
             open = open || (window->isVisible() && window->findChild<VKEditAppController*>());
         ASSERT_TRUE(open);
         test.check(u"classic edit-app page"_s);
     }},
    {"BulkCreator",
     [](AccessibleNamesTest& test) {
         ClassicPageHost* host = VKBulkCreatorController::showBulkCreator();
         auto* page = static_cast<VKBulkCreatorController*>(host->page());
         test.check(u"bulk creator, one row"_s);
         // One row is there from the start, so two additions make the three rows named in the
         // label.
         page->manager()->addAppAction();
         page->manager()->addAppAction();
         page->chooseBrowser(u"chrome"_s);
         test.check(u"bulk creator, three rows and the notice"_s);
     }},
};

// A fixture for tests that work the controls instead of walking them. It finds elements by role
// and name, the way a screen reader's user would ask for them.
class AccessibleSwitchesTest : public HomeStoreFixture
{
protected:
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        // As in the other fixture, closed windows are really deleted here and cannot be found by
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void collect(QAccessibleInterface* element, QAccessible::Role role,
                        QList<QAccessibleInterface*>& found)
    {
        for (int i = 0; i < element->childCount(); ++i) {
            QAccessibleInterface* child = element->child(i);
            if (!child)
                continue;
            // An invisible element is left out, but the search still goes on below it.
            if (child->role() == role && !child->state().invisible)
                found << child;
            collect(child, role, found);
        }
    }
    // Returns the first visible element in tree order with exactly this name, or null if there is
    // none, so the callers assert before using it.
    static QAccessibleInterface* named(QWidget* window, QAccessible::Role role, const QString& name)
    {
        QList<QAccessibleInterface*> found;
        collect(QAccessible::queryAccessibleInterface(window), role, found);
        for (QAccessibleInterface* element : found) {
            if (element->text(QAccessible::Name) == name)
                return element;
        }
        return nullptr;
    }
};

// Driven as a screen reader drives it: each switch of the settings window says whether it
// is on, its toggle and press actions change it as a click does, and the change is stored
// and stays stored when the window closes; the tabs are page tabs that a press selects.
TEST_F(AccessibleSwitchesTest, SettingsSwitchesAndTabsWorkThroughTheirAccessibleActions)
{
    TessavineSettingsHostingController::showSharedSettings();
    QWidget* window = TessavineSettingsHostingController::shared()->window();
    QCoreApplication::processEvents();
    UserDefaults& defaults = UserDefaults::standard();

    // Each pair is the name a user hears and the key the switch is stored under. Every switch must
    // start off and is left off again: toggle turns it on, press turns it off. Incognito comes
    // last because multi-tab, which it turns on as well, would then fail the test for starting
    // off.
    const std::pair<QString, QString> switches[] = {
        {u"Register App as Browser"_s, u"defaultRegisterAsBrowser"_s},
        {u"Enable Multi-Tab Support"_s, u"defaultTabbedApps"_s},
        {u"Automatic App Updates"_s, u"automaticAppUpdates"_s},
        // Last: turning it on also turns multi-tab on.
        {u"Enable Incognito Mode"_s, u"defaultIncognitoMode"_s},
    };
    for (const auto& [name, key] : switches) {
        SCOPED_TRACE(name.toStdString());
        QAccessibleInterface* element = named(window, QAccessible::CheckBox, name);
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(element->state().checkable);
        ASSERT_FALSE(element->state().checked);
        QAccessibleActionInterface* actions = element->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
        EXPECT_TRUE(element->state().checked);
        EXPECT_TRUE(defaults.boolForKey(key));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        EXPECT_FALSE(element->state().checked);
        EXPECT_FALSE(defaults.boolForKey(key));
    }

    // Turned on through the bus and the window closed at once: the change is kept.
    QAccessibleInterface* updates = named(window, QAccessible::CheckBox, u"Automatic App Updates"_s);
    ASSERT_NE(updates, nullptr);
    updates->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Closed before any event is processed, so a store that waits for the event loop has to be
    // completed by the closing itself.
    window->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(defaults.boolForKey(u"automaticAppUpdates"_s));

    TessavineSettingsHostingController::showSharedSettings();
    QCoreApplication::processEvents();
    // Looked up only after the window is shown again; the elements found before it was closed are
    // not used any more.
    QAccessibleInterface* browsers = named(window, QAccessible::PageTab, u"Browsers"_s);
    ASSERT_NE(browsers, nullptr);
    EXPECT_TRUE(browsers->state().selectable);
    EXPECT_FALSE(browsers->state().selected);
    ASSERT_NE(browsers->parent(), nullptr);
    EXPECT_EQ(browsers->parent()->role(), QAccessible::PageTabList);
    browsers->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(browsers->state().selected);
    auto* view = window->findChild<TessavineSettingsView*>();
    ASSERT_NE(view, nullptr);
    // The tab's accessible state could change on its own, so the page the view really shows is
    // compared too.
    EXPECT_EQ(view->selectedTab(), SettingsTab::browsers);
}

// Voice control and screen readers can set a field's text through the accessibility
// interface (over the bus: SetTextContents) instead of typing it: the text the field then
// shows must be the text the form works with.
TEST_F(AccessibleSwitchesTest, TextSetThroughTheAccessibleInterfaceIsTheTextTheFormsUse)
{
    HomescreenIntegration::showHomescreenWindow();
    QCoreApplication::processEvents();
    HomescreenView& home =
        *HomescreenHostingController::of(HomescreenIntegration::homescreenWindow())->hostingController();
    auto* library = home.findChild<AppLibraryPanel*>();
    ASSERT_NE(library, nullptr);
    home.setShowingAppCreation(true);
    QCoreApplication::processEvents();
    AppCreationWizardView* wizard = home.creationSheet()->dialog()->findChild<AppCreationWizardView*>();
    ASSERT_NE(wizard, nullptr);
    auto* basics = wizard->findChild<BasicsStepView*>();
    ASSERT_NE(basics, nullptr);
    // Tabs are switched on before the tab sheet opens, and the sheet must be open before its
    // address field can be found. The one-page form below follows the same order.
    wizard->store().setIsTabbedApp(true);
    wizard->store().setShowingTabConfiguration(true);
    QCoreApplication::processEvents();
    auto* wizardTab = wizard->tabConfigurationSheet()->dialog()->findChild<QLineEdit*>(u"urlField"_s);
    ASSERT_NE(wizardTab, nullptr);
    QWidget* formWindow = SwiftUIIntegration::shared().testSwiftUIIntegration();
    auto* form = formWindow->findChild<AppCreationView*>();
    ASSERT_NE(form, nullptr);
    form->store().setIsTabbedApp(true);
    QCoreApplication::processEvents();
    form->configureTabsButton()->click();
    QCoreApplication::processEvents();
    auto* firstTab = form->tabSheet()->dialog()->findChild<QLineEdit*>(u"tabURLField"_s);
    ASSERT_NE(firstTab, nullptr);

    // Each row pairs a field with a function that reads the value its form works with. The
    // functions capture by reference and read when called, so they see the state after the text
    // was set.
    const struct
    {
        const char* field;
        QLineEdit* edit;
        QString text;
        std::function<QString()> used;
    } fields[] = {
        {"home search", library->searchField(), u"Mail"_s,
         [&] {
             return home.store()->searchText();
         }},
        {"wizard address", basics->urlField(), u"https://mail.example.com"_s,
         [&] {
             return wizard->store().appURL();
         }},
        {"wizard name", basics->nameField(), u"Mail Box"_s,
         [&] {
             return wizard->store().appName();
         }},
        {"wizard tab", wizardTab, u"https://calendar.example.com"_s,
         [&] {
             return wizard->store().tabs().constFirst()->url();
         }},
        {"one-page address", form->addressField(), u"https://mail.example.com"_s,
         [&] {
             return form->store().appURL();
         }},
        {"one-page tab", firstTab, u"https://calendar.example.com"_s,
         [&] {
             return form->store().tabs().constFirst()->url();
         }},
    };
    for (const auto& [field, edit, text, used] : fields) {
        SCOPED_TRACE(field);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(element, nullptr);
        ASSERT_NE(element->editableTextInterface(), nullptr);
        // The range from 0 to the present length replaces the whole text; for an empty field it is
        // 0 to 0, a plain insertion.
        element->editableTextInterface()->replaceText(0, int(edit->text().size()), text);
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->text(), text);
        // The field showing the text is not enough. QLineEdit sends textEdited only for a user's
        // typing, so a form that listened to that signal alone would keep its old value here.
        EXPECT_EQ(used(), text);
    }
}

// Stands after the definition of roads, whose entries it copies when the suite is registered. A
// failing road shows up under its own name, such as
// Roads/AccessibleNamesTest.EveryControlHasANameAndARole/Home.
INSTANTIATE_TEST_SUITE_P(Roads, AccessibleNamesTest, ::testing::ValuesIn(roads),
                         [](const ::testing::TestParamInfo<Road>& info) { return info.param.name; });

} // namespace
