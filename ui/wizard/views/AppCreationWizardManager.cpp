/*
 * Passes the parent on to QObject and adds nothing else.
 */
#include "AppCreationWizardManager.h"

AppCreationWizardManager::AppCreationWizardManager(QObject* parent) : QObject(parent) {}
