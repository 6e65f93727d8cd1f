/*
 * Drives the dock pinning demonstration with a hand-moved clock and compares its phase, pointer,
 * menu and dock with a timetable in milliseconds. A stage is shown while the clock stands still,
 * then the clock is moved forward to chosen instants and the stage is read through its getters.
 * Further tests take the dock, one icon or the context menu alone and set their state directly,
 * without a stage. The last group hides or destroys a stage while steps are pending and checks
 * that none of them takes effect later.
 */
#include "SettingsTestSupport.h"
#include "TestEnvironment.h"

#include "ui/settings/ContextMenuView.h"
#include "ui/settings/DockAppIcon.h"
#include "ui/settings/DockPinningAnimationView.h"
#include "ui/settings/DockPinningTutorialView.h"
#include "ui/settings/DockView.h"

#include "platform/core/OneShotTimer.h"

#include <QFontMetricsF>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Phase = DockPinningAnimationView::AnimationPhase;

// The clock is a member, so it exists before a test body builds its stage and outlives that stage,
// which is a local of the body.
class DockPinningAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // Gives the caller a stage that is already on screen, with the clock not yet moved. Show it
    // before the first advance, or the absolute times given to advanceTo() no longer count from
    // the showing.
    std::unique_ptr<DockPinningAnimationView> shownStage()
    {
        auto stage = std::make_unique<DockPinningAnimationView>();
        stage->show();
        return stage;
    }

    /// Moves the clock to `at`, counted from when the stage was shown.
    void advanceTo(std::chrono::milliseconds at)
    {
        // Time can only go forward, so rows of a table must stand in ascending order; asking for
        // the current instant is allowed and moves the clock by zero. A failed check leaves only
        // this helper, not the calling test, which goes on with the clock where it was.
        ASSERT_GE(at, m_timers.now());
        m_timers.advance(at - m_timers.now());
    }

    ManualTimers m_timers;
};

// One row of the timetable: the full state expected once the clock has reached the instant.
struct Moment
{
    std::chrono::milliseconds at; // since the stage came on screen; the first reset is 0.5 s later
    Phase phase;
    QPointF cursor;
    bool menu;
    bool highlight;
    bool pinned;
    bool launching;
};

// The cycle repeats every 12.7 s: the resets fall at 500, 13200 and 25900 ms. Of these, the last 7
// s are the hold in the complete phase, from 6200 to 13200 ms.
TEST_F(DockPinningAnimationTest, RunsOneCycleOnScheduleAndStartsTheNext)
{
    const QPointF home(200, 40);
    const QPointF onIcon(230, 85);
    // The presses are drawn as a dip of 2 points up and left of these targets: (228, 83) at 3000
    // ms for the right-click on the icon, and (323, 75) at 4900 ms for the choice in the menu.
    const QPointF onKeep(325, 77);
    // Pairs such as 1999 and 2000 ms hold a step from both sides, so one that comes a millisecond
    // early or late fails. The cursor column is where a move ends, not where the pointer is drawn
    // on its way: at 2000 ms it already reads the icon, though that move takes 800 ms. The
    // highlight outlasts the menu, which closes at 5200 ms, and is cleared only by the next reset.
    const std::vector<Moment> moments = {
        {0ms, Phase::idle, home, false, false, false, false},
        {499ms, Phase::idle, home, false, false, false, false},
        {500ms, Phase::appLaunching, home, false, false, false, true},
        {1999ms, Phase::appLaunching, home, false, false, false, true},
        {2000ms, Phase::rightClickToDock, onIcon, false, false, false, false},
        {2999ms, Phase::rightClickToDock, onIcon, false, false, false, false},
        {3000ms, Phase::rightClickToDock, QPointF(228, 83), false, false, false, false},
        {3100ms, Phase::rightClickToDock, onIcon, false, false, false, false},
        {3299ms, Phase::rightClickToDock, onIcon, false, false, false, false},
        {3300ms, Phase::rightClickToDock, onIcon, true, false, false, false},
        {4100ms, Phase::rightClickToDock, onKeep, true, true, false, false},
        {4900ms, Phase::rightClickToDock, QPointF(323, 75), true, true, false, false},
        {5000ms, Phase::rightClickToDock, onKeep, true, true, false, false},
        {5200ms, Phase::rightClickToDock, onKeep, false, true, true, false},
        {5400ms, Phase::rightClickToDock, home, false, true, true, false},
        {6199ms, Phase::rightClickToDock, home, false, true, true, false},
        {6200ms, Phase::complete, home, false, true, true, false},
        {13199ms, Phase::complete, home, false, true, true, false},
        {13200ms, Phase::appLaunching, home, false, false, false, true},
        {15200ms, Phase::rightClickToDock, onIcon, false, false, false, false},
        {25900ms, Phase::appLaunching, home, false, false, false, true},
    };

    auto stage = shownStage();
    for (const Moment& m : moments) {
        advanceTo(m.at);
        SCOPED_TRACE(testing::Message() << "at " << m.at.count() << " ms");
        EXPECT_EQ(stage->animationPhase(), m.phase);
        EXPECT_EQ(stage->cursorPosition(), m.cursor);
        EXPECT_EQ(stage->showContextMenu(), m.menu);
        EXPECT_EQ(stage->highlightKeepInDock(), m.highlight);
        EXPECT_EQ(stage->appIsPinned(), m.pinned);
        EXPECT_EQ(stage->appIsLaunching(), m.launching);
        // What is drawn follows the state.
        EXPECT_EQ(stage->dockView()->appIsPinned(), m.pinned);
        // The children are read right after the clock moves, with no event processing between, so
        // the stage has to hand its state on within the step itself.
        EXPECT_EQ(stage->dockView()->targetIcon()->isLaunching(), m.launching);
        EXPECT_EQ(stage->contextMenuView()->isPresented(), m.menu);
        EXPECT_EQ(stage->contextMenuView()->highlightKeepInDock(), m.highlight);
    }
}

