// The home window: one at a time, from any thread, its limits, its size rules, and the
// registry of home windows.

#include "TestEnvironment.h"

#include "ui/home/HomescreenHostingController.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/home/HomescreenView.h"
#include "ui/home/WindowManager.h"
#include "ui/home/store/HomescreenStore.h"
#include "ui/onboarding/AboutHostingController.h"

#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"
#include "platform/gui/Appearance.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Opens the home window through HomescreenIntegration, mostly, and checks that there is only one,
// how it is sized, and when it leaves the WindowManager registry. From a window,
// HomescreenHostingController::of() leads to the controller, then to its hosted view and that
// view's store. The registry is shared by the whole process, so each test starts with a reset home
// and ends by closing the home windows. Closed windows are deleted later, which is why tests flush
// deferred deletions before expecting a pointer to be null.
class HomescreenWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        // This closes home windows only; a test that registers another kind of window has to close
        // that one itself.
        WindowManager::shared().closeAllHomescreenWindows();
        // Windows closed here are deleted on the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Compares centres within the part of the screen that panels leave free. The horizontal and
    // vertical offsets are added: 2 and 2 still pass, 3 and 2 do not.
    static bool isCentred(const QWidget& window)
    {
        // Centring rounds to whole pixels.
        return (window.geometry().center() - window.screen()->availableGeometry().center())
                   .manhattanLength() <= 4;
    }

    // The window's own lines, without those of the store it builds.
    static QStringList windowLines(const LogCapture& log)
    {
        // The icon at the start of a line tells the window's messages from the rest, so a new
        // message with another icon would be missed here.
        QStringList lines;
        for (const QString& line : log.printLines())
            if (line.startsWith(u"🏠"_s) || line.startsWith(u"🔍"_s) || line.startsWith(u"✅"_s) ||
                line.startsWith(u"⚠️"_s))
                lines << line;
        return lines;
    }

    // Counts visible top-level widgets that carry a home controller. It asks Qt and not the
    // registry, so a window that was never registered is counted too.
    static int visibleHomeWindows()
    {
        int count = 0;
        for (QWidget* topLevel : QApplication::topLevelWidgets())
            count += topLevel->isVisible() && HomescreenHostingController::of(topLevel) != nullptr;
        return count;
    }
};

TEST_F(HomescreenWindowTest, CtrlWClosesTheHomeAndAboutWindows)
{
    // Pairs a label for failure messages with a function that opens a window and returns it, or
    // null if none appeared.
    struct Case
    {
        const char* window;
        std::function<QWidget*()> open;
    };
    // The About window is searched for by object name among the visible top-level widgets; if it
    // is missing, the null result stops the test at the assertion below.
    const Case cases[] = {
        {"home",
         [] {
             HomescreenIntegration::showHomescreenWindow();
             return HomescreenIntegration::homescreenWindow();
         }},
        {"About",
         [] {
             AboutHostingController::showAboutWindow();
             for (QWidget* window : QApplication::topLevelWidgets())
                 if (window->objectName() == u"AboutWindow"_s && window->isVisible())
                     return window;
             return static_cast<QWidget*>(nullptr);
         }},
    };
    for (const Case& c : cases) {
        // Guarded, because closing may delete the window before the last check reads it.
        QPointer<QWidget> window = c.open();
        ASSERT_NE(window, nullptr) << c.window;
        // Shortcuts act in the active window, so the window is activated before the keys are sent.
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deleted and merely hidden both count as closed.
        EXPECT_TRUE(!window || !window->isVisible()) << c.window;
    }
}

TEST_F(HomescreenWindowTest, TwoCallsLeaveOneWindowBroughtForward)
{
    LogCapture log;
    HomescreenIntegration::showHomescreenWindow();
    QPointer<QWidget> window = HomescreenIntegration::homescreenWindow();
    ASSERT_NE(window, nullptr);
    // The second call must find the first window and stop there, without building another.
    HomescreenIntegration::showHomescreenWindow();

    EXPECT_EQ(HomescreenIntegration::homescreenWindow(), window);
    EXPECT_EQ(visibleHomeWindows(), 1);
    EXPECT_EQ(window->windowTitle(), u"Tessavine X"_s);
    EXPECT_EQ(window->size(), QSize(750, 500));
    EXPECT_TRUE(isCentred(*window));
    // The two calls leave different traces: the first goes through creation and registration,
    // while the second ends at the window it found. Order and number matter, as the whole list is
    // compared.
    const QStringList expected{
        u"🏠 HomescreenIntegration.showHomescreenWindow() called"_s,
        u"🔍 Checking for existing homescreen windows: found 0"_s,
        u"✅ Creating HomescreenHostingController..."_s,
        u"✅ Creating NSWindow..."_s,
        u"✅ Setting up window..."_s,
        u"✅ Showing window..."_s,
        u"🔍 Window frame: "_s + HomescreenIntegration::describe(window->frameGeometry()),
        u"🔍 Window content size: (0.0, 0.0, 750.0, 500.0)"_s,
        u"✅ Adding window to WindowManager..."_s,
        u"🔍 WindowManager: Adding window 'Tessavine X' to managed windows"_s,
        u"🔍 WindowManager: Now managing 1 windows"_s,
        u"✅ Homescreen window should now be visible!"_s,
        u"🏠 HomescreenIntegration.showHomescreenWindow() called"_s,
        u"🔍 Checking for existing homescreen windows: found 1"_s,
        u"⚠️ Found existing homescreen windows: 1"_s,
    };
    EXPECT_EQ(windowLines(log), expected);
}

