/*
 * Connects the shell to the classic windows by storing a function in each slot, so the shell can
 * open them without including their headers. Nothing is opened or created here; that happens when
 * a slot is called.
 */
#include "ClassicEntryPoints.h"

#include "ClassicTilesWindow.h"
#include "VKAboutWindowController.h"
#include "VKAppEditorWindows.h"
#include "VKBulkCreatorController.h"
#include "VKCheckInViewController.h"
#include "VKChooseExtentionsController.h"
#include "VKEditAppController.h"
#include "VKExporterController.h"
#include "VKGoogleCompatibilityInfo.h"

#include "shell/ShellEntryPoints.h"

void ClassicEntryPoints::install(ShellEntryPoints& entryPoints)
{
    // Wrapped in a lambda so that sharedController() is reached when the slot runs, not during
    // install.
    entryPoints.showClassicAboutWindow = [] {
        VKAboutWindowController::sharedController().showWindow();
    };
    entryPoints.showClassicNewApp = &VKAppEditorWindows::showNewApp;
    entryPoints.showClassicEditApp = &VKAppEditorWindows::showEditApp;
    entryPoints.showClassicEditAppController = &VKEditAppController::showEditAppController;
    entryPoints.showBulkCreator = &VKBulkCreatorController::showBulkCreator;
    entryPoints.showClassicExportList = &VKExporterController::runModal;
    entryPoints.showExtensionChooser = &VKChooseExtentionsController::showInWindow;
    entryPoints.showCatalogueTiles = &ClassicTilesWindow::showWindow;
    // The return type is spelled out to give the slot a plain QWidget pointer. No parent is
    // passed, so the caller has to take ownership.
    entryPoints.createGoogleCompatibilityInfo = []() -> QWidget* {
        return new VKGoogleCompatibilityInfo;
    };
    entryPoints.showCheckInPrompt = &VKCheckInViewController::runModal;
}
