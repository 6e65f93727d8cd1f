/*
 * Builds the wizard's step views and sheet contents on the heap and hands them out as plain
 * QWidget pointers, so callers need none of the concrete classes. No parent is passed to the step
 * views or the icon card, so the caller has to give them one or delete them.
 */
#include "WizardStepViews.h"

#include "BasicsStepView.h"
#include "BrowserStepView.h"
#include "IconCardView.h"
#include "ReviewStepView.h"
#include "SettingsStepView.h"

#include "ui/settings/SettingsSheetContent.h"
#include "ui/settings/TessavineSettingsView.h"
#include "ui/wizard/sheets/QuickSetupSheet.h"
#include "ui/wizard/sheets/WizardTabConfigurationSheet.h"

#include <QCoreApplication>
#include <QDialog>

namespace WizardStepViews {

QWidget* makeStepView(WizardStep step, AppCreationWizardStore& store)
{
    switch (step) {
    case WizardStep::basics:
        return makeBasicsStep(store);
    case WizardStep::browser:
        return makeBrowserStep(store);
    case WizardStep::settings:
        return makeSettingsStep(store);
    case WizardStep::review:
        return makeReviewStep(store);
    }
    // Reached only when the value matches none of the four cases, such as a cast integer; it then
    // shows the basics step.
    return makeBasicsStep(store);
}

QWidget* makeBasicsStep(AppCreationWizardStore& store)
{
    return new BasicsStepView(store);
}

QWidget* makeBrowserStep(AppCreationWizardStore& store)
{
    return new BrowserStepView(store);
}

QWidget* makeSettingsStep(AppCreationWizardStore& store)
{
    return new SettingsStepView(store);
}

QWidget* makeReviewStep(AppCreationWizardStore& store)
{
    return new ReviewStepView(store);
}

QWidget* makeIconCard(AppCreationWizardStore& store)
{
    return new IconCardView(store);
}

QWidget* makeSettingsSheet(QDialog* sheet)
{
    // Raised for a browser that is missing: the sheet opens where browsers are set up.
    sheet->setWindowTitle(TessavineSettingsView::tr("Tessavine Settings"));
    // The lambda copies the dialog pointer, so the dialog must still exist whenever the content
    // calls back; accept() then closes it with the Accepted result.
    auto* content = new SettingsSheetContent(SettingsTab::browsers, [sheet] { sheet->accept(); });
    // Sets only a lower bound, so the content can still grow with its dialog.
    content->setMinimumSize(TessavineSettingsView::DefaultWidth, TessavineSettingsView::DefaultHeight);
    return content;
}

QWidget* makeTabConfigurationSheet(AppCreationWizardStore& store, QDialog* sheet)
{
    sheet->setWindowTitle(WizardTabConfigurationSheet::tr("Tab Configuration"));
    return fixedSizeSheet(sheet, new WizardTabConfigurationSheet(store, [sheet] { sheet->accept(); }));
}

} // namespace WizardStepViews
