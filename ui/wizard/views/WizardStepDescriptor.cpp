/*
 * Holds the fixed table of step descriptions and the lookups into it.
 */
#include "WizardStepDescriptor.h"

#include <QCoreApplication>

namespace {

// The order must follow the steps' raw values, because of() uses them as the index: raw value 2
// gives the third entry, numbered 3.
const WizardStepDescriptor Descriptors[] = {
    {WizardStep::basics, 1, "textformat.abc", QT_TRANSLATE_NOOP("AppCreationWizardView", "App Basics")},
    {WizardStep::browser, 2, "globe", QT_TRANSLATE_NOOP("AppCreationWizardView", "Browser Engine")},
    {WizardStep::settings, 3, "gearshape.2", QT_TRANSLATE_NOOP("AppCreationWizardView", "Advanced Settings")},
    {WizardStep::review, 4, "checkmark.seal", QT_TRANSLATE_NOOP("AppCreationWizardView", "Review & Create")},
};

} // namespace

QString WizardStepDescriptor::title() const
{
    // The context must match the one in the table's macros, or the lookup returns the source text.
    return QCoreApplication::translate("AppCreationWizardView", sourceTitle);
}

const WizardStepDescriptor& WizardStepDescriptor::of(WizardStep step)
{
    return Descriptors[int(step)];
}

int WizardStepDescriptor::count()
{
    return int(std::size(Descriptors));
}
