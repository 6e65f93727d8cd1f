#include "AppCreationWizardStore.h"

#include "engine/AppAddressRules.h"
#include "engine/VKAppEditHelper.h"

namespace {

// What is entered but malformed; an empty entry is not reported here. The name is refused
// here already when it cannot become the bundle, so that no creation starts that must fail.
ValidationErrorSet malformedEntries(bool nameRefused, const QString& url)
{
    ValidationErrorSet errors;
    if (nameRefused)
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
    return !appName().trimmed().isEmpty() && !url.isEmpty() &&
           malformedEntries(appNameRefusal().has_value(), url).isEmpty();
}

std::optional<QString> AppCreationWizardStore::appNameRefusalOfStore(const QString& name) const
{
    if (!updatesInPlace())
        return std::nullopt;
    // The update's own check, asked with the same name it will be handed.
    return VKAppEditHelper::renameRefusalWhileRunning(m_editingApp->appPath, name);
}

void AppCreationWizardStore::validateLive()
{
    setValidationErrors(malformedEntries(appNameRefusal().has_value(), appURL().trimmed()));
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
    if (appNameRefusal())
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
