// The home view: its two columns, its five sheets bound to their flags, its reactions to
// the wizard's notifications, the sidebar tint, and the welcome pane.

#include "tests/ui/home/store/HomeStoreFixture.h"
#include "tests/ui/kit/KitTestSupport.h"
#include "tests/ui/wizard/views/WizardViewsTestSupport.h"

#include "shell/MainMenu.h"
#include "ui/home/AppLibraryPanel.h"
#include "ui/home/AppRow.h"
#include "ui/home/BraveCompatibility.h"
#include "ui/home/BraveNoticeBanner.h"
#include "ui/home/HomescreenView.h"
#include "ui/home/WelcomePanel.h"
#include "ui/home/WelcomeSidebarBackground.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/PrimaryButton.h"
#include "ui/kit/SecondaryButton.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/settings/DockPinningHelpLink.h"
#include "ui/settings/DockPinningTutorialView.h"
#include "ui/suggestions/AppSuggestionsView.h"
#include "ui/wizard/views/AppCreationWizardView.h"
#include "ui/wizard/views/BasicsStepView.h"
#include "ui/wizard/views/WizardSheet.h"
#include "ui/wizard/views/WizardStepArea.h"

#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/DesktopDock.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Shows real home views and drives them through their flags, their store, button clicks and posted
// notifications, then checks the sheets, columns and welcome pane that result. A typical test
// writes its apps and defaults, calls shownView(), changes something, and calls turn() where the
// effect waits for the event loop. Apps written before shownView() are in the store's list when it
// returns; later ones need another load. The user defaults, the remembered Brave answer, the
// bundle path override and the application palette are process-wide, so whatever a test changes
// there has to be put back.
class HomescreenViewTest : public HomeStoreFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the preference below is written on top of the state
        // it prepares.
        HomeStoreFixture::SetUp();
        // The welcome pane shows its dock link only while desktop entries are made, so the tests
        // start with that switched on.
        UserDefaults::standard().setBool(DesktopDock::CreateDesktopEntriesKey, true);
        // The answer about Brave outlives a view. Without this, a notice forced by one test could
        // carry over into the next.
        BraveCompatibility::forgetAnswer();
    }
    void TearDown() override
    {
        // The view goes before the answer and the bundle path it may still read are reset.
        m_view.reset();
        // processEvents() run outside an event loop leaves deleteLater() objects alive, so they
        // are flushed by name here, before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BraveCompatibility::forgetAnswer();
        MainBundle::setBundlePathOverride({});
    }

    // Builds, sizes and shows a view, then runs the pending events so that layout and first load
    // are done. The new view is complete before the assignment destroys the previous one, so a
    // reference from an earlier call dangles after the next.
    HomescreenView& shownView(QSize size = {750, 500})
    {
        m_view = std::make_unique<HomescreenView>();
        m_view->resize(size);
        m_view->show();
        QCoreApplication::processEvents();
        return *m_view;
    }

    // Delivers what is queued at this moment. The view's reactions to notifications are queued, so
    // tests look once before this call and once after it.
    static void turn() { QCoreApplication::processEvents(); }

    // Owns the one view under test; a test may reset it early to see what happens once the view is
    // gone.
    std::unique_ptr<HomescreenView> m_view;
};

// With the library fixed at 320, a 750 window leaves 430 for the welcome column and a 1000 window
// leaves 680. The pane inside gives up 160 of that, which makes it 270 and 520 wide.
TEST_F(HomescreenViewTest, TheLibraryColumnKeepsItsWidthAndTheWelcomePaneTakesTheRest)
{
    for (const auto& [windowWidth, welcomeWidth] : {std::pair{750, 430}, std::pair{1000, 680}}) {
        HomescreenView& view = shownView({windowWidth, 500});
        EXPECT_EQ(view.libraryColumn()->width(), 320) << windowWidth;
        EXPECT_EQ(view.welcomeColumn()->width(), welcomeWidth) << windowWidth;
        EXPECT_EQ(view.welcomePanel()->width(), welcomeWidth - 160) << windowWidth;
        EXPECT_EQ(view.appLibraryPanel()->width(), 320) << windowWidth;
        // The library is the right-hand column: its left edge is at 430 in the narrow window and
        // at 680 in the wide one.
        EXPECT_EQ(view.libraryColumn()->x(), windowWidth - 320);
    }
}

