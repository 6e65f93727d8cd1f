// The bridge that opens the one-page form: windows and sheets of their own, their sizes and
// limits, the check line, and a real app made through the form and read back from disk.
#include "OnePageTestSupport.h"
#include "tests/support/AppsFolderTest.h"
#include "tests/support/TestMainBundle.h"

#include "ui/kit/SystemStyleButton.h"
#include "ui/kit/TessavineButton.h"
#include "ui/kit/TessavineTextField.h"
#include "ui/kit/TessavineToggle.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/quickform/AppCreationHostingController.h"
#include "ui/quickform/BrowserEngineButton.h"
#include "ui/quickform/SwiftUIIntegration.h"
#include "ui/wizard/views/BrowserCard.h"

#include "shell/MainMenu.h"
#include "shell/WindowMenuBars.h"

#include "engine/AppConfigFile.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"
#include "platform/gui/Alert.h"
#include "platform/gui/SystemColors.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Closed windows that are not yet deleted, and top-level widgets of other kinds, must not count,
// hence the test of both the object name and the visibility.
QList<QWidget*> formWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"AppCreationWindow"_s && widget->isVisible())
            windows << widget;
    return windows;
}

// Gives null when the window holds no form, so the tests assert the result before using it.
AppCreationView* formIn(QWidget* window)
{
    return window->findChild<AppCreationView*>();
}

// The shared bridge opens windows that no test owns, so the fixture has to clear them away after
// every test.
class OnePageBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        // Closing alone does not delete the windows at once. Settling afterwards lets the
        // deletions run, so the next test does not find them when it counts windows.
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        settleForm();
    }
};

TEST_F(OnePageBridgeTest, EachWindowHasAFormAndAStoreOfItsOwn)
{
    QWidget* first = SwiftUIIntegration::shared().showAppCreationWindow();
    QWidget* second = SwiftUIIntegration::shared().showAppCreationWindow();
    settleForm();
    ASSERT_EQ(formWindows().size(), 2);
    EXPECT_EQ(&SwiftUIIntegration::shared(), &SwiftUIIntegration::shared());
    // The limits are the same for both windows: a second one must not inherit a size from the
    // first.
    for (QWidget* window : {first, second}) {
        EXPECT_EQ(window->windowTitle(), u"Create App"_s);
        EXPECT_EQ(window->size(), QSize(700, 600));
        EXPECT_EQ(window->minimumSize(), QSize(700, 600)) << "what the form needs, above 600 x 500";
        EXPECT_EQ(window->maximumSize(), QSize(1000, 800));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    }
    AppCreationView* one = formIn(first);
    AppCreationView* other = formIn(second);
    ASSERT_TRUE(one && other);
    // Different stores are what keeps the forms apart: the name typed into one below must not turn
    // up in the other.
    EXPECT_NE(&one->store(), &other->store());
    typeInto(one->nameField()->lineEdit(), u"Mail"_s);
    EXPECT_EQ(one->store().appName(), u"Mail"_s);
    EXPECT_TRUE(other->store().appName().isEmpty());

    // The guarded pointer becomes null when the store is destroyed, so the test can ask about it
    // after the window has gone. A plain pointer would dangle.
    const QPointer<AppCreationStore> store(&one->store());
    first->close();
    settleForm();
    EXPECT_TRUE(store.isNull()) << "the window takes its form and store with it";
    // Closing the first window leaves the second one open, so neither depends on the other.
    EXPECT_EQ(formWindows().size(), 1);
}

TEST_F(OnePageBridgeTest, AtItsSmallestTheWindowHoldsTheWholeFormBelowItsMenuBar)
{
    // The application gives every window its menu bar when it shows.
    MainMenu menu;
    // It has to exist before the window is shown, or the window would get no menu bar. It is
    // declared after the menu it works with, so it is destroyed before it.
    WindowMenuBars menuBars(menu);
    QWidget* window = SwiftUIIntegration::shared().showAppCreationWindow();
    settleForm();
    ASSERT_NE(window->layout()->menuBar(), nullptr);
    const int menuHeight = window->layout()->menuBar()->sizeHint().height();
    EXPECT_GE(window->minimumSize().width(), SwiftUIIntegration::MinimumSize.width());
    // The menu bar takes its height from the same window, so the minimum has to grow by it. With
    // the form's minimum alone, the bottom of the page would be cut off.
    EXPECT_GE(window->minimumSize().height(), AppCreationView::MinimumHeight + menuHeight);
    EXPECT_EQ(window->maximumSize(), SwiftUIIntegration::MaximumSize);

    // Qt clamps a resize to the minimum size, so asking for one pixel by one gives the smallest
    // window a user can reach.
    window->resize(1, 1);
    settleForm();
    EXPECT_EQ(window->size(), window->minimumSize());
    AppCreationView* form = formIn(window);
    ASSERT_NE(form, nullptr);
    // The form's top left corner is translated into the window's coordinates, because its own
    // geometry is relative to its parent, which need not be the window.
    const QRect inWindow(form->mapTo(window, QPoint()), form->size());
    EXPECT_TRUE(window->rect().contains(inWindow)) << "the form is whole";
    EXPECT_GE(form->height(), AppCreationView::MinimumHeight);
    const QRect create(form->createButton()->mapTo(window, QPoint()), form->createButton()->size());
    EXPECT_TRUE(window->rect().contains(create)) << "Create App inside the window";
}

