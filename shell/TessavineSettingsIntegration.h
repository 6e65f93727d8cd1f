#pragma once

/// The way from the shell to the settings window, which the shell does not include.
class TessavineSettingsIntegration final
{
public:
    /// Brings the one settings window forward (centred when it was not shown). Callable from
    /// any thread; returns at once, and the window work runs later on the main thread.
    static void showSettings();

    TessavineSettingsIntegration() = delete;
};
