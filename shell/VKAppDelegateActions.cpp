// The menu actions, the migration pass, the update offer and the background updater's
// reports. Those that only open a window go through the shell's entry points.

#include "shell/VKAppDelegate.h"

#include "shell/ShellEntryPoints.h"

using namespace Qt::StringLiterals;

void VKAppDelegate::about()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().showAboutWindow, u"The About window"_s);
}

void VKAppDelegate::testSwiftUIWizard()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().showWizard, u"The creation wizard"_s);
}

void VKAppDelegate::showSwiftUIHomescreen()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().showHomescreenWindow, u"The home window"_s);
}

void VKAppDelegate::preferences() {}

void VKAppDelegate::importAction() {}

void VKAppDelegate::exportAction() {}

void VKAppDelegate::updater() {}

void VKAppDelegate::checkAutomaticUpdates() {}

void VKAppDelegate::checkOutdatedApps() {}

void VKAppDelegate::resetAutoUpdateTimer() {}

void VKAppDelegate::cleanEmailFlag() {}

void VKAppDelegate::cleanSetupCompleteFlag() {}

void VKAppDelegate::clickedFeedback() {}

void VKAppDelegate::testSwiftUIAppCreation() {}

void VKAppDelegate::debugDockPinningHelpText() {}

void VKAppDelegate::updateTessavineExtensionPath() {}

void VKAppDelegate::showAutomaticUpdatesPromptIfNeeded() {}

void VKAppDelegate::appsUpdatedNotification() {}

void VKAppDelegate::autoUpdateStarted(int count)
{
    Q_UNUSED(count)
}

void VKAppDelegate::autoUpdateProgress(int position, int total, const QString& appName)
{
    Q_UNUSED(position)
    Q_UNUSED(total)
    Q_UNUSED(appName)
}

void VKAppDelegate::autoUpdateCompleted(int updated, int total)
{
    Q_UNUSED(updated)
    Q_UNUSED(total)
}

void VKAppDelegate::autoUpdateFailed(const QString& appName, const QString& error)
{
    Q_UNUSED(appName)
    Q_UNUSED(error)
}
