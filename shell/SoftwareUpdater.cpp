/*
 * Answers an update check with a one-button informational alert, built afresh on each call and run
 * modally; the check itself contacts nothing and stores nothing.
 */
#include "shell/SoftwareUpdater.h"

#include "platform/gui/Alert.h"

SoftwareUpdater::SoftwareUpdater(QObject* parent) : QObject(parent) {}

void SoftwareUpdater::checkForUpdates()
{
    Alert alert;
    alert.style = Alert::Style::Informational;
    alert.messageText = tr("Check for Updates");
    alert.informativeText = tr("This copy of Tessavine X has no update source, so it cannot look for a newer "
                               "version. Install newer versions the way you installed this one.");
    alert.addButtonWithTitle(tr("OK"));
    alert.runModal();
}
