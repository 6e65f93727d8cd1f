/*
 * Builds the page once and then drives it from a single index, m_currentDemo. Showing the page
 * starts a one-shot timer; advanceDemo raises the index when it fires, has showDemo bring the
 * tiles, arrows and text into line, and starts the timer again until the last stage is reached.
 * Because showDemo writes to the tiles, labels and fade, it may run only after buildDiagram and
 * buildStageText have created them.
 */
#include "HowItWorksStepView.h"

#include "HowItWorksDiagram.h"
#include "OnboardingPageLayout.h"

#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int BlockSpacing = 24;
// Shortened by the drawings' growth margin before it is used: 20 - 5 leaves a layout spacing of
// 15.
constexpr int DiagramSpacing = 20;
constexpr int TextSpacing = 8;
constexpr int TextBlockHeight = 80;
constexpr int TextMaximumWidth = 400;
constexpr qreal StageTitleSize = 18;
constexpr qreal StageDescriptionSize = 14;

// The macro only marks the strings for extraction; buildDiagram looks them up with tr(). The
// context given here has to stay equal to the class name, or that lookup finds no translation.
const char* const TileLabels[] = {
    QT_TRANSLATE_NOOP("HowItWorksStepView", "URL"),
    QT_TRANSLATE_NOOP("HowItWorksStepView", "Engine"),
    QT_TRANSLATE_NOOP("HowItWorksStepView", "Custom"),
    QT_TRANSLATE_NOOP("HowItWorksStepView", "Native App"),
};

} // namespace

// Built anew on each call, so the texts come out in the language installed at that moment.
QList<DemoStage> HowItWorksStepView::standardDemoSteps()
{
    return {
        {tr("Enter a website URL"), u"globe"_s,
         tr("Start with any website - social media, productivity tools, or your favorite services")},
        {tr("Choose browser engine"), u"gear"_s,
         tr("Select which browser technology powers your app for optimal compatibility")},
        {tr("Customize appearance"), u"paintbrush"_s,
         tr("Create beautiful icons and set up multi-tab layouts")},
        {tr("Launch your app"), u"rocket"_s,
         tr("Your website is now a native desktop app in your Applications folder")},
    };
}

HowItWorksStepView::HowItWorksStepView(int currentDemo, QList<DemoStage> demoSteps, QWidget* parent)
    : QWidget(parent), m_currentDemo(currentDemo), m_demoSteps(std::move(demoSteps))
{
    setObjectName(u"HowItWorksStepView"_s);
    QVBoxLayout* column = OnboardingPageLayout::makeColumn(this, HorizontalPadding, tr("How Tessavine Works"),
                                                           tr("Understanding the magic behind Tessavine"));
    auto* block = new QWidget(this);
    auto* blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(BlockSpacing);
    blockLayout->addWidget(buildDiagram(), 0, Qt::AlignHCenter);
    blockLayout->addWidget(buildStageText(), 0, Qt::AlignHCenter);
    OnboardingPageLayout::insertBody(column, block);
    // Last, since it needs everything the two build methods create. Without animation the page
    // opens in the finished look of its first stage.
    showDemo(false);
}

QWidget* HowItWorksStepView::buildDiagram()
{
    auto* diagram = new QWidget(this);
    diagram->setObjectName(u"flowDiagram"_s);
    auto* row = new QHBoxLayout(diagram);
    row->setContentsMargins(0, 0, 0, 0);
    // The drawings' room for growing counts towards the spacing.
    row->setSpacing(DiagramSpacing - DemoTileDrawing::GrowthMargin);
    // Each arrow is appended before its tile, so m_arrows[i] stands in front of m_tiles[i + 1];
    // showDemo relies on that offset. The limit of 4 has to match the entries of TileLabels.
    for (int stage = 0; stage < 4; ++stage) {
        auto* tile = new DemoTile(stage, tr(TileLabels[stage]), diagram);
        if (stage > 0) {
            auto* arrow = new DemoArrow(diagram);
            m_arrows.append(arrow);
            // Level with the middle of the drawings, not of the tiles with their labels.
            auto* box = new QVBoxLayout;
            // Half the height the arrow leaves free goes above it: a drawing hint 70 high would
            // give (70 - 14) / 2 = 28.
            box->setContentsMargins(0, (tile->drawing()->sizeHint().height() - DemoArrow::SymbolSize) / 2, 0,
                                    0);
            box->addWidget(arrow);
            box->addStretch();
            row->addLayout(box);
        }
        m_tiles.append(tile);
        row->addWidget(tile, 0, Qt::AlignTop);
    }
    return diagram;
}

