#include "AboutHostingController.h"

#include "ui/onboarding/AboutWindowController.h"

void AboutHostingController::showAboutWindow()
{
    // The controller belongs to its window and goes with it.
    auto* controller = new AboutWindowController;
    controller->showWindow();
}