// A timing stays readable until the next change of the same thing, so each column repeats its last
// curve. At 3300 ms the menu opens while the pointer still reports the 100 ms of its return at
// 3100 ms; the menu keeps its 300 ms opening curve until the 400 ms closing one replaces it at
// 5200 ms.
TEST_F(DockPinningAnimationTest, EachMoveHasItsCurveAndLength)
{
    struct Move
    {
        std::chrono::milliseconds at;
        AnimationTiming pointer;
        AnimationTiming menu;
    };
    // A default-built timing stands for a change without animation, which is also what a reset
    // leaves in both columns.
    const AnimationTiming none;
    const std::vector<Move> moves = {
        {500ms, none, none}, // a reset writes without animation
        {2000ms, AnimationTiming::easeInOut(800ms), none},
        {3000ms, AnimationTiming::easeInOut(100ms), none},
        {3100ms, AnimationTiming::easeInOut(100ms), none},
        {3300ms, AnimationTiming::easeInOut(100ms), AnimationTiming::easeOut(300ms)},
        {4100ms, AnimationTiming::easeInOut(600ms), AnimationTiming::easeOut(300ms)},
        {4900ms, AnimationTiming::easeInOut(100ms), AnimationTiming::easeOut(300ms)},
        {5000ms, AnimationTiming::easeInOut(100ms), AnimationTiming::easeOut(300ms)},
        {5200ms, AnimationTiming::easeInOut(100ms), AnimationTiming::easeOut(400ms)},
        {5400ms, AnimationTiming::easeOut(600ms), AnimationTiming::easeOut(400ms)},
        {13200ms, none, none},
    };
    auto stage = shownStage();
    for (const Move& move : moves) {
        advanceTo(move.at);
        SCOPED_TRACE(testing::Message() << "at " << move.at.count() << " ms");
        EXPECT_EQ(stage->cursorTiming(), move.pointer);
        EXPECT_EQ(stage->contextMenuView()->presentationTiming(), move.menu);
    }
}

