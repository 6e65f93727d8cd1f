#include "WizardStepViews.h"

#include "BasicsStepView.h"
#include "BrowserStepView.h"
#include "ReviewStepView.h"
#include "WizardPlaceholderViews.h"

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
    return new WizardPlaceholderStepView(WizardStep::settings, store);
}

QWidget* makeReviewStep(AppCreationWizardStore& store)
{
    return new ReviewStepView(store);
}

QWidget* makeIconCard(AppCreationWizardStore& store)
{
    return new WizardIconCardPlaceholder(store);
}

QWidget* makeSettingsSheet(QDialog* sheet)
{
    return new WizardPlaceholderSheet(
        QCoreApplication::translate("TessavineSettingsView", "Tessavine Settings"), QSize(700, 450), sheet);
}

QWidget* makeTabConfigurationSheet(AppCreationWizardStore& store, QDialog* sheet)
{
    sheet->setWindowTitle(WizardTabConfigurationSheet::tr("Tab Configuration"));
    return fixedSizeSheet(sheet, new WizardTabConfigurationSheet(store, [sheet] { sheet->accept(); }));
}

} // namespace WizardStepViews
