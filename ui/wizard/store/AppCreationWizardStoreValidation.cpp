#include "AppCreationWizardStore.h"

#include "engine/AppAddressRules.h"

namespace {

bool hasPathSeparator(const QString& name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

} // namespace

bool AppCreationWizardStore::isValidURL(const QString& text)
{
    return AppAddressRules::isValidAddress(text);
}

bool AppCreationWizardStore::canCreate() const
{
    const QString name = appName().trimmed();
    const QString url = appURL().trimmed();
    return !name.isEmpty() && !url.isEmpty() && isValidURL(url) && !hasPathSeparator(name);
}

void AppCreationWizardStore::validateLive()
{
    ValidationErrorSet errors;
    const QString name = appName().trimmed();
    const QString url = appURL().trimmed();
    if (!name.isEmpty() && hasPathSeparator(name))
        errors.insert(ValidationError::invalidAppName);
    if (!url.isEmpty() && !isValidURL(url))
        errors.insert(ValidationError::invalidURL);
    setValidationErrors(errors);
}

void AppCreationWizardStore::validateAll()
{
    ValidationErrorSet errors;
    if (appName().trimmed().isEmpty())
        errors.insert(ValidationError::emptyAppName);
    if (appURL().trimmed().isEmpty())
        errors.insert(ValidationError::emptyAppURL);
    // The address and the name as entered: blanks around them make them invalid here.
    if (!isValidURL(appURL()))
        errors.insert(ValidationError::invalidURL);
    if (hasPathSeparator(appName()))
        errors.insert(ValidationError::invalidAppName);
    setValidationErrors(errors);

    if (isEditing()) {
        validateTypeChange();
        switchEngine();
    }
}

void AppCreationWizardStore::updateStepValidationStates()
{
    StepValidationStates states = stepValidationStates();
    states.insert(WizardStep::basics, canCreate());
    states.insert(WizardStep::browser, true);
    states.insert(WizardStep::settings, true);
    states.insert(WizardStep::review, canCreate());
    setStepValidationStates(states);
}
