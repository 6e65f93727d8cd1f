/*
 * Ends any slide still running, then adopts the new page at the area's full size and slides it in.
 */
#include "OnboardingPageArea.h"

using namespace Qt::StringLiterals;

OnboardingPageArea::OnboardingPageArea(QWidget* parent) : SlidingPageArea(LeftPage::deletedAtOnce, parent)
{
    setObjectName(u"pageArea"_s);
}

void OnboardingPageArea::showPage(QWidget* page, bool forward)
{
    finishTransition();
    page->setParent(this);
    page->setGeometry(rect());
    slideIn(page, forward);
}