TEST_F(OnePageBridgeTest, TheCheckLineComesBeforeItsWindow)
{
    // The capture starts before the call, so that the line the call prints is in it.
    LogCapture log;
    QWidget* window = SwiftUIIntegration::shared().testSwiftUIIntegration();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_FALSE(log.printLines().isEmpty());
    // Being first and occurring once are separate demands: nothing may be printed ahead of the
    // line, and opening the window may not print it again.
    EXPECT_EQ(log.printLines().first(), u"SwiftUI integration is working!"_s);
    EXPECT_EQ(log.printLines().count(u"SwiftUI integration is working!"_s), 1);
}

TEST_F(OnePageBridgeTest, AControllerIsMadeButNotShown)
{
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    // The caller owns the controller. It has no parent to delete it, so the test holds it in a
    // unique pointer.
    std::unique_ptr<AppCreationHostingController> controller(
        SwiftUIIntegration::shared().createAppCreationController());
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(controller->preferredContentSize(), QSize(700, 600));
    EXPECT_EQ(controller->sizeHint(), QSize(700, 600));
    EXPECT_EQ(controller->delegate(), nullptr);
    // A child widget does not paint its palette's window colour by itself. Without this flag the
    // background checked next would not show once the controller sits inside another widget.
    EXPECT_TRUE(controller->autoFillBackground());
    EXPECT_EQ(controller->palette().color(QPalette::Window),
              SystemColors::resolve(SystemColors::Role::ControlBackground, controller->palette()));
    EXPECT_NE(controller->rootView(), nullptr);
    // Qt counts a widget without a parent as top-level even while it is hidden, so exactly one
    // more is expected. A second would mean that a window had been made around it.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore + 1) << "one unshown widget, no window";
}

TEST_F(OnePageBridgeTest, TheSheetHasAButtonThatClosesIt)
{
    QWidget parent;
    parent.resize(900, 700);
    parent.show();
    QDialog* sheet = SwiftUIIntegration::shared().showAppCreationSheetIn(&parent);
    settleForm();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), &parent);
    // Window modal means that the sheet blocks its parent window but not the application's other
    // windows.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowTitle(), u"Create App"_s);
    const QPointer<AppCreationStore> store(&sheet->findChild<AppCreationView*>()->store());
    auto* close = sheet->findChild<SystemStyleButton*>(u"closeSheetButton"_s);
    ASSERT_NE(close, nullptr);
    // Closing destroys the sheet, so the raw pointer may not be used after the click. The guarded
    // pointers to the sheet and its store show that both are gone once the deletions have run.
    const QPointer<QDialog> open(sheet);
    click(close);
    settleForm();
    EXPECT_TRUE(open.isNull());
    EXPECT_TRUE(store.isNull());
}

// These tests run the engine for real and look at the files it leaves, on top of the fixture that
// provides the apps folder.
class OnePageRoadTest : public AppsFolderTest
{
protected:
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        settleForm();
    }

    void fill(AppCreationView& form, const QString& name)
    {
        typeInto(form.nameField()->lineEdit(), name);
        typeInto(form.addressField(), u"https://mail.example.com"_s);
        settleForm();
    }

    // A failed assertion in here leaves only this helper, not the test that called it, though the
    // test is still marked as failed.
    void create(AppCreationView& form)
    {
        ASSERT_TRUE(form.createButton()->isEnabled());
        click(form.createButton());
        // Twenty intervals are the whole run: each adds 50 to a progress bar that stands at 250
        // after five, so these take it to 1000. Settling afterwards lets the result reach the
        // form.
        for (int tick = 0; tick < 20; ++tick)
            m_clock.advance(AppCreationStore::ProgressInterval);
        settleForm();
    }

    // Being a member, it is in place before the test body opens a window, so the creation moves
    // only when create() advances it.
    ManualTimers m_clock;
};

