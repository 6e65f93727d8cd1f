#pragma once

#include "platform/core/Error.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

/// The registry of generated apps: tracker.plist in the support folder, a dictionary
/// from appID to {"appID", "appPath", "lastActivity"}.
///
/// Every write is a locked read-modify-write of the whole file, replaced atomically, so
/// that the application and the launchers of running apps never lose each other's records.
/// A file that can be read but holds no dictionary is kept beside it under a dated name
/// ("tracker.damaged-<date>.plist") and the write starts a fresh registry.
class VKAppTracker final
{
public:
    static const QString UpdateNotification; ///< "AppUpdateNotification"

    /// A new appID: an upper-case UUID without braces.
    static QString uuid();
    /// True for the appIDs this system makes; only those become file names or launcher text.
    static bool isValidAppID(const QString& appID);

    /// The support folder (<Application Support>/Tessavine); not created here.
    static QString getAppBundle();
    /// <support folder>/tracker.plist.
    static QString trackerPath();
    /// Creates the support folder when missing.
    static void setupConfig();
    /// The registry's contents; empty when the file is missing or unreadable.
    static QVariantMap getTracker();
    /// The appIDs whose record names the bundle path, in registry order; records whose path
    /// is not text never match.
    static QStringList appIDsForPath(const QString& path);
    /// Every bundle path of the registry with the appID of its first record (the order of
    /// appIDsForPath), from one read of the registry.
    static QHash<QString, QString> firstAppIDByPath();
    /// Registers the bundle path under a new appID, posts "AppUpdateNotification" and
    /// returns the new record.
    static QVariantMap addAppTracker(const QString& path);
    /// Writes a fresh record for the appID and posts "AppUpdateNotification". An appID that
    /// isValidAppID refuses is not written (the launcher snippet could never name it): false.
    static bool updateAppTracker(const QString& appID, const QString& path);
    /// Writes a fresh record for the appID without posting: for a writer on a worker, whose
    /// caller posts with notifyUpdate on its own thread once the record is written (observers
    /// are called on the posting thread). False, with the reason, when it was not written;
    /// refuses what updateAppTracker refuses.
    static bool writeRecordQuietly(const QString& appID, const QString& path, Error* error = nullptr);
    /// Writes a fresh record for the appID and posts "AppUpdateNotification" once it is
    /// written; false (and no notification) when the registry could not be written.
    static bool updateRecord(const QString& appID, const QString& path, Error* error = nullptr);
    /// Posts "AppUpdateNotification".
    static void notifyUpdate();
    /// Removes the appID's record; posts nothing.
    static void deleteAppFromTracker(const QString& appID);
    /// Removes the appID's record; false when the registry could not be written (a missing
    /// registry has nothing to remove). Posts nothing.
    static bool removeRecord(const QString& appID, Error* error = nullptr);
    /// The launcher lines that refresh the app's record at every start.
    static QString shellUpdateCode(const QString& appID);

    VKAppTracker() = delete;

private:
    static QVariantMap writeRecord(const QString& appID, const QString& path);
};
