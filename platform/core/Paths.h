#pragma once

#include <QString>

/// Where the system keeps and finds things on this machine. Each function reads the
/// environment when called, so tests that point HOME or the XDG variables elsewhere
/// see their own folders.
class Paths final
{
public:
    /// The home folder of the process ($HOME).
    static QString home();
    /// The home folder of the user in the password database, whatever $HOME says.
    static QString realHome();
    /// The per-user application data folder ($XDG_DATA_HOME, default ~/.local/share).
    static QString applicationSupport();
    /// The per-user settings folder ($XDG_CONFIG_HOME, default ~/.config).
    static QString preferences();
    /// The user's documents folder (~/Documents).
    static QString documents();
    /// The freedesktop Trash of the user ($XDG_DATA_HOME/Trash).
    static QString trash();
    /// The default folder for generated apps (~/Applications).
    static QString defaultApplicationsFolder();

    Paths() = delete;
};
