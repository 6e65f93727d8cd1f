#pragma once

#include <QString>

#include <sys/types.h>

/// The file modes of a generated app. The bundle's own files are the system's: folders and
/// what must run get 0755, everything else 0644. The browser profile (Contents/Profile) is
/// the user's alone: the creation makes what it writes there owner-only, as the browser makes
/// its own, and after that the modes are the browser's and the user's.
class BundleModes final
{
public:
    /// Gives the bundle's folders, its launcher and its programs 0755 and its other files
    /// 0644, never entering Contents/Profile and never following a link.
    static void apply(const QString& bundlePath);
    /// True for the bundle-relative path of a file that must be executable: the launcher
    /// program, the launcher script, the engine builder, the messaging host and the
    /// programs of the bundles inside.
    static bool mustRun(const QString& relativePath);
    /// Versions before this one gave every file of the profile 0755, so other local users
    /// could read the app's cookies and history. A profile that still shows it (an
    /// executable file) gets owner-only modes, 0700 for folders and 0600 for files, once;
    /// a profile without that sign is left alone. True when it mended.
    static bool mendProfileOfEarlierVersion(const QString& bundlePath);
    /// Gives the profile folder and every folder below it 0700 and every file 0600, never
    /// following a link (the extension links point into the user's browser data).
    static void makeProfileOwnerOnly(const QString& profileFolder);

    static constexpr mode_t FolderMode = 0755;
    static constexpr mode_t ProgramMode = 0755;
    static constexpr mode_t DataMode = 0644;
    static constexpr mode_t PrivateFolderMode = 0700;
    static constexpr mode_t PrivateFileMode = 0600;

    BundleModes() = delete;
};