TEST_F(HomescreenViewTest, EveryShowingLoadsTheList)
{
    HomescreenView& view = shownView();
    EXPECT_TRUE(view.store()->apps().isEmpty());
    // Written after the first load, so only the second showing can bring it into the list.
    writeApp(u"Later"_s);
    view.hide();
    view.show();
    EXPECT_EQ(names(view.store()->apps()), QStringList{u"Later"_s});
}

TEST_F(HomescreenViewTest, ChangesInQuickSuccessionFadeFromOneSnapshot)
{
    // Two apps, so that a change of sort direction really alters the list.
    writeApp(u"Mail"_s);
    writeApp(u"Notes"_s);
    HomescreenView& view = shownView();
    // Searches afresh on each call, since snapshots come and go while the test runs.
    const auto snapshots = [&view] {
        return view.findChildren<QWidget*>(u"crossFadeSnapshot"_s);
    };
    // Three changes with no event turn between them: the second and third arrive while the fade of
    // the first is still under way.
    for (auto direction :
         {HomescreenStore::SortDirection::descending, HomescreenStore::SortDirection::ascending,
          HomescreenStore::SortDirection::descending})
        view.store()->setSortDirection(direction);
    // A snapshot waiting for deletion is still a child of the view and would be counted below, so
    // pending deletions are carried out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(snapshots().size(), 1);
    EXPECT_TRUE(snapshots().constFirst()->isVisible());
    // The wait ends as soon as the snapshot is gone; five times the fade's duration is only the
    // upper bound for a slow machine.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return snapshots().isEmpty(); }, 5 * HomescreenView::CrossFadeDuration));
}

// One row of the sheet table. The functions hide where a flag lives, since some are reached
// through the view and others through its store, so one test body serves all sheets.
struct SheetCase
{
    const char* name;
    // The object name of the WizardSheet below the view, not that of the dialog it presents.
    const char* objectName;
    std::function<void(HomescreenView&, bool)> setFlag;
    std::function<bool(HomescreenView&)> flag;
    // Receives the open dialog and says whether the right content is in it.
    std::function<bool(QWidget*)> holdsContent;
    QSize fixedSize; // empty: the content's own size
    const char* logLine;
};

// Joins the fixture to the table, so each sheet runs as a test of its own with fresh set-up and
// tear-down.
class SheetTest : public HomescreenViewTest, public ::testing::WithParamInterface<SheetCase>
{
};

// Follows the binding both ways: setting the flag must open the dialog, and closing the dialog
// must clear the flag. Neither direction gets an event turn, so both have to take effect within
// the call.
TEST_P(SheetTest, OpensFromItsFlagAndClearsItWhenClosed)
{
    const SheetCase& c = GetParam();
    HomescreenView& view = shownView();
    // Listening starts before the flag is set, because the line is written while the sheet opens.
    LogCapture log;
    c.setFlag(view, true);
    auto* sheet = view.findChild<WizardSheet*>(QString::fromLatin1(c.objectName));
    ASSERT_NE(sheet, nullptr);
    QDialog* dialog = sheet->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // The parent is the top-level window rather than the view, so the window modality blocks the
    // whole home window.
    EXPECT_EQ(dialog->parentWidget(), view.window());
    EXPECT_TRUE(c.holdsContent(dialog));
    // A default QSize is -1 by -1 and counts as empty, so rows written with {} skip the size
    // check.
    if (!c.fixedSize.isEmpty()) {
        EXPECT_EQ(dialog->size(), c.fixedSize);
    }
    // The first character decides: a row without text has only the terminator there and makes no
    // claim about the log.
    if (*c.logLine) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine)));
    }

    // Closed from the dialog's side, as a user would, and not through the flag. The presenter must
    // also let go of its dialog, or the next opening would meet a stale one.
    dialog->close();
    EXPECT_FALSE(c.flag(view));
    EXPECT_EQ(sheet->dialog(), nullptr);
}

