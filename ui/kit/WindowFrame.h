#pragma once

#include <QString>

class QWidget;

/// Placement of the application's top-level windows.
class WindowFrame final
{
public:
    /// Centres the window on its screen (the primary screen for a window not shown yet).
    static void center(QWidget* window);
    /// Shows the window (restored when it was minimised), brings it in front of the others and
    /// gives it the keyboard.
    static void bringForward(QWidget* window);
    /// Ctrl+W closes the window, as the close box does.
    static void closeOnCtrlW(QWidget* window);

    /// Keeps the window's frame under the name (FrameAutosave): a frame saved earlier is
    /// applied now when it still lies on a screen, and every later move or resize is saved.
    static void setFrameAutosaveName(QWidget* window, const QString& name);

    WindowFrame() = delete;
};
