#pragma once

#include "ui/settings/AnimationTiming.h"

#include <QList>
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <functional>

class ContextMenuView;
class CursorView;
class DockView;

/// The animated picture of the pinning tutorial: a drawn Dock whose app icon bounces as the
/// app launches, a pointer that right-clicks it, opens its menu and chooses
/// "Pin" → "Pin to Dash", and the pin badge that follows. The sequence starts half a
/// second after the picture comes on screen and repeats until it leaves the screen; its
/// pending steps belong to the picture and go with it.
class DockPinningAnimationView final : public QWidget
{
    Q_OBJECT

public:
    enum class AnimationPhase
    {
        idle,
        appLaunching,
        rightClickToDock,
        complete
    };
    Q_ENUM(AnimationPhase)

    static constexpr QSize StageSize{400, 120};
    static constexpr QPointF HomePosition{200, 40};
    static constexpr QPointF AppIconPosition{230, 85};
    static constexpr QPointF AppIconPressPosition{228, 83};
    static constexpr QPointF KeepInDockPosition{325, 77};
    static constexpr QPointF KeepInDockPressPosition{323, 75};
    /// Where the menu sits, from the centred position.
    static constexpr QPointF MenuOffset{50, -30};

    /// Declared for the whole demonstration; no step is derived from it.
    static constexpr std::chrono::milliseconds animationDuration{1200};
    static constexpr std::chrono::milliseconds pauseDuration{2000};
    static constexpr std::chrono::milliseconds StartDelay{500};
    static constexpr std::chrono::milliseconds LaunchDuration{1500};
    static constexpr std::chrono::milliseconds RightClickDelay{1000};

    /// The phases in declaration order.
    static QList<AnimationPhase> allPhases();
    /// The phases one cycle runs through.
    static QList<AnimationPhase> demonstrationSequence();

    explicit DockPinningAnimationView(QWidget* parent = nullptr);
    ~DockPinningAnimationView() override;

    AnimationPhase animationPhase() const { return m_animationPhase; }
    QPointF cursorPosition() const { return m_cursorPosition; }
    bool showContextMenu() const { return m_showContextMenu; }
    bool highlightKeepInDock() const { return m_highlightKeepInDock; }
    bool appIsPinned() const { return m_appIsPinned; }
    bool appIsLaunching() const { return m_appIsLaunching; }

    /// Schedules the first reset, StartDelay from now. Run when the picture comes on screen.
    void startAnimation();
    /// Puts every field back to its initial value and runs the first phase.
    void resetAnimation();
    /// Runs the phase at index of phases and schedules what follows it; past the end of the
    /// list, schedules the next reset.
    void runPhase(int index, const QList<AnimationPhase>& phases);

    DockView* dockView() const { return m_dock; }
    ContextMenuView* contextMenuView() const { return m_menu; }
    CursorView* cursorView() const { return m_cursor; }
    /// Where the pointer is drawn now, as its animation has moved it.
    QPointF drawnCursorPosition() const { return m_drawnCursor; }
    /// The curve and length of the pointer's latest move; zero for a move without animation.
    AnimationTiming cursorTiming() const { return m_cursorTiming; }

    /// Runs every animation of the picture to its end. For pictures and tests.
    void finishAnimations();

    QSize sizeHint() const override { return StageSize; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void after(std::chrono::milliseconds delay, std::function<void()> step);
    void cancelSequence();
    void runRightClickSteps(int nextIndex, const QList<AnimationPhase>& phases);

    void moveCursor(QPointF position, AnimationTiming timing = {});
    void setShowContextMenu(bool show, AnimationTiming timing = {});
    void setHighlightKeepInDock(bool highlight, AnimationTiming timing = {});
    void setAppIsPinned(bool pinned);
    void setAppIsLaunching(bool launching);
    void placeChildren();

    AnimationPhase m_animationPhase = AnimationPhase::idle;
    QPointF m_cursorPosition = HomePosition;
    bool m_showContextMenu = false;
    bool m_highlightKeepInDock = false;
    bool m_appIsPinned = false;
    bool m_appIsLaunching = false;

    QPointF m_drawnCursor = HomePosition;
    AnimationTiming m_cursorTiming;
    QVariantAnimation* m_cursorAnimation;
    DockView* m_dock;
    ContextMenuView* m_menu;
    CursorView* m_cursor;
    /// The owner of the pending steps: replacing it drops them.
    QObject* m_sequence = nullptr;
};