// Looks through all descendants of the dialog for a widget of the given type. Its signature fits
// SheetCase::holdsContent, so an instance can be put straight into the table.
template <typename T> bool holds(QWidget* dialog)
{
    return dialog->findChild<T*>() != nullptr;
}

// The second row opens the edit sheet with no app set: the dialog still appears at its full size,
// but must hold no wizard. The last lambda turns each row's name into the test's name, so names
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetTest,
    ::testing::Values(
        SheetCase{"Creation",
                  "appCreationSheet",
                  [](HomescreenView& v, bool f) { v.setShowingAppCreation(f); },
                  [](HomescreenView& v) { return v.showingAppCreation(); },
                  holds<AppCreationWizardView>,
                  {750, 500},
                  "AppCreationWizardView appeared in sheet"},
        SheetCase{"EditWithoutApp",
                  "appEditSheet",
                  [](HomescreenView& v, bool f) { v.store()->setShowingAppEdit(f); },
                  [](HomescreenView& v) { return v.store()->showingAppEdit(); },
                  [](QWidget* d) { return !holds<AppCreationWizardView>(d); },
                  {750, 500},
                  ""},
        SheetCase{"Suggestions",
                  "appSuggestionsSheet",
                  [](HomescreenView& v, bool f) { v.setShowingAppSuggestions(f); },
                  [](HomescreenView& v) { return v.showingAppSuggestions(); },
                  holds<AppSuggestionsView>,
                  {600, 400},
                  ""},
        SheetCase{"DockTutorial",
                  "DockPinningTutorialSheet",
                  [](HomescreenView& v, bool f) { v.store()->setShowingDockPinningTutorial(f); },
                  [](HomescreenView& v) { return v.store()->showingDockPinningTutorial(); },
                  holds<DockPinningTutorialView>,
                  {},
                  ""},
        SheetCase{"BraveNotice",
                  "braveNoticeSheet",
                  [](HomescreenView& v, bool f) { v.setShowingBraveNotice(f); },
                  [](HomescreenView& v) { return v.showingBraveNotice(); },
                  [](QWidget* d) { return d->findChild<QWidget*>(u"BraveNoticeSheet"_s) != nullptr; },
                  {},
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomescreenViewTest, TheEditSheetHoldsTheWizardForTheEditedApp)
{
    writeApp(u"Mail"_s);
    HomescreenView& view = shownView();
    LogCapture log;
    // The app is set before the flag, because the flag opens the sheet at once. In the other order
    // the sheet would open with no app to edit, as in the table's "EditWithoutApp" row.
    view.store()->setEditingApp(view.store()->apps().first());
    view.store()->setShowingAppEdit(true);
    QDialog* dialog = view.editSheet()->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->findChild<AppCreationWizardView*>(), nullptr);
    EXPECT_TRUE(log.contains(u"Edit AppCreationWizardView appeared in sheet"_s));
}

// The row's "Edit" and "Duplicate" open the same sheet; its title says which of the two it
// holds, as the wizard's last button does.
TEST_F(HomescreenViewTest, TheEditSheetIsTitledForAnEditOrADuplicate)
{
    writeApp(u"Mail"_s);
    HomescreenView& view = shownView();
    const std::pair<QString, QString> cases[] = {{u"Edit"_s, u"Edit App"_s},
                                                 {u"Duplicate"_s, u"Duplicate App"_s}};
    for (const auto& [item, title] : cases) {
        SCOPED_TRACE(item.toStdString());
        // Looked up again in each round, since closing the sheet may rebuild the list and leave an
        // older row pointer invalid.
        auto* row = view.findChild<AppRow*>();
        ASSERT_NE(row, nullptr);
        QAction* action = nullptr;
        // The entry is found by its visible text. If none matches, the pointer stays null and the
        // assertion stops the test before the trigger.
        for (QAction* candidate : row->gearMenu()->actions())
            if (candidate->text() == item)
                action = candidate;
        ASSERT_NE(action, nullptr);
        action->trigger();
        QDialog* dialog = view.editSheet()->dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), title);
        dialog->close();
        // Lets anything queued by the closing finish before the next round looks for a row.
        turn();
    }
}

