/*
 * Fills a placeholder pane with a title, a line of text and a button that opens the creation
 * wizard; the entry point is looked up at each click, not when the button is made.
 */
#include "ui/home/HomescreenPlaceholderView.h"

#include "shell/ShellEntryPoints.h"
#include "ui/kit/PrimaryButton.h"

using namespace Qt::StringLiterals;

namespace {

QWidget* createNewAppButton()
{
    auto* create = new PrimaryButton(HomescreenPlaceholderView::tr("Create New App"), u"plus"_s, [] {
        ShellEntryPoints::open(ShellEntryPoints::shared().showWizard, u"The creation wizard"_s);
    });
    create->setObjectName(u"createNewAppButton"_s);
    return create;
}

} // namespace

HomescreenPlaceholderView::HomescreenPlaceholderView(QWidget* parent)
    : PlaceholderPane(tr("Tessavine X"), tr("Turn any website into an app."), createNewAppButton(), parent)
{
    setObjectName(u"HomescreenView"_s);
}
