#pragma once

class QWidget;

/// The way from the shell to the one-page creation form, which the shell does not include.
/// Main thread only; each call acts at once.
class SwiftUITestIntegration final
{
public:
    /// Logs that the form works, then opens it in a new window.
    static void testSwiftUIAppCreation();
    /// Opens the form in one more window.
    static void showSwiftUIAppCreationWindow();
    /// Opens the form as a sheet on the window.
    static void showSwiftUIAppCreationSheetInWindow(QWidget* window);
    /// A new, unshown widget hosting the form, owned by the caller; null (and logged) in a
    /// build without the form.
    static QWidget* createAppCreationController();

    SwiftUITestIntegration() = delete;
};
