#pragma once

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QWidget>

/// The part of the onboarding window between the dots and the navigation bar, showing one
/// page. A new page slides in from the trailing edge while the old one leaves to the leading
/// edge when going forward, the other way round when going back, both fading.
class OnboardingPageArea final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TransitionDuration = 300;

    explicit OnboardingPageArea(QWidget* parent = nullptr);

    /// Shows the page (the area takes it over); the first one comes without a slide.
    void showPage(QWidget* page, bool forward);

    QWidget* currentPage() const { return m_page; }
    /// The page that is leaving while a transition runs; null otherwise.
    QWidget* leavingPage() const { return m_leaving; }
    /// The running slide, or null.
    QParallelAnimationGroup* transition() const { return m_transition; }
    /// Ends a running slide at once.
    void finishTransition();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_leaving;
    QPointer<QParallelAnimationGroup> m_transition;
};
