/*
 * Shows one wizard step at a time, wrapped in a scroll area that slides in. showStep() asks the
 * factory for a new view, makePage() wraps it, and the base class runs the transition.
 */
#include "WizardStepArea.h"

#include <QScrollArea>

using namespace Qt::StringLiterals;

WizardStepArea::WizardStepArea(Factory factory, QWidget* parent)
    : SlidingPageArea(LeftPage::deletedLater, parent), m_factory(std::move(factory))
{
    setObjectName(u"stepArea"_s);
}

QWidget* WizardStepArea::currentStepView() const
{
    // Null until a page exists, so callers must be ready for a null view.
    const auto* page = qobject_cast<QScrollArea*>(currentPage());
    return page ? page->widget() : nullptr;
}

QScrollArea* WizardStepArea::makePage(QWidget* stepView)
{
    auto* page = new QScrollArea(this);
    page->setObjectName(u"stepPage"_s);
    // A container: Tab moves through what it holds, which it scrolls into view.
    page->setFocusPolicy(Qt::NoFocus);
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wizard's background shows through.
    page->setAutoFillBackground(false);
    page->viewport()->setAutoFillBackground(false);
    stepView->setAutoFillBackground(false);
    // The scroll area takes ownership, so the step view is destroyed together with its page.
    page->setWidget(stepView);
    page->setGeometry(rect());
    return page;
}

void WizardStepArea::showStep(WizardStep step, bool forward)
{
    // Ends a slide still under way before the next page is made and brought in.
    finishTransition();
    m_step = step;
    slideIn(makePage(m_factory(step)), forward);
}
