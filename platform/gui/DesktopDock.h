#pragma once

#include <QString>

/// Whether the desktop's dock, dash or taskbar can keep a generated app. Linux desktops keep
/// an application there through its desktop entry, so the answer follows the setting that
/// makes generated apps get one.
class DesktopDock final
{
public:
    /// The user-defaults key of the setting that gives generated apps desktop entries.
    static const QString CreateDesktopEntriesKey;

    /// True while "createDesktopEntries" reads YES; a key that was never set means YES.
    static bool canKeepApps();

    DesktopDock() = delete;
};