QWidget* HowItWorksStepView::buildStageText()
{
    auto* text = new QWidget(this);
    text->setObjectName(u"stageText"_s);
    // A fixed size keeps the diagram from shifting when a stage's text takes more or fewer lines
    // than the one before.
    text->setFixedHeight(TextBlockHeight);
    text->setFixedWidth(TextMaximumWidth);
    auto* layout = new QVBoxLayout(text);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(TextSpacing);
    m_stageTitle = new TokenLabel(QString(), SystemFont::font(StageTitleSize, QFont::DemiBold),
                                  ColorToken::system(SystemColors::Role::Label), text);
    m_stageTitle->setObjectName(u"stageTitle"_s);
    m_stageDescription = new TokenLabel(QString(), SystemFont::font(StageDescriptionSize),
                                        ColorToken::system(SystemColors::Role::SecondaryLabel), text);
    m_stageDescription->setObjectName(u"stageDescription"_s);
    for (TokenLabel* label : {m_stageTitle, m_stageDescription}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch();

    m_textOpacity = new QGraphicsOpacityEffect(text);
    m_textOpacity->setOpacity(1.0);
    // The widget takes ownership of the effect and holds one at a time, so setting another would
    // delete the one m_textFade animates.
    text->setGraphicsEffect(m_textOpacity);
    m_textFade = new QPropertyAnimation(m_textOpacity, "opacity", this);
    m_textFade->setDuration(TextFadeDuration);
    m_textFade->setEasingCurve(KitPainting::easeInOut());
    m_textFade->setStartValue(0.0);
    m_textFade->setEndValue(1.0);
    return text;
}

void HowItWorksStepView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and do not start the timer.
    if (!event->spontaneous())
        startDemoTimer();
}

void HowItWorksStepView::startDemoTimer()
{
    m_timer.start(DemoInterval, [this] { advanceDemo(); });
}

void HowItWorksStepView::advanceDemo()
{
    // With four stages and a start at 0, three calls lead to 1, 2 and 3, and the fourth returns
    // because 3 >= 3. For an empty list the limit is -1, so index 0 returns at once.
    if (m_currentDemo >= m_demoSteps.size() - 1)
        return; // the timer is not started again: the walk-through ends on its last stage
    ++m_currentDemo;
    showDemo(true);
    m_timer.start(DemoInterval, [this] { advanceDemo(); });
}

void HowItWorksStepView::showDemo(bool animated)
{
    // Stages already passed stay lit. At index 2, tiles 0 to 2 are active, and so are arrows 0 and
    // 1, while arrow 2 would need index 3.
    for (int stage = 0; stage < m_tiles.size(); ++stage)
        m_tiles[stage]->setActive(m_currentDemo >= stage);
    for (int arrow = 0; arrow < m_arrows.size(); ++arrow)
        m_arrows[arrow]->setActive(m_currentDemo >= arrow + 1);
    // An index outside the list, or an empty list, leaves both texts blank instead of reading past
    // the end.
    const bool valid = m_currentDemo >= 0 && m_currentDemo < m_demoSteps.size();
    m_stageTitle->setText(valid ? m_demoSteps[m_currentDemo].title : QString());
    m_stageDescription->setText(valid ? m_demoSteps[m_currentDemo].description : QString());
    if (animated) {
        // Starting an animation that is still running does nothing, so it is stopped first to make
        // the new text fade in from 0.
        m_textFade->stop();
        m_textFade->start();
    } else {
        finishAnimations();
    }
}

void HowItWorksStepView::finishAnimations()
{
    for (DemoTile* tile : m_tiles)
        tile->drawing()->finishAnimations();
    // Moving a running fade to its total duration applies the end opacity of 1 and stops it; one
    // that is not running is left alone.
    if (m_textFade->state() == QAbstractAnimation::Running)
        m_textFade->setCurrentTime(m_textFade->totalDuration());
}