TEST_F(HomescreenViewTest, TheWizardsCloseButtonDismissesItsSheet)
{
    HomescreenView& view = shownView();
    // Opened through the flag, so that the check below can show the wizard's own button clearing
    // the same flag.
    view.setShowingAppCreation(true);
    auto* wizard = view.creationSheet()->dialog()->findChild<AppCreationWizardView*>();
    ASSERT_NE(wizard, nullptr);
    // The close button runs the dismiss action the presenter gave.
    wizard->findChild<QAbstractButton*>(u"closeButton"_s)->click();
    turn();
    EXPECT_FALSE(view.showingAppCreation());
    EXPECT_EQ(view.creationSheet()->dialog(), nullptr);
}

// At the home window's default size the wizard's first step shows whole in its sheet, in its
// tallest states: with a suggested name, and with the address error.
TEST_F(HomescreenViewTest, TheWizardsSheetShowsItsFirstStepWithoutScrolling)
{
    // Takes over the timers before the view exists, so that the delay before a name is suggested
    // passes only through clock.advance().
    ManualTimers clock;
    HomescreenView& view = shownView();
    view.setShowingAppCreation(true);
    QDialog* sheet = view.creationSheet()->dialog();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), AppCreationWizardView::SheetSize);
    auto* wizard = sheet->findChild<AppCreationWizardView*>();
    ASSERT_NE(wizard, nullptr);
    BasicsStepView* basics = basicsStep(*wizard);
    ASSERT_NE(basics, nullptr);
    // The step's page has to be a scroll area, as its scroll bar and viewport are what the checks
    // below measure.
    auto* page = qobject_cast<QScrollArea*>(wizard->stepArea()->currentPage());
    ASSERT_NE(page, nullptr);

    // Checks the current state in two ways: the page has nothing to scroll, and each visible card
    // lies inside the viewport. The event turn comes first, so that the layout has caught up with
    // the last input.
    const auto wholeInSight = [&](const char* state) {
        turn();
        SCOPED_TRACE(state);
        // A scroll bar's maximum is the distance it can travel, so 0 means that the content is no
        // taller than the viewport.
        EXPECT_EQ(page->verticalScrollBar()->maximum(), 0) << "the step scrolls";
        const QRect sight = page->viewport()->rect();
        for (const char* name : {"suggestionBox", "iconOptionsCard", "iconPreviewCard"}) {
            const auto* part = basics->findChild<QWidget*>(QString::fromLatin1(name));
            // Cards that the current state does not show are passed over; the suggestion box, for
            // one, is asserted visible only after a name has been detected.
            if (!part || !part->isVisible())
                continue;
            // Moves the card's rectangle into viewport coordinates. This also catches a card cut
            // off at the side, which the vertical scroll bar would not reveal.
            const QRect shown(part->mapTo(page->viewport(), QPoint(0, 0)), part->size());
            EXPECT_TRUE(sight.contains(shown)) << name << " lies outside the page";
        }
    };
    wholeInSight("as it opens");
    typeInto(basics->urlField(), u"mail.example.com"_s);
    // Exactly the detection delay, after which the suggestion must be there without any real
    // waiting.
    clock.advance(AppCreationWizardStore::NameDetectionDelay);
    ASSERT_TRUE(basics->suggestionBox()->isVisible());
    wholeInSight("with the suggested name");
    // A scheme with no host after it is not a usable address, which brings up the error.
    replaceText(basics->urlField(), u"http://"_s);
    wholeInSight("with the address error");
}

TEST_F(HomescreenViewTest, ReactionsLandATurnLater)
{
    HomescreenView& view = shownView();
    view.setShowingAppCreation(true);
    // The post itself must not close the sheet: the flag is still set on the next line and clears
    // only after the turn.
    NotificationCenter::defaultCenter().post(HomescreenView::CloseAppWizard);
    EXPECT_TRUE(view.showingAppCreation());
    turn();
    EXPECT_FALSE(view.showingAppCreation());
    EXPECT_EQ(view.creationSheet()->dialog(), nullptr);

    // The store reloads at once by itself; the view's own load comes a turn later.
    writeApp(u"New"_s);
    // The spy starts after the app is written and before the post, so it counts only the loads
    // that the notification causes.
    QSignalSpy loads(view.store(), &HomescreenStore::appsChanged);
    NotificationCenter::defaultCenter().post(HomescreenView::AppCreationCompleted);
    // The store's own reloads are counted and not assumed, so the test claims just one thing: the
    // turn adds exactly one more.
    const qsizetype atOnce = loads.size();
    turn();
    EXPECT_EQ(loads.size(), atOnce + 1);
    EXPECT_EQ(names(view.store()->apps()), QStringList{u"New"_s});
}

