/*
 * Plays a looping demonstration of pinning an app: it launches, the pointer opens the icon's menu,
 * picks the pin entry and goes home. Showing the widget schedules resetAnimation(), which puts
 * everything back and enters runPhase(); each phase schedules the next, and after the last one the
 * reset is scheduled again. Delayed steps go through after() and belong to m_sequence, which is
 * replaced to cancel them when the widget hides or starts anew. The dock, menu and cursor are
 * child widgets, positioned by placeChildren().
 */
#include "DockPinningAnimationView.h"

#include "ui/settings/ContextMenuView.h"
#include "ui/settings/CursorView.h"
#include "ui/settings/DockAppIcon.h"
#include "ui/settings/DockView.h"

#include "platform/core/OneShotTimer.h"

using namespace std::chrono_literals;

namespace {

using Phase = DockPinningAnimationView::AnimationPhase;

// The right-click steps, counted from the first of them.
constexpr auto PressOnIcon = 0ms;
// The press movement takes 100 ms, so the release begins just as the pointer arrives.
constexpr auto ReleaseOnIcon = 100ms;
constexpr auto OpenMenu = 300ms;
constexpr auto HighlightKeepInDock = 1100ms;
// Highlighting starts at 1100 and lasts 600 ms, so the pointer has been resting on the entry since
// 1700 when it presses.
constexpr auto PressOnKeepInDock = 1900ms;
constexpr auto ReleaseOnKeepInDock = 2000ms;
constexpr auto CloseAndPin = 2200ms;
// Leaves room for the way home: the menu closes at 2200, the pointer leaves at 2400 and arrives
// after 600 ms at 3000.
constexpr auto NextPhase = 3200ms;
// The pointer goes home this long after the menu has closed.
constexpr auto ReturnDelay = 200ms;

const AnimationTiming Travel = AnimationTiming::easeInOut(800ms);
const AnimationTiming Click = AnimationTiming::easeInOut(100ms);
const AnimationTiming MenuOpening = AnimationTiming::easeOut(300ms);
const AnimationTiming Highlighting = AnimationTiming::easeInOut(600ms);
const AnimationTiming Pinning = AnimationTiming::easeOut(400ms);
const AnimationTiming Return = AnimationTiming::easeOut(600ms);

} // namespace

QList<DockPinningAnimationView::AnimationPhase> DockPinningAnimationView::allPhases()
{
    return {Phase::idle, Phase::appLaunching, Phase::rightClickToDock, Phase::complete};
}

QList<DockPinningAnimationView::AnimationPhase> DockPinningAnimationView::demonstrationSequence()
{
    return {Phase::appLaunching, Phase::rightClickToDock, Phase::complete};
}

DockPinningAnimationView::DockPinningAnimationView(QWidget* parent)
    : QWidget(parent), m_cursorAnimation(new QVariantAnimation(this)), m_dock(new DockView(this)),
      m_menu(new ContextMenuView(this)), m_cursor(new CursorView(this)), m_sequence(new QObject(this))
{
    setFixedSize(StageSize);
    // Drawn front to back as the stage stacks them: Dock, menu, pointer.
    m_menu->raise();
    m_cursor->raise();
    connect(m_cursorAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drawnCursor = value.toPointF();
        placeChildren();
    });
    placeChildren();
}

DockPinningAnimationView::~DockPinningAnimationView() = default;

void DockPinningAnimationView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startAnimation();
}

void DockPinningAnimationView::hideEvent(QHideEvent* event)
{
    cancelSequence();
    QWidget::hideEvent(event);
}

void DockPinningAnimationView::after(std::chrono::milliseconds delay, std::function<void()> step)
{
    OneShotTimer::singleShot(delay, m_sequence, std::move(step));
}

// Steps take m_sequence as their context object, so deleting it drops those still waiting. A new
// one is needed at once, because after() uses it without a check.
void DockPinningAnimationView::cancelSequence()
{
    delete m_sequence;
    m_sequence = new QObject(this);
}

void DockPinningAnimationView::startAnimation()
{
    // One sequence per appearance.
    cancelSequence();
    after(StartDelay, [this] { resetAnimation(); });
}

// Each round starts here, so whatever the last one left behind, such as the pin and the menu
// highlight, must be cleared before the first phase runs.
void DockPinningAnimationView::resetAnimation()
{
    m_animationPhase = Phase::idle;
    moveCursor(HomePosition);
    setShowContextMenu(false);
    setHighlightKeepInDock(false);
    setAppIsPinned(false);
    setAppIsLaunching(false);
    runPhase(0, demonstrationSequence());
}

