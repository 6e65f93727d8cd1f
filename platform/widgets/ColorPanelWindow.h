#pragma once

class QColorDialog;

/// The window behind the shared ColorPanel: one non-modal colour dialog without buttons,
/// made on first use, which reports every colour the user picks in it.
class ColorPanelWindow final
{
public:
    /// Installs the window as the ColorPanel's presenter.
    static void install();
    /// The dialog, once the panel has been shown; null before.
    static QColorDialog* dialog();

    ColorPanelWindow() = delete;
};
