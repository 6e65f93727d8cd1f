#pragma once

#include "platform/gui/OpenPanel.h"
#include "platform/gui/SavePanel.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

/// Shows the open and save panels as file dialogs and waits for the user's choice.
class FileDialogs final
{
public:
    /// The chosen existing file, or nothing when the user cancels.
    static std::optional<QString> runOpenPanel(const OpenPanel& panel);
    /// Opens the panel window-modal on the window and returns; `done` gets the choice.
    static void beginOpenSheet(const OpenPanel& panel, QWidget* window,
                               std::function<void(std::optional<QString>)> done);
    /// The path the user confirmed, or nothing when the user cancels.
    static std::optional<QString> runSavePanel(const SavePanel& panel);

    FileDialogs() = delete;
};