TEST_F(HomescreenViewTest, AReactionToAnotherThreadsNotificationRunsOnTheMainThread)
{
    HomescreenView& view = shownView();
    writeApp(u"Elsewhere"_s);
    // Stays null until the list changes, which is how the wait below knows that the load has
    // happened.
    Qt::HANDLE loadedOn = nullptr;
    QObject::connect(view.store(), &HomescreenStore::appsChanged, &view,
                     [&loadedOn] { loadedOn = QThread::currentThreadId(); });
    std::thread([] {
        NotificationCenter::defaultCenter().post(HomescreenView::AppCreationCompleted);
    }).join();
    // The posting thread has already been joined, so what remains is for this thread's event
    // processing to deliver the reaction. The wait allows for more than one turn.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return loadedOn != nullptr; }));
    // currentThreadId() is static and gives the id of the calling thread, here the one that runs
    // the test and the event loop.
    EXPECT_EQ(loadedOn, QCoreApplication::instance()->thread()->currentThreadId());
    EXPECT_EQ(names(view.store()->apps()), QStringList{u"Elsewhere"_s});
}

TEST_F(HomescreenViewTest, CloseAppEditClearsTheEditEvenWithoutASheet)
{
    writeApp(u"Mail"_s);
    HomescreenView& view = shownView();
    // Only the app is set, not the flag, so an edit is pending while no sheet is open.
    view.store()->setEditingApp(view.store()->apps().first());
    NotificationCenter::defaultCenter().post(HomescreenView::CloseAppEdit);
    turn();
    EXPECT_FALSE(view.store()->showingAppEdit());
    EXPECT_FALSE(view.store()->editingApp().has_value());

    // "CloseAppWizard" without a sheet leaves everything as it was.
    view.store()->setEditingApp(view.store()->apps().first());
    // Unlike "CloseAppEdit", this notification acts only on a sheet that is showing, so the
    // pending edit has to survive it.
    NotificationCenter::defaultCenter().post(HomescreenView::CloseAppWizard);
    turn();
    EXPECT_TRUE(view.store()->editingApp().has_value());
    EXPECT_FALSE(view.showingAppCreation());
}

TEST_F(HomescreenViewTest, TheDuplicatesEditSheetClosesOnCloseAppWizard)
{
    writeApp(u"Mail"_s);
    HomescreenView& view = shownView();
    // Duplicating sets the edited app and opens the edit sheet in one call. The copy has an empty
    // path, which tells it apart from an app that already exists.
    view.store()->duplicateApp(view.store()->apps().first());
    ASSERT_TRUE(view.store()->showingAppEdit());
    ASSERT_TRUE(view.store()->editingApp()->appPath.isEmpty());
    ASSERT_NE(view.editSheet()->dialog(), nullptr);

    // The creation sheet is not open here. The notification has to reach the edit sheet as well,
    // and clear the edited app along with the flag.
    NotificationCenter::defaultCenter().post(HomescreenView::CloseAppWizard);
    turn();
    EXPECT_FALSE(view.store()->showingAppEdit());
    EXPECT_FALSE(view.store()->editingApp().has_value());
    EXPECT_EQ(view.editSheet()->dialog(), nullptr);
}

TEST_F(HomescreenViewTest, NoReactionReachesAViewThatIsGone)
{
    shownView();
    // Both posts leave a reaction in the queue, and the view is deleted before the queue runs. The
    // reactions must be dropped together with it.
    NotificationCenter::defaultCenter().post(HomescreenView::CloseAppEdit);
    NotificationCenter::defaultCenter().post(HomescreenView::AppCreationCompleted);
    m_view.reset();
    turn(); // would crash on a deleted view
    SUCCEED();
}

