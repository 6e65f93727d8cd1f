#include "AppCreationWizardStore.h"

// The wizard's later work: handing a finished request to the engine, updating an edited app
// in place, finding the site's icon and keeping saved quick setups. Until that work is in
// place these leave the store as it is, so the wizard can be stepped through without it.

void AppCreationWizardStore::beginCreation() {}

void AppCreationWizardStore::fetchFavicon() {}

void AppCreationWizardStore::validateTypeChange() {}

void AppCreationWizardStore::switchEngine() {}

void AppCreationWizardStore::loadCustomQuickSetups() {}