TEST_F(HomescreenWindowTest, TheWindowStaysWithinItsLimits)
{
    HomescreenIntegration::showHomescreenWindow();
    QWidget* window = HomescreenIntegration::homescreenWindow();
    EXPECT_EQ(window->minimumSize(), QSize(750, 500));
    EXPECT_EQ(window->maximumSize(), QSize(1000, 700));
    // Qt clamps a resize to the limits: 600 by 400 becomes 750 by 500, and 1200 by 900 below
    // becomes 1000 by 700.
    window->resize(600, 400);
    EXPECT_EQ(window->size(), QSize(750, 500));
    window->resize(1200, 900);
    EXPECT_EQ(window->size(), QSize(1000, 700));
}

TEST_F(HomescreenWindowTest, FromAnotherThreadTheWindowOpensOnTheMainThread)
{
    LogCapture log;
    // The thread is joined first, so its call has returned by the next line and yet no window
    // exists: it only passed the work on.
    std::thread([] { HomescreenIntegration::showHomescreenWindow(); }).join();
    EXPECT_EQ(HomescreenIntegration::homescreenWindow(), nullptr);
    ASSERT_TRUE(TestEnvironment::processEventsUntil(
        [] { return HomescreenIntegration::homescreenWindow() != nullptr; }));
    EXPECT_EQ(HomescreenIntegration::homescreenWindow()->thread(), QCoreApplication::instance()->thread());
    const QStringList lines = log.printLines();
    ASSERT_GE(lines.size(), 3);
    // The opening line appears twice because the call is run again from the start on the main
    // thread.
    EXPECT_EQ(lines.mid(0, 3),
              QStringList({u"🏠 HomescreenIntegration.showHomescreenWindow() called"_s,
                           u"⚠️ showHomescreenWindow called on background thread, dispatching to main"_s,
                           u"🏠 HomescreenIntegration.showHomescreenWindow() called"_s}));
}

TEST_F(HomescreenWindowTest, AClosedWindowIsNotReused)
{
    HomescreenIntegration::showHomescreenWindow();
    QPointer<QWidget> first = HomescreenIntegration::homescreenWindow();
    // The store is watched too: it has to go with the window, or a closed window would leave its
    // store behind.
    QPointer<HomescreenStore> firstStore =
        HomescreenHostingController::of(first)->hostingController()->store();
    LogCapture log;
    first->close();
    // close() only schedules the deletion; this carries it out, so both pointers can be checked at
    // once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(firstStore, nullptr);
    EXPECT_TRUE(
        log.contains(u"🔍 WindowManager: Window 'Tessavine X' closed, removing from managed windows"_s));
    EXPECT_TRUE(WindowManager::shared().windows().isEmpty());

    HomescreenIntegration::showHomescreenWindow();
    ASSERT_NE(HomescreenIntegration::homescreenWindow(), nullptr);
    EXPECT_TRUE(HomescreenIntegration::homescreenWindow()->isVisible());
}

TEST_F(HomescreenWindowTest, TheContentIsForcedToItsSizeALittleLater)
{
    // In place before the window opens, so that the delayed resize is scheduled on the manual
    // clock.
    ManualTimers timers;
    HomescreenIntegration::showHomescreenWindow();
    QWidget* window = HomescreenIntegration::homescreenWindow();
    // This size is within the limits, so nothing but the delayed step can bring it back to 750 by
    // 500.
    window->resize(900, 650);
    window->move(3, 4);
    LogCapture log;
    // One millisecond before the step is due the size is untouched; the next advance completes the
    // 100.
    timers.advance(std::chrono::milliseconds(99));
    EXPECT_EQ(window->size(), QSize(900, 650));
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(window->size(), QSize(750, 500));
    EXPECT_TRUE(isCentred(*window));
    EXPECT_EQ(log.printLines(), QStringList({u"🔧 Forced window size to: (750.0, 500.0)"_s,
                                             u"🔍 Final window frame: "_s +
                                                 HomescreenIntegration::describe(window->frameGeometry())}));
}