void DockPinningAnimationView::runPhase(int index, const QList<AnimationPhase>& phases)
{
    if (index >= phases.size()) {
        // Past the last phase the loop closes with a longer pause and a fresh reset.
        after(2 * pauseDuration, [this] { resetAnimation(); });
        return;
    }
    m_animationPhase = phases.at(index);
    switch (m_animationPhase) {
    case Phase::appLaunching:
        setAppIsLaunching(true);
        // The list is captured by copy, since the reference parameter may be gone by the time the
        // step runs.
        after(LaunchDuration, [this, index, phases] {
            setAppIsLaunching(false);
            runPhase(index + 1, phases);
        });
        break;
    case Phase::rightClickToDock:
        moveCursor(AppIconPosition, Travel);
        after(RightClickDelay, [this, index, phases] { runRightClickSteps(index + 1, phases); });
        break;
    case Phase::complete:
        // Multiplied before dividing: 3 / 2 on its own would be 1 in whole numbers and lose the
        // extra half.
        after(pauseDuration * 3 / 2, [this, index, phases] { runPhase(index + 1, phases); });
        break;
    // Schedules nothing, so a list containing this phase would stop there. demonstrationSequence()
    // leaves it out.
    case Phase::idle:
        break;
    }
}

void DockPinningAnimationView::runRightClickSteps(int nextIndex, const QList<AnimationPhase>& phases)
{
    // All steps are scheduled in one go from the same moment, so their times are absolute and do
    // not add up. The one at zero runs directly instead of waiting for a timer.
    const auto step = [this](std::chrono::milliseconds at, std::function<void()> change) {
        if (at.count() == 0)
            change();
        else
            after(at, std::move(change));
    };
    step(PressOnIcon, [this] { moveCursor(AppIconPressPosition, Click); });
    step(ReleaseOnIcon, [this] { moveCursor(AppIconPosition, Click); });
    step(OpenMenu, [this] { setShowContextMenu(true, MenuOpening); });
    step(HighlightKeepInDock, [this] {
        setHighlightKeepInDock(true, Highlighting);
        moveCursor(KeepInDockPosition, Highlighting);
    });
    step(PressOnKeepInDock, [this] { moveCursor(KeepInDockPressPosition, Click); });
    step(ReleaseOnKeepInDock, [this] { moveCursor(KeepInDockPosition, Click); });
    // The highlight stays on while the menu closes, so the open submenu fades away together with
    // it.
    step(CloseAndPin, [this] {
        setShowContextMenu(false, Pinning);
        setAppIsPinned(true);
        after(ReturnDelay, [this] { moveCursor(HomePosition, Return); });
    });
    step(NextPhase, [this, nextIndex, phases] { runPhase(nextIndex, phases); });
}

void DockPinningAnimationView::moveCursor(QPointF position, AnimationTiming timing)
{
    // The goal is kept apart from m_drawnCursor, the position on screen. A new move starts from
    // the drawn position, so interrupting one causes no jump, and finishAnimations() can go
    // straight to the goal.
    m_cursorPosition = position;
    m_cursorTiming = timing;
    m_cursorAnimation->stop();
    if (timing.duration.count() <= 0) {
        m_drawnCursor = position;
        placeChildren();
        return;
    }
    m_cursorAnimation->setStartValue(m_drawnCursor);
    m_cursorAnimation->setEndValue(position);
    m_cursorAnimation->setDuration(int(timing.duration.count()));
    m_cursorAnimation->setEasingCurve(timing.easingCurve());
    m_cursorAnimation->start();
}

void DockPinningAnimationView::setShowContextMenu(bool show, AnimationTiming timing)
{
    m_showContextMenu = show;
    m_menu->setPresented(show, timing);
}

void DockPinningAnimationView::setHighlightKeepInDock(bool highlight, AnimationTiming timing)
{
    m_highlightKeepInDock = highlight;
    m_menu->setHighlightKeepInDock(highlight, timing);
}

void DockPinningAnimationView::setAppIsPinned(bool pinned)
{
    m_appIsPinned = pinned;
    m_dock->setAppIsPinned(pinned);
    placeChildren();
}

void DockPinningAnimationView::setAppIsLaunching(bool launching)
{
    m_appIsLaunching = launching;
    m_dock->setAppIsLaunching(launching);
}

// Aligns the visible parts and not the widgets' corners, since the menu has a margin around its
// drawing. The dock's strip is centred on the stage, and the menu sits at MenuOffset from that
// centre.
void DockPinningAnimationView::placeChildren()
{
    const QPointF centre = QRectF(QPointF(0, 0), QSizeF(StageSize)).center();
    const QRectF strip = m_dock->stripRect();
    m_dock->move((centre - strip.center()).toPoint());
    const QRectF menu = m_menu->menuRect();
    m_menu->move((centre + MenuOffset - menu.center()).toPoint());
    const QPointF cursorCentre = QRectF(QPointF(0, 0), QSizeF(CursorView::FrameSize)).center();
    // Cursor positions name the middle of the 8 by 13 frame, not the arrow's tip: (100, 50) puts
    // the widget at (96, 43.5), rounded to (96, 44).
    m_cursor->move((m_drawnCursor - cursorCentre).toPoint());
}

// Ends only the movements under way. Steps already scheduled stay pending and will still run.
void DockPinningAnimationView::finishAnimations()
{
    m_cursorAnimation->stop();
    m_drawnCursor = m_cursorPosition;
    m_menu->finishAnimations();
    for (DockAppIcon* icon : m_dock->icons())
        icon->finishAnimations();
    placeChildren();
}
