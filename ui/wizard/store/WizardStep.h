#pragma once

#include <QList>
#include <QMap>

#include <optional>

/// The wizard's steps, in the order they are taken and shown in the step header.
enum class WizardStep : int
{
    basics = 0,   ///< name, address and icon
    browser = 1,  ///< browser kind
    settings = 2, ///< options and tabs
    review = 3,   ///< summary and creation
};

/// The step of a raw value 0 to 3; nothing for any other number.
inline std::optional<WizardStep> wizardStepFromRawValue(int rawValue)
{
    if (rawValue < int(WizardStep::basics) || rawValue > int(WizardStep::review))
        return std::nullopt;
    return static_cast<WizardStep>(rawValue);
}

/// Every step in order.
inline QList<WizardStep> allWizardSteps()
{
    return {WizardStep::basics, WizardStep::browser, WizardStep::settings, WizardStep::review};
}

/// Per step, whether it may be left forwards.
using StepValidationStates = QMap<WizardStep, bool>;