TEST_F(DockPinningAnimationTest, SeparatorAndBadgeShowExactlyWhilePinned)
{
    DockView dock;
    dock.show();
    // Fatal, because the positions 3 and 4 are used as indexes below.
    ASSERT_EQ(dock.icons().size(), 5);
    // Counts over the whole row of icons, so that a count of 1 together with the check on the
    // target icon shows that no other icon carries a badge.
    const auto badges = [&dock] {
        int count = 0;
        for (DockAppIcon* icon : dock.icons())
            count += icon->showsPinBadge() ? 1 : 0;
        return count;
    };
    EXPECT_FALSE(dock.showsSeparator());
    EXPECT_EQ(badges(), 0);
    const QSize unpinned = dock.size();

    dock.setAppIsPinned(true);
    EXPECT_TRUE(dock.showsSeparator());
    EXPECT_EQ(badges(), 1);
    EXPECT_TRUE(dock.targetIcon()->showsPinBadge());
    // Pinning widens the dock by the separator and one more gap, and by nothing else. Unpinning
    // must give back exactly the earlier size.
    EXPECT_EQ(dock.size().width(), unpinned.width() + int(DockView::SeparatorWidth) + DockView::IconSpacing);
    // The separator stands between the app and the Trash.
    EXPECT_GT(dock.separatorRect().left(), dock.icons().at(3)->geometry().center().x());
    EXPECT_LT(dock.separatorRect().right(), dock.icons().at(4)->geometry().center().x());

    dock.setAppIsPinned(false);
    EXPECT_FALSE(dock.showsSeparator());
    EXPECT_EQ(badges(), 0);
    EXPECT_EQ(dock.size(), unpinned);
}

// The app stands at index 3, between mail and the Trash, and is the one icon without a symbol
// name. The dock is not shown here, so the icons must have their places before any show.
TEST_F(DockPinningAnimationTest, TheDockHoldsItsFiveIconsInOrder)
{
    DockView dock;
    const QStringList symbols = {u"folder.fill"_s, u"safari.fill"_s, u"mail.fill"_s, QString(),
                                 u"trash.fill"_s};
    for (int i = 0; i < 5; ++i) {
        DockAppIcon* icon = dock.icons().at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(icon->systemIcon(), symbols.at(i));
        EXPECT_EQ(icon->tessavineApp(), i == 3);
        EXPECT_EQ(icon->isTarget(), i == 3);
        if (i > 0) {
            EXPECT_GT(icon->x(), dock.icons().at(i - 1)->x());
        }
    }
    // The app's tile colour is clear: its own icon is drawn instead.
    EXPECT_EQ(dock.targetIcon()->color().resolve(QPalette()).alpha(), 0);
}

// Highlighting inserts two rows behind "Pin", at indexes 2 and 3, which moves "Quit" from index 2
// to 4. Taking the highlight away brings back the three rows.
TEST_F(DockPinningAnimationTest, TheSubmenuShowsExactlyWhilePinIsHighlighted)
{
    struct Row
    {
        QString title;
        bool highlighted;
        bool submenu;
    };
    // Copies the parts to compare into plain values, so a list taken in one state does not depend
    // on the menu once the state changes.
    const auto rowsOf = [](const ContextMenuView& menu) {
        std::vector<Row> rows;
        for (const ContextMenuItem& item : menu.rows())
            rows.push_back({item.title, item.isHighlighted, item.isSubmenuItem});
        return rows;
    };
    ContextMenuView menu;
    std::vector<Row> rows = rowsOf(menu);
    // Fatal, since reading past the end of the vector would be undefined.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].title, u"Hide"_s);
    EXPECT_EQ(rows[1].title, u"Pin"_s);
    EXPECT_FALSE(rows[1].highlighted);
    EXPECT_EQ(rows[2].title, u"Quit"_s);

    // The rows are expected at once, although the change is given a 600 ms curve: the animation
    // affects how the submenu appears, not which rows exist.
    menu.setHighlightKeepInDock(true, AnimationTiming::easeInOut(600ms));
    rows = rowsOf(menu);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[1].highlighted);
    EXPECT_EQ(rows[2].title, u"Pin to Dash"_s);
    EXPECT_TRUE(rows[2].highlighted);
    EXPECT_TRUE(rows[2].submenu);
    EXPECT_EQ(rows[3].title, u"Favorites"_s);
    EXPECT_FALSE(rows[3].highlighted);
    EXPECT_EQ(rows[4].title, u"Quit"_s);

    menu.setHighlightKeepInDock(false);
    EXPECT_EQ(rowsOf(menu).size(), 3u);
    // The submenu opens beside the highlighted row, 90 points along and 8 up.
    EXPECT_EQ(menu.submenuRect().topLeft(), menu.optionsRowRect().topLeft() + QPointF(90, -8));
}

