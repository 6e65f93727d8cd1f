/*
 * Checks the help popover that opens after the pointer has rested on a button, and the rule that
 * places it beside its anchor. The fixture has two help buttons in one window and a manual clock,
 * so the two-second delay passes by advance() instead of real waiting. Enter and leave events
 * start and stop a button's timer; when it fires, the button opens the popover, of which there is
 * one shared instance for all tests. Placement is tested apart, as a plain calculation on
 * rectangles.
 */
#include "KitTestSupport.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "ui/kit/FlatButton.h"
#include "ui/kit/VKCustomHelpPopover.h"
#include "ui/kit/VKCustomTooltipButton.h"

#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"

#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

using Edge = VKCustomHelpPopover::RectEdge;

class HelpPopoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&first);
        layout->addWidget(&second);
        first.setText(u"Settings"_s);
        first.setCustomTooltip(u"Opens the settings <b>now</b>"_s);
        second.setText(u"Help"_s);
        second.setCustomTooltip(u"Shows help"_s);
        window.setGeometry(100, 100, 200, 100);
        window.show();
    }
    // The popover is shared and outlives the fixture, so it is hidden before the buttons it may be
    // anchored to are destroyed.
    void TearDown() override { popover()->hide(); }

    static VKCustomHelpPopover* popover() { return VKCustomHelpPopover::sharedManager(); }

    // The order of these members matters. The layout makes both buttons children of the window,
    // and members are destroyed in reverse: the buttons go first and leave their parent. Declared
    // after them, the window would be destroyed first and delete objects that are not on the heap.
    ManualTimers clock;
    QWidget window;
    VKCustomTooltipButton first;
    VKCustomTooltipButton second;
};