// Each entry is made where the user makes it, apart from the second tab, which is set in the
// store. The result is then read back from disk, so a value lost anywhere between the form and the
// config file shows up here.
TEST_F(OnePageRoadTest, AnAppMadeThroughTheFormIsWrittenAsEntered)
{
    AlertRecorder alerts;
    AppCreationView* form = formIn(SwiftUIIntegration::shared().showAppCreationWindow());
    ASSERT_NE(form, nullptr);
    fill(*form, u"Mail Box"_s);

    click(form->browserButton());
    settleForm();
    auto* sheet = form->browserSheet()->dialog()->findChild<BrowserSelectionSheet*>();
    ASSERT_NE(sheet, nullptr);
    // The card must be an installed one, because a click on a missing browser opens the settings
    // and leaves the choice as it was.
    ASSERT_TRUE(sheet->card(BrowserType::chromium)->isInstalled());
    click(sheet->card(BrowserType::chromium));
    settleForm();

    click(form->tabbedToggle()->toggleSwitch());
    settleForm();
    form->store().addTab();
    // A tab added beside others starts empty, so its address is set here. The first tab already
    // has the address typed into the form.
    form->store().tabs().last()->setUrl(u"https://calendar.example.com"_s);

    create(*form);
    ASSERT_TRUE(QFileInfo(bundle(u"Mail Box"_s) + u"/Contents/Info.plist"_s).isFile());
    EXPECT_FALSE(form->store().isCreatingApp());
    EXPECT_TRUE(form->createButton()->isVisible());
    EXPECT_EQ(form->nameField()->text(), u"Mail Box"_s) << "the form keeps its entries";
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // The tracker leads from the bundle's path to the app's ID, and the ID to its config file.
    // Exactly one ID also shows that the app was registered once.
    const QStringList ids = VKAppTracker::appIDsForPath(bundle(u"Mail Box"_s));
    ASSERT_EQ(ids.size(), 1);
    const QVariantMap config = AppConfigFile::read(ids.first());
    EXPECT_EQ(config.value(AppConfigFile::AppName), u"Mail Box"_s);
    EXPECT_EQ(config.value(AppConfigFile::AppURL), u"https://mail.example.com"_s);
    // The browser is stored as its ordinal number, not as its name.
    EXPECT_EQ(config.value(AppConfigFile::ApplicationType).toInt(),
              BrowserType(BrowserType::chromium).ordinal());
    EXPECT_EQ(config.value(AppConfigFile::NeedTab), true);
    // The address is also the first entry of the tab list, in front of the added tab, and the
    // order is kept.
    EXPECT_EQ(config.value(AppConfigFile::TabList).toStringList(),
              (QStringList{u"https://mail.example.com"_s, u"https://calendar.example.com"_s}));
}

TEST_F(OnePageRoadTest, AFailedAppShowsTheStoresMessageAndACancelledOneNothing)
{
    // Without the inner app the engine cannot finish the bundle.
    const QString reason = TestMainBundle::removeInnerApp();
    // The removal hands back the message the engine is expected to give. An empty one would make
    // the comparison below meaningless.
    ASSERT_FALSE(reason.isEmpty());
    AppCreationView* form = formIn(SwiftUIIntegration::shared().showAppCreationWindow());
    ASSERT_NE(form, nullptr);
    fill(*form, u"Mail"_s);
    {
        // This recorder lives in a block of its own, so it is gone before the one with the
        // prepared answer is made further down.
        AlertRecorder alerts;
        create(*form);
        ASSERT_EQ(alerts.alerts().size(), 1) << "the form's failure alone, with the engine's reason";
        EXPECT_EQ(alerts.alerts().last().messageText, u"App Creation Failed"_s);
        EXPECT_EQ(alerts.alerts().last().informativeText, reason);
        EXPECT_TRUE(form->createButton()->isVisible());
    }

    // A failed creation leaves nothing behind; an app of the same name made since is in the
    // way now, and the user keeps it.
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Mail"_s)));
    // With the inner app back in place the engine gets past the first failure, so the only thing
    // now in its way is the existing folder.
    TestMainBundle::install();
    // A bundle folder with an empty Contents folder is enough to count as an existing app. The
    // form still holds its entries, so the second attempt needs no new filling.
    ASSERT_TRUE(QDir().mkpath(bundle(u"Mail"_s) + u"/Contents"_s));
    AlertRecorder alerts({u"Cancel"_s});
    create(*form);
    // Cancelling is not a failure: were it treated as one, the form's own "App Creation Failed"
    // would be recorded as a second alert.
    ASSERT_EQ(alerts.alerts().size(), 1) << "only the engine's question";
    EXPECT_EQ(alerts.alerts().first().messageText,
              u"An App with this name already exists. Do you want to replace it?"_s);
    EXPECT_TRUE(form->createButton()->isVisible());
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Mail"_s) + u"/Contents"_s));
}

} // namespace