TEST_F(HomescreenWindowTest, TheForcedSizeNeverReachesAClosedWindow)
{
    ManualTimers timers;
    HomescreenIntegration::showHomescreenWindow();
    HomescreenIntegration::homescreenWindow()->close();
    // The window is really gone while its delayed step is still pending, so the step must neither
    // run nor touch the deleted window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LogCapture log;
    timers.advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(log.contains(u"🔧 Forced window size to: (750.0, 500.0)"_s));
}

// A size set before showing, the size expected afterwards, and whether the window should have been
// moved to the centre.
struct AppearingCase
{
    QSize frame;
    QSize expected;
    bool centred;
};

class ViewWillAppearTest : public HomescreenWindowTest, public ::testing::WithParamInterface<AppearingCase>
{
};

// Judged on the size before the minimum applies; the minimum then widens a narrower one.
TEST_P(ViewWillAppearTest, ResetsOnlyAWindowBelowItsThresholds)
{
    const AppearingCase& c = GetParam();
    QWidget window;
    auto* controller = new HomescreenHostingController;
    HomescreenHostingController::setContent(&window, controller);
    window.resize(c.frame);
    // Well away from the centre, so a window that is left alone is clearly told apart from one
    // that was reset.
    window.move(5, 5);
    // Showing is what runs the check on the size; until then the window keeps the size given
    // above.
    window.show();
    EXPECT_EQ(window.size(), c.expected);
    EXPECT_EQ(window.minimumSize(), QSize(750, 500));
    EXPECT_EQ(window.windowTitle(), u"Tessavine X"_s);
    EXPECT_EQ(isCentred(window), c.centred);
}

// At 700 by 600 the window is only widened to 750 and stays where it is. At 640 wide, or 499 high,
// it is reset to 750 by 500 and centred. So the width threshold lies above 640 and no higher than
// 700, below the minimum width itself.
INSTANTIATE_TEST_SUITE_P(Frames, ViewWillAppearTest,
                         ::testing::Values(AppearingCase{{700, 600}, {750, 600}, false},
                                           AppearingCase{{640, 600}, {750, 500}, true},
                                           AppearingCase{{800, 499}, {750, 500}, true},
                                           AppearingCase{{900, 650}, {900, 650}, false}));

TEST_F(HomescreenWindowTest, AControllerWithoutAWindowLeavesEverythingAlone)
{
    HomescreenHostingController controller;
    // Below both thresholds, so a reset would show if the controller treated itself as the window.
    controller.resize(300, 200);
    controller.show();
    EXPECT_EQ(controller.size(), QSize(300, 200));
    EXPECT_NE(controller.hostingController(), nullptr);
    // Nothing is checked afterwards; the call only has to return without a window around it.
    controller.refreshAppLibrary();
}

TEST_F(HomescreenWindowTest, AForeignWindowIsNeitherFoundNorClosed)
{
    QWidget foreign;
    foreign.setWindowTitle(u"Elsewhere"_s);
    foreign.show();
    // The registry accepts any window, but homescreenWindows() lists just those with home content.
    WindowManager::shared().addWindow(&foreign);
    EXPECT_TRUE(WindowManager::shared().windows().contains(&foreign));
    EXPECT_TRUE(WindowManager::shared().homescreenWindows().isEmpty());
    EXPECT_EQ(HomescreenIntegration::homescreenWindow(), nullptr);

    HomescreenIntegration::showHomescreenWindow();
    QPointer<QWidget> home = HomescreenIntegration::homescreenWindow();
    WindowManager::shared().closeAllHomescreenWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(home, nullptr);
    EXPECT_TRUE(foreign.isVisible());
    // Closing also takes a foreign window off the registry, which is then empty as the home window
    // has already left it.
    foreign.close();
    EXPECT_TRUE(WindowManager::shared().windows().isEmpty());
}

TEST_F(HomescreenWindowTest, EachShowingMakesANewHostedViewOnlyOnce)
{
    HomescreenHostingController* controller = HomescreenHostingController::createHomescreenController();
    QPointer<HomescreenView> view = controller->hostingController();
    ASSERT_NE(view, nullptr);
    // Embedding again replaces the hosted view at once: the old pointer is null on the next line,
    // with no event turn in between.
    controller->embedHomescreenView();
    EXPECT_EQ(view, nullptr);
    EXPECT_NE(controller->hostingController(), nullptr);
    // The controller was never put into a window, so the test deletes it itself.
    delete controller;
}

} // namespace
