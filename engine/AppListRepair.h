#pragma once

#include <QStringList>

/// Finishes, when the list of apps is loaded, what a writer that was killed part way left
/// in the folders of the registered apps, so that no app stays whole on disk but unlisted:
/// a deletion that took a bundle out of its place is completed, a bundle being built beside
/// its place is removed, and a record whose bundle is missing is matched again, by the appID
/// its launcher carries, to an unregistered bundle of the same folder (a rename whose registry
/// write never came). Then the desktop's side of every registered app in place is made
/// whole again: its entry is published anew when missing or out of step with the bundle, and
/// the temporaries of entries, icons and staging folders that no writer holds are removed.
/// Entries are never removed here.
class AppListRepair final
{
public:
    static void repair();

    /// The start's sweep of desktop entries whose app is gone (its bundle taken away behind
    /// our back): removes our entries whose program is missing, except those of apps whose
    /// bundle is there, registered or waiting under a new name for the list load to match its
    /// record again. Returns the appIDs removed.
    static QStringList removeStaleDesktopEntries();

    AppListRepair() = delete;
};