// A pair of schemes and the tint they should give. The two differ in the row that shows which of
// them wins.
struct TintCase
{
    Appearance::Scheme application;
    Appearance::Scheme widget;
    QColor expected;
};

TEST_F(HomescreenViewTest, TheSidebarTintFollowsTheApplicationOrItsOwnAppearance)
{
    // The dark tint is black at 15 percent, the light one white at 55 percent.
    const QColor dark = QColor::fromRgbF(0, 0, 0, 0.15);
    const QColor light = QColor::fromRgbF(1, 1, 1, 0.55);
    // In the third row the application is light and the widget dark. Dark is expected, so the
    // widget's own palette takes precedence.
    for (const TintCase& c : {TintCase{Appearance::Scheme::Light, Appearance::Scheme::Light, light},
                              TintCase{Appearance::Scheme::Dark, Appearance::Scheme::Dark, dark},
                              TintCase{Appearance::Scheme::Light, Appearance::Scheme::Dark, dark}}) {
        QApplication::setPalette(Appearance::standardPalette(c.application));
        WelcomeSidebarBackground background;
        // Set after construction, so the tint has to follow a later palette change, even on a
        // background that is never shown.
        background.setPalette(Appearance::standardPalette(c.widget));
        EXPECT_EQ(background.objectName(), u"welcomeSidebarTint"_s);
        EXPECT_TRUE(colorsNear(WelcomeSidebarBackground::tintOf(background.tintView()), c.expected));
    }
    // Switching the appearance re-colours the tint of a living background.
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    QWidget window;
    // The window owns this one. It sets no palette of its own and therefore follows the
    // application's.
    auto* background = new WelcomeSidebarBackground(&window);
    window.show();
    EXPECT_TRUE(colorsNear(WelcomeSidebarBackground::tintOf(background->tintView()), light));
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Dark));
    // The new palette may reach the widgets through events, so the tint is read after a turn.
    turn();
    EXPECT_TRUE(colorsNear(WelcomeSidebarBackground::tintOf(background->tintView()), dark))
        << WelcomeSidebarBackground::tintOf(background->tintView()).name(QColor::HexArgb).toStdString();
    // The application palette outlives the test and the fixture does not reset it, so the light
    // one is put back here.
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}

TEST_F(HomescreenViewTest, TheWelcomePaneFitsBelowTheMenuBarAndCentresItsActionsAndBanner)
{
    // Set before the view is built, because the banner must be there when the pane is laid out.
    UserDefaults::standard().setBool(BraveCompatibility::ForceNoticeKey, true);
    // The application gives every window a menu bar, which takes from the content's height.
    MainMenu menu;
    // This menu bar is made only to be measured and is deleted at the end of the statement.
    const int menuBarHeight = std::unique_ptr<QMenuBar>(menu.makeMenuBar(nullptr))->sizeHint().height();
    for (const QSize window : {QSize(750, 500), QSize(880, 600), QSize(1000, 700)}) {
        SCOPED_TRACE(window.width());
        // The view gets what the bar leaves over: with a bar 25 pixels high, a window of 750 by
        // 500 leaves it 750 by 475.
        HomescreenView& view = shownView(window - QSize(0, menuBarHeight));
        WelcomePanel* pane = view.welcomePanel();
        ASSERT_NE(pane->braveBanner(), nullptr);
        // Puts every widget into the pane's coordinates, so that rectangles with different parents
        // can be compared.
        const auto in = [pane](const QWidget* widget) {
            return QRect(widget->mapTo(pane, QPoint(0, 0)), widget->size());
        };
        const QRect logo = in(pane->logo());
        const QRect title = in(pane->findChild<QLabel*>(u"welcomeTitle"_s));
        const QRect version = in(pane->versionLabel());
        const QRect create = in(pane->createNewAppButton());
        const QRect banner = in(pane->braveBanner());
        const QRect link = in(pane->dockPinningHelpLink());
        // QRect::bottom() is the last row inside the rectangle. A logo ending in row 99 therefore
        // needs a title starting at row 107 or lower, which leaves seven empty rows between them.
        EXPECT_GE(title.top() - logo.bottom(), 8) << "the title keeps clear of the logo";
        EXPECT_LT(version.bottom(), create.top());
        EXPECT_LT(create.bottom(), banner.top());
        EXPECT_LT(banner.bottom(), link.top());
        EXPECT_LE(link.bottom(), pane->height() - 8) << "the link keeps clear of the bottom edge";
        // Centred in the pane, the banner lined up with the buttons' bodies.
        for (QWidget* button : QList<QWidget*>{pane->createNewAppButton(), pane->importAppsButton(),
                                               pane->appSuggestionsButton()})
            EXPECT_NEAR(in(button).center().x(), pane->width() / 2, 1);
        // A button widget reaches beyond its painted body by HoverButton::Outset on either side,
        // so the banner's edges are compared with the body and not with the widget.
        EXPECT_EQ(banner.left(), create.left() + HoverButton::Outset);
        EXPECT_EQ(banner.right(), create.right() - HoverButton::Outset);
    }
}