// The picture shows what the tutorial's last step tells the user to choose (the highlighted
// rows, quoted there; the submenu's other item is named there too), and each label fits its row.
TEST_F(DockPinningAnimationTest, TheMenuSaysWhatTheStepsSay)
{
    const DockPinningTutorialView::Step last = DockPinningTutorialView::steps().constLast();
    // Title and description are joined, because the quoted words are spread over both: 'Pin'
    // stands in the title and 'Pin to Dash' in the description.
    const QString step = QString::fromUtf8(last.title) + u' ' + QString::fromUtf8(last.description);
    ContextMenuView menu;
    menu.setHighlightKeepInDock(true);
    const QFontMetricsF metrics(ContextMenuItem::font());
    for (const ContextMenuItem& row : menu.rows()) {
        SCOPED_TRACE(row.title.toStdString());
        // Rows the user has to choose must appear between apostrophes, as "Pin" and "Pin to Dash"
        // do. "Favorites" needs only to occur somewhere, and is found inside 'Add to Favorites'.
        // "Hide" and "Quit" meet neither condition, so only their width is checked.
        if (row.hasSubmenu || (row.isSubmenuItem && row.isHighlighted)) {
            EXPECT_TRUE(step.contains(u'\'' + row.title + u'\'')) << step.toStdString();
        } else if (row.isSubmenuItem) {
            EXPECT_TRUE(step.contains(row.title)) << step.toStdString();
        }
        const qreal width = row.isSubmenuItem ? ContextMenuItem::SubmenuWidth : ContextMenuView::MenuWidth;
        const qreal padding =
            row.isSubmenuItem ? ContextMenuItem::SubmenuPadding : ContextMenuItem::MenuPadding;
        // What is left for the text after the padding on both sides, the symbol column, the gap
        // behind it and, where a submenu opens, the chevron. A longer label or a larger font fails
        // here.
        const qreal room = width - 2 * padding - ContextMenuItem::SymbolColumn - ContextMenuItem::Spacing -
                           (row.hasSubmenu ? ContextMenuItem::ChevronSize : 0);
        EXPECT_LE(metrics.horizontalAdvance(row.title), room);
    }
}

TEST_F(DockPinningAnimationTest, OnlyTheAppIconGrowsUnderThePointer)
{
    DockView dock;
    dock.show();
    for (DockAppIcon* icon : dock.icons()) {
        // The app icon has an empty symbol name, so it gets a readable one for the failure
        // message.
        SCOPED_TRACE(icon->isTarget() ? "app icon" : qPrintable(icon->systemIcon()));
        sendEnter(icon, icon->iconRect().center());
        // Brings the scale to its final value, so the comparison does not depend on how far the
        // animation has come.
        icon->finishAnimations();
        EXPECT_EQ(icon->isHovered(), icon->isTarget());
        EXPECT_DOUBLE_EQ(icon->drawnScale(), icon->isTarget() ? 1.1 : 1.0);
        sendLeave(icon);
        icon->finishAnimations();
        EXPECT_FALSE(icon->isHovered());
        EXPECT_DOUBLE_EQ(icon->drawnScale(), 1.0);
    }
    // The room around the icon is not the icon.
    DockAppIcon* app = dock.targetIcon();
    // A point inside the widget but outside iconRect(), so entering the widget alone is not enough
    // to count as hovering.
    sendEnter(app, QPointF(1, 1));
    EXPECT_FALSE(app->isHovered());
}

