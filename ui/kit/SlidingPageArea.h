#pragma once

#include <QList>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QWidget>

class QGraphicsEffect;

/// An area that shows one page at a time. A new page slides in from the trailing edge while
/// the old one leaves to the leading edge when going forward, the other way round when
/// going back, both fading over TransitionDuration; the first page comes without a slide.
/// A new page or a resize ends a running slide first.
class SlidingPageArea : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TransitionDuration = 300;

    /// How a page that has slid out goes away.
    enum class LeftPage
    {
        /// At the end of the slide, so that its timers and observers end with it.
        deletedAtOnce,
        /// Hidden, and deleted once the event loop comes back to it.
        deletedLater,
    };

    QWidget* currentPage() const { return m_page; }
    /// The page that is leaving while a transition runs; null otherwise.
    QWidget* leavingPage() const { return m_leaving; }
    /// The running slide, or null.
    QParallelAnimationGroup* transition() const { return m_transition; }

protected:
    SlidingPageArea(LeftPage leftPage, QWidget* parent);

    /// Brings in a page that is already a child of the area and covers it; a running slide
    /// must have been finished first.
    void slideIn(QWidget* page, bool forward);
    /// Ends a running slide at once.
    void finishTransition();

    void resizeEvent(QResizeEvent* event) override;

private:
    void suspendEffectsInside(QWidget* page);
    void resumeSuspendedEffects();

    const LeftPage m_leftPage;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_leaving;
    QPointer<QParallelAnimationGroup> m_transition;
    QList<QPointer<QGraphicsEffect>> m_suspendedEffects;
};