TEST_F(HelpPopoverTest, ShowsAfterTwoSecondsOfRestAndClosesOnLeave)
{
    EXPECT_EQ(VKCustomTooltipButton::TooltipDelay, 2000ms);
    sendEnter(&first);
    EXPECT_TRUE(first.timer().isActive());
    EXPECT_EQ(first.timer().interval(), 2000ms);
    // Leaving at 1.9 s stops the timer, so the further second does not complete the delay.
    // Entering again starts a full 2 s.
    clock.advance(1900ms);
    sendLeave(&first);
    EXPECT_FALSE(first.timer().isActive());
    clock.advance(1000ms);
    EXPECT_FALSE(popover()->isShown()) << "1.9 s is not enough";

    LogCapture log;
    sendEnter(&first);
    clock.advance(2000ms);
    ASSERT_TRUE(popover()->isShown());
    EXPECT_EQ(log.systemLines(), QStringList{u"showTooltipTimerFired"_s});
    EXPECT_EQ(popover()->tooltipLabel()->text(), u"Opens the settings <b>now</b>"_s);
    // Plain text shows the <b> tags as typed; QLabel's automatic detection would take them as
    // formatting.
    EXPECT_EQ(popover()->tooltipLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(popover()->showingFor(), &first);
    EXPECT_EQ(popover()->anchorView(), &first);
    EXPECT_EQ(popover()->shownEdge(), Edge::MinY);
    // The arrow's size is allowed for, so it is the body behind the arrow that must start at or
    // below the button's last row.
    EXPECT_GE(popover()->geometry().top() + VKCustomHelpPopover::ArrowSize,
              first.mapToGlobal(first.rect().bottomLeft()).y())
        << "opens below the button";

    // Moving into a second help button: the first one's exit closed it; the second shows after 2 s.
    sendLeave(&first);
    EXPECT_FALSE(popover()->isShown());
    sendEnter(&second);
    clock.advance(1999ms);
    EXPECT_FALSE(popover()->isShown());
    clock.advance(1ms);
    EXPECT_TRUE(popover()->isShown());
    EXPECT_EQ(popover()->tooltipLabel()->text(), u"Shows help"_s);
}

TEST_F(HelpPopoverTest, SwitchedOffOrWithoutTextShowsNothing)
{
    // The button was constructed before this key was set, so the setting must be looked up later
    // than construction. It suppresses the popover, not the timer.
    UserDefaults::standard().setBool(VKCustomTooltipButton::DisablePopUpHelpKey, true);
    LogCapture log;
    sendEnter(&first);
    clock.advance(2000ms);
    EXPECT_FALSE(popover()->isShown());
    EXPECT_EQ(log.systemLines(), QStringList{u"showTooltipTimerFired"_s}) << "the timer still fires";
    sendLeave(&first);

    // Help is switched on again so that the missing text is the sole reason left for showing
    // nothing.
    UserDefaults::standard().setBool(VKCustomTooltipButton::DisablePopUpHelpKey, false);
    VKCustomTooltipButton silent(&window);
    sendEnter(&silent);
    clock.advance(2000ms);
    EXPECT_FALSE(popover()->isShown());
}

TEST_F(HelpPopoverTest, CloseOnlyForTheButtonItWasShownFor)
{
    popover()->showForView(&first);
    ASSERT_TRUE(popover()->isShown());
    // Asking on behalf of another button closes nothing, yet it still clears the remembered
    // button. After that the right button's request has no effect either, and TearDown() does the
    // hiding.
    popover()->closeIfShowingFor(&second);
    EXPECT_TRUE(popover()->isShown());
    EXPECT_EQ(popover()->showingFor(), nullptr);
    popover()->closeIfShowingFor(&first);
    EXPECT_TRUE(popover()->isShown()) << "forgotten, so the first button no longer closes it";
}

TEST_F(HelpPopoverTest, ToolbarItemsAndRectanglesAnchorTheirViews)
{
    QMainWindow main;
    QToolBar* toolbar = main.addToolBar(u"Tools"_s);
    QAction* item = toolbar->addAction(u"Share"_s);
    main.show();
    popover()->tooltipLabel()->setText(u"Share the app"_s);
    // An action is not a widget, so the popover anchors to the toolbar's widget for it. The text
    // set beforehand by the caller is kept.
    popover()->showForView(item, Edge::MinY);
    EXPECT_EQ(popover()->anchorView(), toolbar->widgetForAction(item));
    EXPECT_EQ(popover()->showingFor(), nullptr) << "only showForView(button) remembers the button";
    EXPECT_EQ(popover()->tooltipLabel()->text(), u"Share the app"_s);

    popover()->showForView(&first, QRect(0, 0, 10, 10), Edge::MaxX);
    EXPECT_EQ(popover()->shownEdge(), Edge::MaxX);
}

TEST(HelpPopoverPlacementTest, PrefersItsEdgeAndFallsBackToTheOppositeOne)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 60);
    // MinY means below the anchor and MaxY above it. An anchor at x 400, 100 wide, centres a 200
    // wide popover at 450 - 100 = 350. At y 760 the space below would end at 790 + 60 = 850, past
    // 800, so it goes above, at 700. At x 900 centring gives 850 to 1050, which slides back to
    // 800. MinX at x 10 would need -190, so it opens on the right at 110.
    struct Case
    {
        QRect anchor;
        Edge preferred;
        Edge edge;
        QPoint topLeft;
    } const cases[] = {
        {{400, 100, 100, 30}, Edge::MinY, Edge::MinY, {350, 130}},
        {{400, 760, 100, 30}, Edge::MinY, Edge::MaxY, {350, 700}},
        {{400, 100, 100, 30}, Edge::MaxY, Edge::MaxY, {350, 40}},
        {{900, 100, 100, 30}, Edge::MinY, Edge::MinY, {800, 130}}, // slides to stay on screen
        {{10, 100, 100, 30}, Edge::MinX, Edge::MaxX, {110, 85}},
    };
    for (const Case& c : cases) {
        const VKCustomHelpPopover::Placement placement =
            VKCustomHelpPopover::place(c.anchor, size, screen, c.preferred);
        EXPECT_EQ(placement.edge, c.edge);
        EXPECT_EQ(placement.frame.topLeft(), c.topLeft);
        EXPECT_EQ(placement.frame.size(), size);
    }
}

TEST_F(HelpPopoverTest, FlatButtonKeepsTheHelpBehaviour)
{
    FlatButton flat(&window);
    flat.setCustomTooltip(u"Flat help"_s);
    // FlatButton also reacts to leaving by cancelling a press; that must not swallow the help
    // handling of the same events.
    sendEnter(&flat);
    clock.advance(2000ms);
    EXPECT_TRUE(popover()->isShown());
    sendLeave(&flat);
    EXPECT_FALSE(popover()->isShown());
}

} // namespace