TEST_F(HomescreenViewTest, TheWelcomePaneShowsItsActionsInOrder)
{
    HomescreenView& view = shownView();
    WelcomePanel* pane = view.welcomePanel();
    // Listed in the order expected from top to bottom; the loop below compares each entry with the
    // one before it.
    const QList<QWidget*> actions{pane->createNewAppButton(), pane->importAppsButton(),
                                  pane->appSuggestionsButton()};
    EXPECT_EQ(pane->createNewAppButton()->title(), u"Create New App"_s);
    EXPECT_EQ(pane->importAppsButton()->title(), u"Import Apps"_s);
    EXPECT_EQ(pane->appSuggestionsButton()->title(), u"App Suggestions"_s);
    for (int i = 1; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->x(), actions[0]->x());
        EXPECT_GT(actions[i]->y(), actions[i - 1]->y());
    }
    EXPECT_EQ(pane->findChild<QLabel*>(u"welcomeTitle"_s)->text(), u"Tessavine X"_s);
    EXPECT_EQ(pane->versionLabel()->text(), u"Version "_s + MainBundle::shortVersionString());
}

TEST_F(HomescreenViewTest, CreateNewAppOpensTheWizardAndSaysSo)
{
    HomescreenView& view = shownView();
    LogCapture log;
    view.welcomePanel()->createNewAppButton()->click();
    EXPECT_TRUE(view.showingAppCreation());
    // The view's flag and the store's must agree, since either can be read to learn whether the
    // wizard is open.
    EXPECT_TRUE(view.store()->showingAppCreation());
    // Exactly one line, so that a click handled twice would show up here.
    EXPECT_EQ(log.printLines().filter(u"Create New App button pressed"_s).size(), 1);
    EXPECT_TRUE(log.contains(u"showingAppCreation set to true"_s));
    EXPECT_NE(view.creationSheet()->dialog(), nullptr);

    // The first sheet is closed before the next is asked for, so the two never compete for the
    // same window.
    view.creationSheet()->dialog()->close();
    view.welcomePanel()->appSuggestionsButton()->click();
    EXPECT_TRUE(view.showingAppSuggestions());
}

TEST_F(HomescreenViewTest, AVersionThatIsNoTextShowsTheBuiltInOne)
{
    const QString bundle = TestEnvironment::home() + u"/Odd.app"_s;
    // The version is stored as the number 5 and not as text, so it must not be shown, not even as
    // "5".
    TestEnvironment::writeFile(bundle + u"/Contents/Info.plist"_s, Plist::toXml(QVariantMap{
                                                                       {u"CFBundleShortVersionString"_s, 5},
                                                                   }));
    MainBundle::setBundlePathOverride(bundle);
    const QString builtIn = u"Version "_s + MainBundle::builtInVersionString();
    EXPECT_EQ(WelcomePanel::versionText(), builtIn);
    // The same file without the key: a missing version must end in the same fallback as one of the
    // wrong type.
    TestEnvironment::writeFile(bundle + u"/Contents/Info.plist"_s, Plist::toXml(QVariantMap{}));
    EXPECT_EQ(WelcomePanel::versionText(), builtIn);
}

