#pragma once

#include "platform/gui/Alert.h"
#include "platform/gui/AlertSheet.h"

#include <functional>

class QWidget;

/// Shows an Alert as a message box: its icon by style, plain texts, its buttons in order (the
/// first one the default) and its accessory view below the texts.
class AlertWindow final
{
public:
    /// Shows the alert and waits for a button; returns Alert::FirstButtonReturn + its index.
    static int runModal(const Alert& alert);
    /// Opens the alert modal to the window (to the application without one) and returns at once;
    /// the handler gets the answer.
    static void beginSheetModalForWindow(const Alert& alert, QWidget* window,
                                         std::function<void(int)> completionHandler);
    /// Shows an AlertSheet: a message box modal to the window (to the active window without
    /// one, to the application when no window is active) whose text follows the sheet's and
    /// which code can close.
    static std::unique_ptr<AlertSheet::View> presentSheet(const Alert& alert, QObject* window,
                                                          std::function<void(int)> pressed);

    AlertWindow() = delete;
};
