#include "AppCreationWizardStore.h"

#include "engine/AppAddressRules.h"

namespace {

bool hasPathSeparator(const QString& name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

// What is entered but malformed; an empty entry is not reported here. The name is refused
// here already when it cannot become a bundle, so that no creation starts that must fail.
ValidationErrorSet malformedEntries(const QString& enteredName, const QString& url)
{
    ValidationErrorSet errors;
    if (hasPathSeparator(enteredName.trimmed()) || AppCreationState::bundleNameRefusal(enteredName))
        errors.insert(ValidationError::invalidAppName);
    if (!url.isEmpty() && !AppAddressRules::isValidAddress(url))
        errors.insert(ValidationError::invalidURL);
    return errors;
}

} // namespace

bool AppCreationWizardStore::canCreate() const
{
    // The live check on the trimmed entries, and both of them present.
    const QString url = appURL().trimmed();
    return !appName().trimmed().isEmpty() && !url.isEmpty() && malformedEntries(appName(), url).isEmpty();
}

void AppCreationWizardStore::validateLive()
{
    setValidationErrors(malformedEntries(appName(), appURL().trimmed()));
}

void AppCreationWizardStore::validateAll()
{
    ValidationErrorSet errors;
    if (appName().trimmed().isEmpty())
        errors.insert(ValidationError::emptyAppName);
    if (appURL().trimmed().isEmpty())
        errors.insert(ValidationError::emptyAppURL);
    // The address is judged trimmed, as canCreate judges it and the creation sends it: blanks
    // around an address that works are no reason to refuse it.
    if (!isValidURL(appURL().trimmed()))
        errors.insert(ValidationError::invalidURL);
    if (hasPathSeparator(appName()) || AppCreationState::bundleNameRefusal(appName()))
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
