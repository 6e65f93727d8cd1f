/*
 * Lays out the onboarding frame: progress dots on top, the sliding page area in the middle and the
 * navigation bar below. The buttons do not touch the pages; they ask the store to move, and its
 * currentStepChanged signal leads to stepChanged(), which builds the new page and brings dots and
 * bar in line. The store therefore holds the only record of the current step, and it has to
 * outlive the pages.
 */
#include "OnboardingView.h"

#include "BrowserSetupStepView.h"
#include "CompleteStepView.h"
#include "HowItWorksStepView.h"
#include "OnboardingPageArea.h"
#include "OnboardingProgressDots.h"
#include "TipsAndTricksStepView.h"
#include "WelcomeStepView.h"

#include "ui/kit/SystemStyleButton.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Step = OnboardingStore::OnboardingStep;

namespace {

constexpr qreal CounterSize = 12;
constexpr int DotsRowSpacing = 12;

} // namespace

OnboardingView::OnboardingView(QWidget* parent)
    : QWidget(parent), m_store(std::make_unique<OnboardingStore>())
{
    setObjectName(u"OnboardingView"_s);
    setFixedSize(FrameSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(u"progressHeader"_s);
    header->setFixedHeight(HeaderHeight);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(DotsRowSpacing);
    m_dots = new OnboardingProgressDots(OnboardingStore::StepCount,
                                        OnboardingStore::rawValue(m_store->currentStep()), header);
    headerLayout->addWidget(m_dots, 0, Qt::AlignCenter);
    column->addWidget(header);

    m_pageArea = new OnboardingPageArea(this);
    column->addWidget(m_pageArea, 1);
    column->addWidget(buildNavigationBar());

    connect(m_store.get(), &OnboardingStore::currentStepChanged, this, &OnboardingView::stepChanged);
    // The signal reports changes only, so the first page and the bar's first texts are set by
    // hand.
    m_pageArea->showPage(makePage(m_store->currentStep()), true);
    refreshBar();
}

// Members are destroyed before QWidget deletes its children, so without the explicit delete the
// store would be gone while pages still referred to it.
OnboardingView::~OnboardingView()
{
    // The pages observe the store: they go first.
    delete m_pageArea;
}

QWidget* OnboardingView::buildNavigationBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(u"navigationBar"_s);
    bar->setFixedHeight(BarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(BarHorizontalPadding, BarVerticalPadding, BarHorizontalPadding,
                            BarVerticalPadding);

    m_back = new SystemStyleButton(
        tr("Back"), SystemStyleButton::Style::bordered, SystemStyleButton::ControlSize::regular,
        [this] { goBack(); }, bar);
    m_back->setObjectName(u"backButton"_s);
    m_back->setAccessibleName(tr("Back"));
    row->addWidget(m_back);
    row->addStretch();

    m_counter = new TokenLabel(QString(), SystemFont::font(CounterSize),
                               ColorToken::system(SystemColors::Role::SecondaryLabel), bar);
    m_counter->setObjectName(u"pageCounter"_s);
    row->addWidget(m_counter);
    row->addStretch();

    m_primary = new SystemStyleButton(
        QString(), SystemStyleButton::Style::borderedProminent, SystemStyleButton::ControlSize::regular,
        [this] { m_store->nextStep(); }, bar);
    m_primary->setObjectName(u"primaryButton"_s);
    row->addWidget(m_primary);

    // Return is the primary button's key wherever the focus is, as for a default button.
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    returnKey->setContext(Qt::WindowShortcut);
    // Goes through click(), so Return does nothing while the button is disabled, just like the
    // mouse.
    connect(returnKey, &QShortcut::activated, m_primary, &QAbstractButton::click);
    return bar;
}

QString OnboardingView::counterText(Step step)
{
    // Raw values count from zero: a raw value of 0 with a count of 5 reads "1 of 5".
    return tr("%1 of %2").arg(OnboardingStore::rawValue(step) + 1).arg(OnboardingStore::StepCount);
}

QString OnboardingView::primaryTitle(Step step)
{
    return OnboardingStore::rawValue(step) < OnboardingStore::rawValue(Step::complete)
               ? tr("Continue")
               : tr("Start Using Tessavine");
}

void OnboardingView::goBack()
{
    // The button is already disabled on the first step; this check keeps the rule for other
    // callers as well.
    if (m_store->currentStep() != Step::welcome)
        m_store->previousStep();
}

QWidget* OnboardingView::currentPage() const
{
    return m_pageArea->currentPage();
}

// Makes a fresh page on each call, so widget state is not kept when the user returns to a step.
// The page has no parent yet; the page area takes it over in showPage().
QWidget* OnboardingView::makePage(Step step)
{
    switch (step) {
    case Step::welcome:
        return new WelcomeStepView;
    case Step::whatIsTessavine:
        return new HowItWorksStepView;
    case Step::browserSetup:
        return new BrowserSetupStepView(*m_store);
    case Step::tipsAndTricks:
        return new TipsAndTricksStepView;
    case Step::complete:
        return new CompleteStepView;
    }
    // Reached only by a value outside the listed steps. Leaving out a default case lets the
    // compiler warn when a new step has no page.
    return new WelcomeStepView;
}

void OnboardingView::stepChanged()
{
    // The store has already moved when this runs, so both the step and the direction describe the
    // change just made, and the direction decides which side the page slides in from.
    m_pageArea->showPage(makePage(m_store->currentStep()), m_store->isNavigatingForward());
    m_dots->setCurrent(OnboardingStore::rawValue(m_store->currentStep()));
    refreshBar();
}

void OnboardingView::refreshBar()
{
    const Step step = m_store->currentStep();
    m_back->setEnabled(step != Step::welcome);
    m_counter->setText(counterText(step));
    m_counter->setAccessibleName(tr("Page %1").arg(counterText(step)));
    m_primary->setText(primaryTitle(step));
    m_primary->setAccessibleName(primaryTitle(step));
    // The two titles differ in width, so the layout is told to ask for the button's size again.
    m_primary->updateGeometry();
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colour is resolved at each paint, so a changed palette shows at the next repaint.
    painter.fillRect(rect(), SystemColors::resolve(SystemColors::Role::WindowBackground, palette()));
}
