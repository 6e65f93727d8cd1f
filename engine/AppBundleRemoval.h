#pragma once

#include "platform/core/Error.h"

#include <QString>

#include <optional>

/// Removes a generated app's bundle for good, and only a bundle that is plainly that app's:
/// a path taken from a list or a record must never make a deletion reach another folder.
class AppBundleRemoval final
{
public:
    /// Why the path must not be removed as the bundle of the app, or nullopt when it may: the
    /// path must be absolute, hold no "." or ".." part, end in "<appName>.app", not be the
    /// home folder, and the registry must still record it for the appID.
    static std::optional<QString> refusal(const QString& appID, const QString& appName,
                                          const QString& bundlePath);

    /// Removes the bundle when refusal() finds nothing against it and the app is not running
    /// (RunningApp). A symbolic link is removed
    /// itself, never what it points to; a missing bundle is a failure. The registry record and
    /// the per-app configuration are left alone; the desktop entry goes with the bundle.
    static bool removeBundle(const QString& appID, const QString& appName, const QString& bundlePath,
                             Error* error = nullptr);

    /// Deletes the app: its bundle (when refusal() finds nothing against it and the app is not
    /// running), its registry
    /// record and its desktop entry; the per-app configuration stays. The bundle leaves its
    /// place in one rename before its record goes, so a kill at any moment leaves the app
    /// listed and whole, or gone from the list with its remains beside its place, which
    /// finishAbandonedRemovals() clears. When the record cannot be removed the bundle goes
    /// back and the deletion fails.
    static bool removeApp(const QString& appID, const QString& appName, const QString& bundlePath,
                          Error* error = nullptr);

    /// Finishes the deletions in the folder that a killed deleter left: the bundle taken
    /// out of its place is removed, and so is its record when that still names the place
    /// and nothing is there.
    static void finishAbandonedRemovals(const QString& folder);

    AppBundleRemoval() = delete;
};
