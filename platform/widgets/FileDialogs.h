#pragma once

#include "platform/gui/OpenPanel.h"
#include "platform/gui/SavePanel.h"

#include <QString>

#include <optional>

/// Shows the open and save panels as file dialogs and waits for the user's choice.
class FileDialogs final
{
public:
    /// The chosen existing file, or nothing when the user cancels.
    static std::optional<QString> runOpenPanel(const OpenPanel& panel);
    /// The path the user confirmed, or nothing when the user cancels.
    static std::optional<QString> runSavePanel(const SavePanel& panel);

    FileDialogs() = delete;
};
