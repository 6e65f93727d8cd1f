#pragma once

#include "ui/onboarding/store/OnboardingStore.h"

#include <QWidget>

#include <memory>

class OnboardingPageArea;
class OnboardingProgressDots;
class QLabel;
class SystemStyleButton;

/// The frame around the onboarding pages, 800 x 600: progress dots at the top, the current
/// page in the middle, and a bar with "Back", the page counter and "Continue" (on the last
/// page "Start Using Tessavine", which finishes the onboarding) at the bottom. Return presses
/// the primary button. The view owns the run's store.
class OnboardingView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize FrameSize{800, 600};
    static constexpr int HeaderHeight = 48;
    static constexpr int BarHeight = 60;
    static constexpr int BarHorizontalPadding = 24;
    static constexpr int BarVerticalPadding = 16;

    explicit OnboardingView(QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingStore& store() const { return *m_store; }

    /// The counter's text for a step: "1 of 5" … "5 of 5".
    static QString counterText(OnboardingStore::OnboardingStep step);
    /// The primary button's title for a step.
    static QString primaryTitle(OnboardingStore::OnboardingStep step);

    /// "Back": one page back, except on the welcome page.
    void goBack();

    OnboardingProgressDots* progressDots() const { return m_dots; }
    OnboardingPageArea* pageArea() const { return m_pageArea; }
    SystemStyleButton* backButton() const { return m_back; }
    SystemStyleButton* primaryButton() const { return m_primary; }
    QLabel* counterLabel() const { return m_counter; }
    /// The page on screen.
    QWidget* currentPage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildNavigationBar();
    QWidget* makePage(OnboardingStore::OnboardingStep step);
    void stepChanged();
    void refreshBar();

    std::unique_ptr<OnboardingStore> m_store;
    OnboardingProgressDots* m_dots = nullptr;
    OnboardingPageArea* m_pageArea = nullptr;
    SystemStyleButton* m_back = nullptr;
    SystemStyleButton* m_primary = nullptr;
    QLabel* m_counter = nullptr;
};
