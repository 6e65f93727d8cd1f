#include "AppCreationWizardStore.h"

// The in-place editor of generated apps is not part of the engine yet: an update of an
// edited app fails as it does without an editor, before anything is written.
void AppCreationWizardStore::updateExistingApp()
{
    handleCreationError(QStringLiteral("Editor class not available for app update."));
}
