#pragma once

/// Finishes, when the list of apps is loaded, what a writer that was killed part way left
/// in the folders of the registered apps, so that no app stays whole on disk but unlisted:
/// a deletion that took a bundle out of its place is completed, a bundle being built beside
/// its place is removed, and a record whose bundle is missing is matched again, by the appID
/// its launcher carries, to an unregistered bundle of the same folder (a rename whose registry
/// write never came).
class AppListRepair final
{
public:
    static void repair();

    AppListRepair() = delete;
};
