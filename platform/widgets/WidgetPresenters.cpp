/*
 * Hands each alert and panel type the functions that show it, so code using those types reaches a
 * window without knowing its class.
 */
#include "WidgetPresenters.h"

#include "AlertWindow.h"
#include "ColorPanelWindow.h"
#include "FileDialogs.h"

void WidgetPresenters::install()
{
    Alert::setPresenter({&AlertWindow::runModal, &AlertWindow::beginSheetModalForWindow});
    AlertSheet::setPresenter(&AlertWindow::presentSheet);
    OpenPanel::setPresenter(&FileDialogs::runOpenPanel);
    OpenPanel::setSheetPresenter(&FileDialogs::beginOpenSheet);
    SavePanel::setPresenter(&FileDialogs::runSavePanel);
    ColorPanelWindow::install();
}
