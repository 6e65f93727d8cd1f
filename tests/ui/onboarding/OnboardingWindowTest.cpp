// The onboarding window: the question whether to show it, the window and its replacement,
// its frame, the walk through the pages by clicks and Return, and the hand-over to the home
// window when it is completed.

#include "TestEnvironment.h"

#include "ui/home/HomescreenIntegration.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/onboarding/BrowserSetupStepView.h"
#include "ui/onboarding/OnboardingBrowserRowWithPath.h"
#include "ui/onboarding/OnboardingHostingController.h"
#include "ui/onboarding/OnboardingPageArea.h"
#include "ui/onboarding/OnboardingProgressDots.h"
#include "ui/onboarding/OnboardingView.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/FrameAutosave.h"

#include <QApplication>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Step = OnboardingStore::OnboardingStep;

namespace {

// Presents the real window through OnboardingHostingController and works it as a person would,
// with mouse clicks and Return, then checks the view, the stored flags and the home window. The
// static helpers look up the active controller on each call, because presenting again replaces it
// and completing the onboarding clears it. Page transitions and delayed work run on time, so tests
// finish the transitions by hand or advance manual timers instead of waiting. TearDown closes all
// windows, and one test also calls it between its cases.
class OnboardingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        // Runs the deleteLater() calls that no event loop is there to handle, so that no closed
        // window is left for the next test to find.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Null once the onboarding has been completed, as no controller is active then.
    static QWidget* onboardingWindow()
    {
        OnboardingHostingController* controller = OnboardingHostingController::activeController();
        return controller ? controller->onboardingWindow() : nullptr;
    }
    // Needs an active controller, so it may be called only between presenting and completing.
    static OnboardingView* view()
    {
        return OnboardingHostingController::activeController()->onboardingView();
    }

    // Sends the key to the widget that has the focus, as the system would, so it also tests that
    // Return works wherever the focus is. A failed ASSERT leaves only this helper, not the test.
    static void pressReturn(QWidget* window)
    {
        window->activateWindow();
        // Activation may be granted by the window system some time later, and until then the
        // application has no focus widget to send the key to.
        ASSERT_TRUE(
            TestEnvironment::processEventsUntil([&] { return QApplication::activeWindow() == window; }));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Return);
    }

    OnboardingStore::InstalledProbe noBrowsers{[](const QString&) {
        return false;
    }};
};

// An invalid QVariant means that the key is not written at all, which is a different case from a
// stored false.
struct FlagsCase
{
    const char* name;
    QVariant alreadySeenWelcome;
    QVariant setupComplete;
    bool shouldShow;
};

TEST_F(OnboardingWindowTest, ShownUnlessBothFlagsAreSet)
{
    // A stored false counts like a missing flag, and the text YES counts as true.
    const FlagsCase cases[] = {
        {"fresh", {}, {}, true},         {"only seen", true, {}, true},
        {"only set up", {}, true, true}, {"one of them NO", true, false, true},
        {"both", true, true, false},     {"both as texts", u"YES"_s, u"YES"_s, false},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the flags of the previous case. The row with both set would otherwise carry over
        // into the one after it.
        TestEnvironment::resetHome();
        UserDefaults& defaults = UserDefaults::standard();
        if (c.alreadySeenWelcome.isValid())
            defaults.setObject(u"AlreadySeenWelcome"_s, c.alreadySeenWelcome);
        if (c.setupComplete.isValid())
            defaults.setObject(u"setupComplete"_s, c.setupComplete);
        EXPECT_EQ(OnboardingHostingController::shouldShowOnboarding(), c.shouldShow);
    }
}

TEST_F(OnboardingWindowTest, MarkingCompleteSetsBothFlagsWithoutAnnouncing)
{
    int completions = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(u"OnboardingCompleted"_s, &context,
                                                    [&](const Notification&) { ++completions; });
    OnboardingHostingController::markOnboardingComplete();
    // Reads the defaults anew, so the check below rests on what was stored and not on values held
    // in memory.
    UserDefaults::standard().reload();
    EXPECT_FALSE(OnboardingHostingController::shouldShowOnboarding());
    EXPECT_EQ(completions, 0);
}