TEST_F(DockPinningAnimationTest, ALaunchBouncesAndItsEndStopsTheBounceAtOnce)
{
    DockView dock;
    dock.show();
    DockAppIcon* app = dock.targetIcon();
    app->setLaunching(true);
    EXPECT_DOUBLE_EQ(app->bounceScale(), DockAppIcon::BounceScale);
    // After the rise the target scale falls back to 1.0 while the launch is still on.
    m_timers.advance(DockAppIcon::BounceRise);
    EXPECT_DOUBLE_EQ(app->bounceScale(), 1.0); // springing back

    app->setLaunching(false);
    app->setLaunching(true);
    m_timers.advance(100ms); // mid-rise
    // Both the target and the drawn scale must be 1.0 without finishAnimations(), so the running
    // rise has to be dropped, not played to its end.
    app->setLaunching(false);
    EXPECT_DOUBLE_EQ(app->bounceScale(), 1.0);
    EXPECT_DOUBLE_EQ(app->drawnScale(), 1.0);
    // Hovered during a bounce, the factors multiply.
    sendEnter(app, app->iconRect().center());
    app->setLaunching(true);
    EXPECT_DOUBLE_EQ(app->bounceScale() * app->hoverFactor(), DockAppIcon::BounceScale * 1.1);
}

TEST_F(DockPinningAnimationTest, StepsGoWithTheStageThatLeavesTheScreen)
{
    auto stage = shownStage();
    // Hiding 100 ms before the press leaves the pointer at (230, 85). Had the steps gone on, the
    // menu would be open by 4000 ms.
    advanceTo(2900ms); // pointer on its way to the icon; the right-click is due at 3.0 s
    stage->hide();
    advanceTo(4000ms);
    EXPECT_EQ(stage->animationPhase(), Phase::rightClickToDock);
    EXPECT_FALSE(stage->showContextMenu());
    EXPECT_EQ(stage->cursorPosition(), QPointF(230, 85));

    // Shown again, it runs one sequence from the start; nothing of the old one returns.
    stage->show();
    // Showing does not reset the state by itself: the old phase stays until the first reset, 500
    // ms after the new showing at 4000 ms. The later times shift in the same way, so the menu due
    // at 3300 ms opens at 7300 ms.
    advanceTo(4499ms);
    EXPECT_EQ(stage->animationPhase(), Phase::rightClickToDock);
    advanceTo(4500ms);
    EXPECT_EQ(stage->animationPhase(), Phase::appLaunching);
    EXPECT_EQ(stage->cursorPosition(), QPointF(200, 40));
    advanceTo(6999ms);
    EXPECT_EQ(stage->cursorPosition(), QPointF(230, 85));
    EXPECT_FALSE(stage->showContextMenu());
    advanceTo(7300ms);
    EXPECT_TRUE(stage->showContextMenu());
}

TEST_F(DockPinningAnimationTest, AStageDestroyedWithStepsPendingRunsNoneOfThem)
{
    // The instants fall before the first reset, during the launch, while the menu opens, while it
    // closes, and in the final hold.
    for (std::chrono::milliseconds destroyedAt : {100ms, 600ms, 3350ms, 5250ms, 9000ms}) {
        SCOPED_TRACE(destroyedAt.count());
        auto stage = shownStage();
        QPointer<DockView> dock = stage->dockView();
        // Moves by a distance instead of calling advanceTo(), because the clock is not set back
        // between rounds: the second stage is shown at 30.1 s.
        m_timers.advance(destroyedAt);
        stage.reset();
        EXPECT_TRUE(dock.isNull());
        // Under the address sanitizer a step that wrote into the gone stage would fail here.
        m_timers.advance(30s);
        QCoreApplication::processEvents();
    }
}

TEST_F(DockPinningAnimationTest, ThePhasesAreListedInOrder)
{
    EXPECT_EQ(DockPinningAnimationView::allPhases(),
              (QList<Phase>{Phase::idle, Phase::appLaunching, Phase::rightClickToDock, Phase::complete}));
    // Idle is missing here because it occurs only before the first reset; after the complete phase
    // the cycle goes straight back to launching.
    EXPECT_EQ(DockPinningAnimationView::demonstrationSequence(),
              (QList<Phase>{Phase::appLaunching, Phase::rightClickToDock, Phase::complete}));
    DockPinningAnimationView stage;
    EXPECT_EQ(stage.size(), QSize(400, 120));
}

} // namespace
