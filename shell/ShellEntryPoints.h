#pragma once

#include <QString>

#include <functional>

/// The windows of the declarative layer that the shell opens. The shell does not include
/// those windows; the executable's main fills this table at start and tests put recorders
/// in it. A slot left empty is reported in the log when it is asked for.
struct ShellEntryPoints
{
    /// Focuses the home window, or makes one.
    std::function<void()> showHomescreenWindow;
    /// Opens a new onboarding window.
    std::function<void()> presentOnboarding;
    /// True unless the onboarding has been completed.
    std::function<bool()> shouldShowOnboarding;
    /// Opens a new creation wizard window.
    std::function<void()> showWizard;
    /// Opens a new About window.
    std::function<void()> showAboutWindow;

    /// The process's table.
    static ShellEntryPoints& shared();

    /// Runs the slot, or logs that the window named there is not available.
    static void open(const std::function<void()>& entryPoint, const QString& name);
};