TEST_F(OnboardingWindowTest, PresentsAWelcomeWindowAndReplacesTheEarlierOne)
{
    OnboardingHostingController::presentOnboarding();
    // A QPointer turns null when its object is deleted, which is how the checks below tell that
    // the earlier controller and window are really gone.
    QPointer<OnboardingHostingController> first = OnboardingHostingController::activeController();
    QPointer<QWidget> firstWindow = onboardingWindow();
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_TRUE(firstWindow->isVisible());
    EXPECT_EQ(firstWindow->windowTitle(), u"Welcome to Tessavine"_s);
    EXPECT_EQ(firstWindow->size(), QSize(800, 600));
    EXPECT_EQ(firstWindow->minimumSize(), firstWindow->maximumSize()) << "not resizable";
    EXPECT_FALSE(firstWindow->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(view()->currentPage()->objectName(), u"WelcomeStepView"_s);

    OnboardingHostingController::presentOnboarding();
    EXPECT_NE(OnboardingHostingController::activeController(), first);
    // The replaced pair may go only with the deferred deletions, so these are run before the
    // pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(firstWindow, nullptr);
    EXPECT_TRUE(onboardingWindow()->isVisible());
}

TEST_F(OnboardingWindowTest, ContinueWalksThePagesWithCounterAndLabel)
{
    OnboardingHostingController::presentOnboarding();
    OnboardingView* frame = view();
    const struct
    {
        Step step;
        const char* page;
        const char* counter;
        const char* primary;
        bool backEnabled;
    } pages[] = {
        {Step::welcome, "WelcomeStepView", "1 of 5", "Continue", false},
        {Step::whatIsTessavine, "HowItWorksStepView", "2 of 5", "Continue", true},
        {Step::browserSetup, "BrowserSetupStepView", "3 of 5", "Continue", true},
        {Step::tipsAndTricks, "TipsAndTricksStepView", "4 of 5", "Continue", true},
        {Step::complete, "CompleteStepView", "5 of 5", "Start Using Tessavine", true},
    };
    // The rows follow the page order: each round checks its page and then clicks, which sets up
    // the next row. The transitions are not finished in between, so the step, page, counter, label
    // and dots all have to change with the click itself.
    for (const auto& page : pages) {
        SCOPED_TRACE(page.page);
        EXPECT_EQ(frame->store().currentStep(), page.step);
        EXPECT_EQ(frame->currentPage()->objectName(), QString::fromLatin1(page.page));
        EXPECT_EQ(frame->counterLabel()->text(), QString::fromLatin1(page.counter));
        EXPECT_EQ(frame->primaryButton()->text(), QString::fromLatin1(page.primary));
        EXPECT_EQ(frame->backButton()->isEnabled(), page.backEnabled);
        EXPECT_EQ(frame->progressDots()->current(), OnboardingStore::rawValue(page.step));
        // A click on the last page would complete the onboarding and close the window, and the
        // check after the loop needs it incomplete.
        if (page.step != Step::complete)
            QTest::mouseClick(frame->primaryButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(OnboardingHostingController::shouldShowOnboarding()) << "not completed by reaching the end";
}

TEST_F(OnboardingWindowTest, BackIsDisabledOnWelcomeAndDoesNothingThere)
{
    OnboardingHostingController::presentOnboarding();
    OnboardingView* frame = view();
    // The click tests the disabled button, and the direct call tests that goBack() itself refuses
    // on the welcome page.
    QTest::mouseClick(frame->backButton(), Qt::LeftButton);
    frame->goBack();
    EXPECT_EQ(frame->store().currentStep(), Step::welcome);
    // The store's previousStep() turns the direction even on welcome, so goBack() must stop before
    // it gets that far.
    EXPECT_TRUE(frame->store().isNavigatingForward()) << "the direction stays as it was";
}

TEST_F(OnboardingWindowTest, BackFromTipsEntersFromTheLeadingEdge)
{
    OnboardingHostingController::presentOnboarding();
    OnboardingView* frame = view();
    for (int press = 0; press < 3; ++press)
        frame->primaryButton()->click();
    // Ends the forward transitions, so that the one examined below belongs to the Back click
    // alone.
    frame->pageArea()->finishTransition();
    ASSERT_EQ(frame->store().currentStep(), Step::tipsAndTricks);

    QTest::mouseClick(frame->backButton(), Qt::LeftButton);
    OnboardingPageArea* area = frame->pageArea();
    // The transition exists only while pages are sliding, and the pages and positions below are
    // meaningful only during that time.
    ASSERT_NE(area->transition(), nullptr);
    QWidget* entering = area->currentPage();
    QWidget* leaving = area->leavingPage();
    EXPECT_EQ(entering->objectName(), u"BrowserSetupStepView"_s);
    EXPECT_EQ(leaving->objectName(), u"TipsAndTricksStepView"_s);
    EXPECT_LT(entering->x(), 0) << "the new page starts beyond the leading edge";
    // Moves the animation to its half-way point without waiting: the entering page is still partly
    // to the left of the area and the leaving one already shifted to the right.
    area->transition()->setCurrentTime(OnboardingPageArea::TransitionDuration / 2);
    EXPECT_LT(entering->x(), 0);
    EXPECT_GT(leaving->x(), 0) << "the old page leaves to the trailing edge";
    // Setting the full duration ends the animation. The leaving page is then dropped, so the
    // pointer to it must not be used after this.
    area->transition()->setCurrentTime(OnboardingPageArea::TransitionDuration);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area->currentPage()->pos(), QPoint(0, 0));
    EXPECT_EQ(area->leavingPage(), nullptr);
}

TEST_F(OnboardingWindowTest, ReturnWalksThePagesAndStartCompletesAndHandsOverToHome)
{
    // Holds back the delayed activation of the application, which is checked to the millisecond at
    // the end.
    ManualTimers timers;
    int completions = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(u"OnboardingCompleted"_s, &context,
                                                    [&](const Notification&) { ++completions; });
    OnboardingHostingController::presentOnboarding();
    QPointer<QWidget> window = onboardingWindow();
    // Four presses lead from the welcome page to the last one, and the fifth, below, completes.
    for (int press = 0; press < 4; ++press)
        pressReturn(window);
    ASSERT_EQ(view()->store().currentStep(), Step::complete);
    EXPECT_EQ(completions, 0);

    // Started only now, so the log holds the messages of the completion and not those of the walk
    // through the pages.
    LogCapture log;
    pressReturn(window);
    EXPECT_EQ(completions, 1);
    UserDefaults::standard().reload();
    EXPECT_TRUE(UserDefaults::standard().boolForKey(u"AlreadySeenWelcome"_s));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(u"setupComplete"_s));
    // The window is hidden at once but still exists, since its deletion is deferred. The pointer
    // becomes null only after the deferred deletions at the end of the test.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(OnboardingHostingController::activeController(), nullptr);
    QWidget* home = HomescreenIntegration::homescreenWindow();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(log.contains(u"📥 Received OnboardingCompleted notification"_s));
    EXPECT_TRUE(log.contains(u"🔍 All open windows:"_s));
    EXPECT_TRUE(log.contains(u"✅ Homescreen should now be visible via HomescreenIntegration!"_s));

    EXPECT_FALSE(log.contains(u"🔧 Forced app activation"_s));
    // One millisecond short of the delay nothing may happen yet, and the next millisecond must
    // trigger it. Together the two steps pin down the exact delay.
    timers.advance(OnboardingHostingController::ActivationDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(log.contains(u"🔧 Forced app activation"_s));
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(log.contains(u"🔧 Forced app activation"_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window, nullptr);
}

TEST_F(OnboardingWindowTest, ClosingTheLastWindowShowsHomeAndLeavesSetupIncomplete)
{
    const struct
    {
        const char* name;
        bool otherWindowOpen;
        bool homeShown;
    } cases[] = {
        {"no other window", false, true},
        {"another window open", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the windows of the previous case, the home window among them. If that stayed open
        // it would count as another window and spoil the next case.
        TearDown();
        QWidget other;
        other.setWindowTitle(u"Other"_s);
        // Without show() the widget is not an open window, so in the first case the onboarding
        // window is the last one.
        if (c.otherWindowOpen)
            other.show();
        OnboardingHostingController::presentOnboarding();
        LogCapture log;
        onboardingWindow()->close();
        QCoreApplication::processEvents();
        // Unlike completion, closing keeps the controller active and its window alive but hidden,
        // so both can still be asked here.
        EXPECT_FALSE(onboardingWindow()->isVisible());
        EXPECT_TRUE(OnboardingHostingController::shouldShowOnboarding()) << "the next start shows it again";
        EXPECT_NE(OnboardingHostingController::activeController(), nullptr);
        QWidget* home = HomescreenIntegration::homescreenWindow();
        // The home window may be missing or may exist unseen, and both count as not shown.
        EXPECT_EQ(home != nullptr && home->isVisible(), c.homeShown);
        EXPECT_FALSE(log.contains(u"📥 Received OnboardingCompleted notification"_s));
    }
}

TEST_F(OnboardingWindowTest, TheBrowserPageOpensOnTheFirstInstalledBrowser)
{
    // In the second case Edge is already in view, so Chromium further down must not make the page
    // scroll. With nothing installed the page stays at the top, where the Chrome row is.
    const struct
    {
        const char* name;
        QList<BrowserType::Case> installed;
        BrowserType::Case shown; // the row in full view
        bool scrolled;
    } cases[] = {
        {"only the last kind installed", {BrowserType::chromium}, BrowserType::chromium, true},
        {"one in view and the last", {BrowserType::edge, BrowserType::chromium}, BrowserType::edge, false},
        {"none installed", {}, BrowserType::chrome, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Refers to the row of the current case and lives only for this round, so each case is
        // detected with its own list.
        OnboardingStore::InstalledProbe probe([&](const QString& path) {
            for (BrowserType::Case browser : c.installed)
                if (path == BrowserType(browser).standardBundlePath())
                    return true;
            return false;
        });
        OnboardingHostingController::presentOnboarding(); // in place of the earlier case's window
        OnboardingView* frame = view();
        // As a person gets there: Continue on the welcome page and on the walk-through.
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(frame->primaryButton(), Qt::LeftButton);
            frame->pageArea()->finishTransition();
        }
        auto* page = qobject_cast<BrowserSetupStepView*>(frame->currentPage());
        ASSERT_NE(page, nullptr);
        // Lets the detection, the layout and any scrolling take place before positions are
        // measured.
        QCoreApplication::processEvents();

        QWidget* viewport = page->scrollArea()->viewport();
        // The rows stand in the order of the browser kinds, so the ordinal serves as the index.
        const OnboardingBrowserRowWithPath* row = page->rows().at(BrowserType(c.shown).ordinal());
        // In viewport coordinates a row scrolled off the top has a negative y, and one below the
        // view lies beyond the viewport's height.
        const QRect rowInViewport(row->mapTo(viewport, QPoint(0, 0)), row->size());
        // The whole row has to fit, so one cut off at the lower edge fails.
        EXPECT_TRUE(viewport->rect().contains(rowInViewport))
            << "row at y " << rowInViewport.y() << ".." << rowInViewport.bottom() << " of a viewport "
            << viewport->height() << " high";
        // A value above 0 means that the page has moved away from its top.
        EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value() > 0, c.scrolled);
    }
}

TEST_F(OnboardingWindowTest, TheWindowKeepsItsFrame)
{
    ManualTimers timers;
    OnboardingHostingController::presentOnboarding();
    onboardingWindow()->move(40, 30);
    QCoreApplication::processEvents();
    // The frame is saved only after a delay, so the timers are moved on by exactly that much.
    timers.advance(FrameAutosave::SaveDelay);
    // Read back instead of assuming 40, 30, since the window system may place the window
    // elsewhere.
    const QRect moved = onboardingWindow()->geometry();
    // The frame is stored as x, y, width and height, so a window at 40, 30 gives the text 40 30
    // 800 600.
    EXPECT_EQ(UserDefaults::standard().string(FrameAutosave::defaultsKey(u"OnboardingWindow"_s)),
              u"%1 %2 800 600"_s.arg(moved.x()).arg(moved.y()));

    // Replaces the window with a new one, which has to take its position from the stored frame.
    OnboardingHostingController::presentOnboarding();
    EXPECT_EQ(onboardingWindow()->geometry(), moved);
}

} // namespace
