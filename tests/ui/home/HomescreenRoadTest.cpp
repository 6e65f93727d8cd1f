// One home window, the whole way: an app created through the wizard sheet, edited (renamed,
// made tabbed with a second tab), duplicated and deleted; after each step the bundles, the
// registry and the per-app configurations are read back and the library is checked.

#include "tests/support/OfflineAppsFolderTest.h"
#include "tests/ui/wizard/views/WizardViewsTestSupport.h"

#include "ui/home/AppLibraryList.h"
#include "ui/home/AppLibraryPanel.h"
#include "ui/home/AppRow.h"
#include "ui/home/HomescreenHostingController.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/home/HomescreenView.h"
#include "ui/home/WelcomePanel.h"
#include "ui/home/WindowManager.h"
#include "ui/home/store/HomescreenStore.h"
#include "ui/kit/PrimaryButton.h"
#include "ui/wizard/views/WizardSheet.h"

#include "engine/AppConfigFile.h"
#include "engine/VKAppTracker.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"

#include <QDialog>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// Drives one home window through the life of an app: created, edited, duplicated and deleted, each
// step building on the state the last one left. Actions go through the window's own buttons and
// row menus, and the wizard sheets are walked to "Done" by a shared helper. After each step the
// shown list is compared with the bundles on disk and with the registry joined to the per-app
// configurations. The steps cannot be reordered, since the identifier taken after creation and the
// names expected later depend on them.
class HomescreenRoadTest : public OfflineAppsFolderTest
{
protected:
    void TearDown() override
    {
        // Closing may only schedule the deletion of the windows, and processEvents does not
        // reliably carry out deferred deletes. Sending them explicitly destroys the widgets here,
        // while the clock and alert recorder members still exist.
        WindowManager::shared().closeAllHomescreenWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns null when the sheet has no dialog or the dialog holds no wizard, so callers check
    // the result first. The pointer belongs to the dialog: once "Done" has closed it, the next
    // step must fetch a new one.
    static AppCreationWizardView* wizardIn(WizardSheet* sheet)
    {
        return sheet->dialog() ? sheet->dialog()->findChild<AppCreationWizardView*>() : nullptr;
    }

    // Continue to the review step, the primary button there, the work to its end, "Done".
    void finishWizard(AppCreationWizardView& wizard)
    {
        // A fatal failure inside a helper returns only from that helper; this wrapper stops the
        // clicks that would follow on the wrong page.
        ASSERT_NO_FATAL_FAILURE(walkToReview(wizard));
        click(primaryButton(wizard));
        // The clock is passed along so that the work's timers are moved by the test rather than by
        // waiting in real time.
        ASSERT_TRUE(finishCreation(wizard.store(), m_clock));
        // The first alert is read only when the check fails, that is, when the list is not empty,
        // so its text can explain a failed creation.
        ASSERT_TRUE(m_alerts.alerts().isEmpty()) << m_alerts.alerts().first().messageText.toStdString();
        // The same helper finds the primary button on every page, so the success page must be
        // showing before the next click is taken as "Done".
        ASSERT_TRUE(wizard.store().showingSuccess());
        click(primaryButton(wizard));      // "Done"
        QCoreApplication::processEvents(); // the home view's reactions come a turn later
    }

    // Triggers the first item with exactly this text in the row at a zero-based position. It
    // returns straight after the trigger, because the action can rebuild the rows and with them
    // the menu being searched.
    static void chooseInRowMenu(HomescreenView& view, int position, const QString& item)
    {
        // Rows are fetched on each call and not kept between steps, since a changed list gets new
        // ones.
        const QList<AppRow*> rows = view.appLibraryPanel()->list()->builtRows();
        ASSERT_LT(position, rows.size());
        for (QAction* action : rows[position]->gearMenu()->actions())
            if (action->text() == item)
                return action->trigger();
        FAIL() << "no menu item " << item.toStdString();
    }

    static QStringList shownNames(const HomescreenView& view)
    {
        QStringList names;
        for (const TessavineApp& app : view.appLibraryPanel()->list()->apps())
            names << app.name;
        return names;
    }

    // Every registered app: its name in its configuration, keyed by the bundle path.
    static QMap<QString, QString> registeredApps()
    {
        // The map sorts by bundle path, so comparisons do not depend on the order of the
        // registry's identifiers. An entry without appPath would appear under an empty key and
        // make the comparison fail.
        QMap<QString, QString> apps;
        const QVariantMap registry = VKAppTracker::getTracker();
        for (auto it = registry.cbegin(); it != registry.cend(); ++it)
            apps.insert(it.value().toMap().value(u"appPath"_s).toString(),
                        AppConfigFile::read(it.key()).value(AppConfigFile::AppName).toString());
        return apps;
    }

    ManualTimers m_clock;
    // Alerts gather here over the whole test, which is why finishWizard can demand an empty list
    // and the delete step can expect exactly one.
    AlertRecorder m_alerts;
};

TEST_F(HomescreenRoadTest, CreateEditDuplicateAndDeleteInOneWindow)
{
    HomescreenIntegration::showHomescreenWindow();
    // This reference is used to the end of the test, so the window must stay open through all four
    // steps.
    HomescreenView& view =
        *HomescreenHostingController::of(HomescreenIntegration::homescreenWindow())->hostingController();
    EXPECT_EQ(view.appLibraryPanel()->content(), AppLibraryPanel::Content::NoApps);

    // 1. Create.
    view.welcomePanel()->createNewAppButton()->click();
    AppCreationWizardView* creator = wizardIn(view.creationSheet());
    ASSERT_NE(creator, nullptr);
    fillBasics(*creator, u"https://mail.example.com/inbox"_s, u"Mail Box"_s);
    finishWizard(*creator);
    EXPECT_FALSE(view.showingAppCreation());
    // The dialog is gone at this point, and creator with it; it must not be used below.
    EXPECT_EQ(view.creationSheet()->dialog(), nullptr);
    EXPECT_EQ(shownNames(view), QStringList{u"Mail Box"_s});
    EXPECT_EQ(registeredApps(), (QMap<QString, QString>{{bundle(u"Mail Box"_s), u"Mail Box"_s}}));
    EXPECT_TRUE(QFileInfo(bundle(u"Mail Box"_s) + u"/Contents/MacOS/Mail Box"_s).isExecutable());
    // With a single app registered, the first key is that app's identifier. It is kept to read the
    // configuration again after the rename.
    const QString id = VKAppTracker::getTracker().firstKey();

    // 2. Edit: renamed, and tabbed with a second tab.
    chooseInRowMenu(view, 0, u"Edit"_s);
    ASSERT_TRUE(view.store()->showingAppEdit());
    AppCreationWizardView* editor = wizardIn(view.editSheet());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(basicsStep(*editor), nullptr);
    // The name is typed into the real field, whereas the tabs below are set directly in the
    // wizard's store.
    replaceText(basicsStep(*editor)->nameField(), u"Post Box"_s);
    editor->store().setIsTabbedApp(true);
    editor->store().setTabs({std::make_shared<TabItem>(u"https://mail.example.com/inbox"_s),
                             std::make_shared<TabItem>(u"https://mail.example.com/sent"_s)});
    finishWizard(*editor);
    EXPECT_FALSE(view.store()->showingAppEdit());
    EXPECT_FALSE(view.store()->editingApp().has_value());
    EXPECT_EQ(view.editSheet()->dialog(), nullptr);
    EXPECT_EQ(shownNames(view), QStringList{u"Post Box"_s});
    // A rename has to leave nothing at the old path; otherwise the edit would have made a second
    // app.
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Mail Box"_s)));
    EXPECT_EQ(registeredApps(), (QMap<QString, QString>{{bundle(u"Post Box"_s), u"Post Box"_s}}));
    // Read with the identifier from before the edit, so the checks below also prove that renaming
    // keeps the identifier.
    const QVariantMap edited = AppConfigFile::read(id);
    EXPECT_EQ(edited.value(AppConfigFile::NeedTab), true);
    EXPECT_EQ(edited.value(AppConfigFile::TabList).toStringList(),
              QStringList({u"https://mail.example.com/inbox"_s, u"https://mail.example.com/sent"_s}));
    EXPECT_EQ(view.store()->apps().first().appType, TessavineApp::AppType::tabbed);

    // 3. Duplicate: the wizard of a copy without a bundle, closed by "Done" as well.
    chooseInRowMenu(view, 0, u"Duplicate"_s);
    // Duplicating opens in the same sheet as editing, which therefore had to be closed by the
    // previous step.
    AppCreationWizardView* duplicator = wizardIn(view.editSheet());
    ASSERT_NE(duplicator, nullptr);
    finishWizard(*duplicator);
    EXPECT_FALSE(view.store()->showingAppEdit());
    EXPECT_EQ(view.editSheet()->dialog(), nullptr);
    // No name is entered for the copy: "Post Box 2" is what the duplicate proposes by itself.
    EXPECT_EQ(shownNames(view), QStringList({u"Post Box"_s, u"Post Box 2"_s}));
    EXPECT_EQ(registeredApps(), (QMap<QString, QString>{{bundle(u"Post Box"_s), u"Post Box"_s},
                                                        {bundle(u"Post Box 2"_s), u"Post Box 2"_s}}));
    EXPECT_EQ(view.appLibraryPanel()->footerText(), u"2 apps"_s);

    // 4. Delete the first one, confirmed.
    m_alerts.answerWith({u"Delete"_s});
    chooseInRowMenu(view, 0, u"Delete"_s);
    // Fatal, since the next line reads the first alert. One is the total for the test: the three
    // wizard runs each required none.
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts().first().messageText, u"Delete Post Box?"_s);
    // The row does not have to be gone when the menu action returns, so the list is polled while
    // events are handled.
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return shownNames(view).size() == 1; }));
    EXPECT_EQ(shownNames(view), QStringList{u"Post Box 2"_s});
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Post Box"_s)));
    // Only the copy remains, which shows that it has its own bundle and registry entry and does
    // not lean on the app it was made from.
    EXPECT_EQ(registeredApps(), (QMap<QString, QString>{{bundle(u"Post Box 2"_s), u"Post Box 2"_s}}));
    EXPECT_EQ(view.appLibraryPanel()->footerText(), u"1 app"_s);
}

} // namespace
