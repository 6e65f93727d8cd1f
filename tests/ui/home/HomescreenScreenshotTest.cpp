// Pictures of the home window in each of its states and sheets, light and dark, for people
// to look at.

#include "tests/ui/home/store/HomeStoreFixture.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/home/AppLibraryList.h"
#include "ui/home/AppLibraryPanel.h"
#include "ui/home/AppRow.h"
#include "ui/home/BraveCompatibility.h"
#include "ui/home/HomescreenHostingController.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/home/HomescreenView.h"
#include "ui/home/WindowManager.h"
#include "ui/wizard/views/WizardSheet.h"

#include "shell/MainMenu.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/DesktopDock.h"
#include "platform/widgets/AlertWindow.h"

#include <QAction>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Puts the home window into one state after another and saves a picture of each, with every test
// run once per appearance. Tests open the window through one helper and hand widgets to another,
// which waits for a running cross-fade before grabbing. Apps are written as files first, so a
// window that is already open must reload its store to show them. Few values are checked: a test
// fails mainly when a sheet, row or alert does not appear, and the look itself is left to the
// viewer.
class HomescreenScreenshotTest : public InBothAppearances<HomeStoreFixture>
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the setting and the dropped answer follow it, so both
        // hold when the test opens its window.
        InBothAppearances::SetUp();
        UserDefaults::standard().setBool(DesktopDock::CreateDesktopEntriesKey, true);
        BraveCompatibility::forgetAnswer();
    }
    // Windows are closed and their deferred deletions carried out before the base fixture is torn
    // down, so no widget outlives what the fixture provides. The kept answer is dropped last, or
    // the forced banner would carry over into the next test.
    void TearDown() override
    {
        WindowManager::shared().closeAllHomescreenWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InBothAppearances::TearDown();
        BraveCompatibility::forgetAnswer();
    }

    HomescreenView* openWindow()
    {
        HomescreenIntegration::showHomescreenWindow();
        // One turn of the event loop lets the new window's posted layout and update events take
        // effect before its size or rows are read.
        QCoreApplication::processEvents();
        return HomescreenHostingController::of(HomescreenIntegration::homescreenWindow())
            ->hostingController();
    }

    // The wait looks through the whole top-level window of the widget, so a fade elsewhere in the
    // same window also holds back the picture. A menu or dialog is its own window and is searched
    // by itself.
    void save(QWidget* widget, const QString& state)
    {
        // The library's cross-fade has ended.
        TestEnvironment::processEventsUntil(
            [widget] { return widget->window()->findChildren<QWidget*>(u"crossFadeSnapshot"_s).isEmpty(); });
        saveSchemeScreenshot(widget->grab().toImage(), u"home-"_s + state);
    }
};