TEST_F(HomescreenViewTest, TheDockLinkIsReadAgainAtEachRebuild)
{
    HomescreenView& view = shownView();
    // The pointer is kept through the whole test, as a rebuild shows or hides this same link and
    // does not replace it.
    DockPinningHelpLink* link = view.welcomePanel()->dockPinningHelpLink();
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->text(), u"How to pin your apps to dock"_s);

    link->click();
    ASSERT_TRUE(view.store()->showingDockPinningTutorial());
    auto* tutorial = view.dockTutorialSheet()->dialog()->findChild<DockPinningTutorialView*>();
    // One click does two things: it closes the tutorial and stores the preference that hides the
    // link.
    tutorial->dontShowAgainButton()->click();
    turn();
    EXPECT_FALSE(view.store()->showingDockPinningTutorial());
    EXPECT_FALSE(link->isVisible());

    // Removing the preference directly tells the view nothing, so the link stays hidden until
    // something makes the pane rebuild.
    UserDefaults::standard().removeObject(DockPinningTutorialView::HideDockPinningHelpKey);
    EXPECT_FALSE(link->isVisible()); // until the next rebuild
    // Refiltering the list triggers the rebuild, in which the link reads its preferences again.
    view.store()->applyFilters();
    EXPECT_TRUE(link->isVisible());

    // A desktop that keeps no apps gets no link.
    UserDefaults::standard().setBool(DesktopDock::CreateDesktopEntriesKey, false);
    view.store()->applyFilters();
    EXPECT_FALSE(link->isVisible());
}

TEST_F(HomescreenViewTest, TheBraveBannerOpensTheSheetAndIsDismissedForGood)
{
    UserDefaults::standard().setBool(BraveCompatibility::ForceNoticeKey, true);
    HomescreenView& view = shownView();
    BraveNoticeBanner* banner = view.welcomePanel()->braveBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->dismissButton()->toolTip(), u"Dismiss this notice"_s);

    // A click on the banner itself, 20 pixels from its left edge and halfway down, opens the
    // notice; dismissing has its own button.
    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(20, banner->height() / 2));
    EXPECT_TRUE(view.showingBraveNotice());
    ASSERT_NE(view.braveNoticeSheet()->dialog(), nullptr);
    // Closing the sheet is not a dismissal, so the banner has to be there afterwards.
    view.braveNoticeSheet()->dialog()->findChild<QPushButton*>(u"closeButton"_s)->click();
    EXPECT_FALSE(view.showingBraveNotice());
    EXPECT_NE(view.welcomePanel()->braveBanner(), nullptr);

    // After this click the pane has no banner any more, and the local pointer must not be used
    // again.
    banner->dismissButton()->click();
    EXPECT_TRUE(view.braveNoticeDismissed());
    EXPECT_EQ(view.welcomePanel()->braveBanner(), nullptr);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(u"BraveUpdateNoticeDismissed"_s));

    // The next window, like the next launch, starts without it and never asks about Brave.
    BraveCompatibility::forgetAnswer();
    const int computations = BraveCompatibility::computationCount();
    // This call destroys the first view, so the earlier reference must not be used from here on.
    HomescreenView& next = shownView();
    EXPECT_TRUE(next.braveNoticeDismissed());
    EXPECT_EQ(next.welcomePanel()->braveBanner(), nullptr);
    EXPECT_EQ(BraveCompatibility::computationCount(), computations);
}

TEST_F(HomescreenViewTest, TheBannerHoverDeepensItsTint)
{
    UserDefaults::standard().setBool(BraveCompatibility::ForceNoticeKey, true);
    HomescreenView& view = shownView();
    BraveNoticeBanner* banner = view.welcomePanel()->braveBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_DOUBLE_EQ(banner->tintOpacity(), 0.12);
    sendEnter(banner);
    EXPECT_TRUE(banner->isHovered());
    // Jumps to the end of the animation, which gives the final tint of 0.18 without waiting for
    // frames.
    banner->hoverAnimation()->setCurrentTime(banner->hoverAnimation()->duration());
    EXPECT_DOUBLE_EQ(banner->tintOpacity(), 0.18);
    sendLeave(banner);
    EXPECT_FALSE(banner->isHovered());
    EXPECT_LE(banner->width(), 280);
}

} // namespace
