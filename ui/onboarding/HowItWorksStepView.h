#pragma once

#include "platform/core/OneShotTimer.h"

#include <QList>
#include <QWidget>

#include <chrono>

class DemoArrow;
class DemoTile;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class TokenLabel;

/// One stage of the how-it-works walk-through. The symbol is part of the stage's record but
/// not shown: the tiles draw their own.
struct DemoStage
{
    QString title;
    QString symbol;
    QString description;
};

/// The second onboarding page: how a web site becomes an app, as four tiles joined by
/// arrows ("URL", "Engine", "Custom", "Native App") over the current stage's title and
/// sentence. Each time the page is shown it walks through the stages once, one every two
/// seconds, lighting up each tile and the arrow before it, and stays on the last stage.
class HowItWorksStepView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 40;
    static constexpr std::chrono::milliseconds DemoInterval{2000};
    static constexpr int TextFadeDuration = 300;

    /// The four stages, in order.
    static QList<DemoStage> standardDemoSteps();

    explicit HowItWorksStepView(int currentDemo = 0, QList<DemoStage> demoSteps = standardDemoSteps(),
                                QWidget* parent = nullptr);

    int currentDemo() const { return m_currentDemo; }
    const QList<DemoStage>& demoSteps() const { return m_demoSteps; }

    /// The page's appear action: a new walk-through step every DemoInterval.
    void startDemoTimer();
    /// The timer's action: the next stage, or the end of the timer after the last one.
    void advanceDemo();
    bool isDemoTimerActive() const { return m_timer.isActive(); }

    QList<DemoTile*> tiles() const { return m_tiles; }
    /// The arrows before tiles 1, 2 and 3.
    QList<DemoArrow*> arrows() const { return m_arrows; }
    TokenLabel* stageTitle() const { return m_stageTitle; }
    TokenLabel* stageDescription() const { return m_stageDescription; }
    /// Jumps every running animation of the page to its end.
    void finishAnimations();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildDiagram();
    QWidget* buildStageText();
    void showDemo(bool animated);

    int m_currentDemo;
    QList<DemoStage> m_demoSteps;
    QList<DemoTile*> m_tiles;
    QList<DemoArrow*> m_arrows;
    TokenLabel* m_stageTitle = nullptr;
    TokenLabel* m_stageDescription = nullptr;
    QGraphicsOpacityEffect* m_textOpacity = nullptr;
    QPropertyAnimation* m_textFade = nullptr;
    // Belongs to the page, so the walk-through stops when the page goes.
    OneShotTimer m_timer;
};