TEST_P(HomescreenScreenshotTest, SavesEveryState)
{
    HomescreenView* view = openWindow();
    QWidget* window = view->window();
    EXPECT_EQ(window->size(), QSize(750, 500));
    save(window, u"empty"_s);

    // Only "Team Chat" gets true as the second argument, so the list shows both kinds of app side
    // by side.
    for (const QString& name : {u"Mail"_s, u"Calendar"_s, u"Team Chat"_s, u"Docs"_s})
        writeApp(name, name == u"Team Chat"_s);
    // The files were written behind the open window's back; without this reload the picture would
    // still show the empty state.
    view->store()->loadApps();
    save(window, u"list"_s);

    AppRow* row = view->appLibraryPanel()->list()->builtRows().first();
    // The hover is sent as an event, so the picture does not depend on where the real pointer is.
    sendEnter(row);
    // Jumping to the full duration puts the animation at its final frame at once, instead of
    // catching the gear half faded in.
    row->gearTransition()->setCurrentTime(row->gearTransition()->duration());
    save(window, u"row-hover"_s);
    // popup() returns at once, whereas exec() would block here until the menu closed. The offset
    // of one button height places the menu right below the gear.
    row->gearMenu()->popup(row->gearButton()->mapToGlobal(QPoint(0, row->gearButton()->height())));
    QCoreApplication::processEvents();
    save(row->gearMenu(), u"row-menu"_s);
    row->gearMenu()->close();
    sendLeave(row);

    // None of the four names contains this text, so the list filters down to nothing.
    view->store()->setSearchText(u"zzz"_s);
    save(window, u"no-results"_s);
    // The search is cleared because the duplicate sheet below needs a first row to take its menu
    // from.
    view->store()->setSearchText(QString());

    // Pairs a way of opening with the sheet object to look at afterwards. The sheet objects are
    // fetched before anything is opened; their dialogs are asked for only after open() has run.
    struct Sheet
    {
        QString state;
        std::function<void()> open;
        WizardSheet* sheet;
    };
    const QList<Sheet> sheets{
        {u"sheet-creation"_s, [view] { view->setShowingAppCreation(true); }, view->creationSheet()},
        {u"sheet-edit"_s,
         [view] {
             // The app to edit is set before the flag that shows the sheet, so the sheet has its
             // subject when it opens.
             view->store()->setEditingApp(view->store()->apps().first());
             view->store()->setShowingAppEdit(true);
         },
         view->editSheet()},
        {u"sheet-duplicate"_s,
         [view] {
             // Through the row's own item; rows are made anew as the list changes.
             AppRow* first = view->appLibraryPanel()->list()->builtRows().first();
             for (QAction* action : first->gearMenu()->actions())
                 if (action->text() == u"Duplicate"_s)
                     action->trigger();
         },
         view->editSheet()},
        {u"sheet-suggestions"_s, [view] { view->setShowingAppSuggestions(true); }, view->suggestionsSheet()},
        {u"sheet-dock-tutorial"_s, [view] { view->store()->setShowingDockPinningTutorial(true); },
         view->dockTutorialSheet()},
        {u"sheet-brave"_s, [view] { view->setShowingBraveNotice(true); }, view->braveNoticeSheet()},
    };
    for (const Sheet& sheet : sheets) {
        sheet.open();
        // Fatal, because the lines below use the dialog; the state's name tells which entry
        // failed.
        ASSERT_NE(sheet.sheet->dialog(), nullptr) << sheet.state.toStdString();
        // The sheet's layout settles in the turn before it is first drawn.
        QCoreApplication::processEvents();
        save(sheet.sheet->dialog(), sheet.state);
        // Edit and duplicate share one sheet, so each dialog is closed and its events handled
        // before the next entry opens.
        sheet.sheet->dialog()->close();
        QCoreApplication::processEvents();
    }
}

TEST_P(HomescreenScreenshotTest, SavesTheBraveBannerWithTheMenuBarAtTwoWidths)
{
    // Set before the window opens, since the answer is worked out once and then kept. The app is
    // written beforehand too, so no reload is needed.
    UserDefaults::standard().setBool(BraveCompatibility::ForceNoticeKey, true);
    writeApp(u"Mail"_s);
    HomescreenView* view = openWindow();
    // The application gives every window its menu bar, which takes from the content's height.
    MainMenu menu;
    // Set on the layout rather than laid over the window, the menu bar takes its own height and
    // the content is arranged in what is left.
    view->window()->layout()->setMenuBar(menu.makeMenuBar(view->window()));
    QCoreApplication::processEvents();
    save(view->window(), u"brave-banner"_s);
    view->window()->resize(HomescreenIntegration::MaximumSize);
    QCoreApplication::processEvents();
    save(view->window(), u"brave-banner-wide"_s);
}

TEST_P(HomescreenScreenshotTest, SavesTheAlertOfAnAppWhoseBrowserIsMissing)
{
    // Nothing is written at this path in the test's home folder, so the configured browser cannot
    // be found when the app is opened.
    UserDefaults::standard().setString(
        u"chromePath"_s, TestEnvironment::home() + u"/Gone/Google Chrome.app/Contents/MacOS/Google Chrome"_s);
    writeApp(u"Mail"_s);
    HomescreenView* view = openWindow();
    // value(0) gives null for an empty list, which the next line reports as a failure; first()
    // would be invalid there.
    AppRow* row = view->appLibraryPanel()->list()->builtRows().value(0);
    ASSERT_NE(row, nullptr);

    // The real alert window, as the application shows it.
    Alert::setPresenter({&AlertWindow::runModal, &AlertWindow::beginSheetModalForWindow});
    bool shown = false;
    // The timer has to be queued before the double click: the modal alert runs its own event loop
    // inside that call, and the timer fires there. Placed after the click, this code would not be
    // reached while the alert is up.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        save(box, u"missing-browser-alert"_s);
        shown = true;
        // Accepting ends the alert's loop and lets the double click below return, so the picture
        // must be taken before it.
        box->accept();
    });
    QTest::mouseDClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
    // Takes the real alert window out again, so that later tests do not stop at a modal dialog.
    Alert::setPresenter({});
    // Catches the case where the timer ran but found no message box, which would otherwise pass
    // without a picture.
    EXPECT_TRUE(shown);
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(HomescreenScreenshotTest);

} // namespace
