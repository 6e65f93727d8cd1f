#pragma once

#include <QString>

#include <optional>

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
    /// Points realHome() at another folder. For tests, so that no test reads the profiles
    /// of the person running it; empty restores the password database.
    static void setRealHomeOverride(const QString& path);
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
    /// The folder an applications-folder setting means: the platform's "/Applications"
    /// stands for defaultApplicationsFolder(), any other path for itself.
    static QString resolveApplicationsFolder(const QString& setting);
    /// The shared container folder of an application group:
    /// "<Application Support>/Group Containers/<group identifier>". The folder is not
    /// created. Nothing for an identifier that cannot be one folder name (empty, ".", ".."
    /// or containing "/").
    static std::optional<QString> applicationGroupContainer(const QString& groupIdentifier);

    /// A folder of the user's runtime files named name: "$XDG_RUNTIME_DIR/<name>", or
    /// "/tmp/<name>-<uid>" without that variable. The folder is not created; make it with
    /// FileUtils::ensurePrivateFolder so no other user can enter it.
    static QString userRuntimeFolder(const QString& name);

    Paths() = delete;
};
