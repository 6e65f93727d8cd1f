#pragma once

#include <QString>

class QWidget;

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
    /// Brings the one settings window forward, on the main thread.
    std::function<void()> showSettings;
    /// Opens one more export window.
    std::function<void()> showExportWindow;

    /// The one-page creation form: logs that it works, then opens a new form window.
    std::function<void()> testSwiftUIIntegration;
    /// Opens the one-page form in a new window.
    std::function<void()> showAppCreationWindow;
    /// Opens the one-page form as a sheet on that window.
    std::function<void(QWidget*)> showAppCreationSheetIn;
    /// A new, unshown widget hosting the one-page form; the caller owns it.
    std::function<QWidget*()> createAppCreationController;

    /// Windows nothing else opens, reached from Debug ▸ "Classic Windows" (MainMenu's
    /// ClassicWindowItems names the item of each; its "Google Chrome Compatibility…" goes
    /// through the delegate's own showGoogleCompatibilityInfo).
    std::function<void()> showClassicAboutWindow;
    std::function<void()> showFirstAppWindow;
    std::function<void()> showAppUpdater;
    std::function<void()> showClassicNewApp;
    std::function<void()> showClassicEditApp;
    std::function<void()> showClassicEditAppController;
    std::function<void()> showBulkCreator;
    std::function<void()> showClassicExportList;
    std::function<void()> showExtensionChooser;
    std::function<void()> showCatalogueTiles;

    /// A new view of the compatibility information, for the delegate's modal window; its
    /// close button ends that window's modal loop with the code 1.
    std::function<QWidget*()> createGoogleCompatibilityInfo;
    /// Runs the check-in prompt, application-modal, until it ends.
    std::function<void()> showCheckInPrompt;

    /// The process's table.
    static ShellEntryPoints& shared();

    /// Runs the slot, or logs that the window named there is not available.
    static void open(const std::function<void()>& entryPoint, const QString& name);
};
