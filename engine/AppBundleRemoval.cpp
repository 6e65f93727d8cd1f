#include "AppBundleRemoval.h"

#include "AppIconPicture.h"
#include "GeneratedAppDesktopEntry.h"
#include "LauncherReader.h"
#include "RunningApp.h"
#include "VKAppTracker.h"

#include "platform/core/BuiltBeside.h"

#include "platform/core/FileUtils.h"
#include "platform/core/PathComponent.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

std::optional<QString> AppBundleRemoval::refusal(const QString& appID, const QString& appName,
                                                 const QString& bundlePath)
{
    if (bundlePath.isEmpty())
        return u"the app has no bundle path"_s;
    if (!QDir::isAbsolutePath(bundlePath))
        return u"the path is not absolute"_s;
    const QStringList parts = bundlePath.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return u"the path holds \".\" or \"..\""_s;
    if (appName.isEmpty() || parts.last() != appName + u".app"_s)
        return u"the path does not end in \"%1.app\""_s.arg(appName);
    const QString cleaned = QDir::cleanPath(bundlePath);
    if (cleaned == QDir::cleanPath(Paths::home()) || cleaned == QDir::cleanPath(Paths::realHome()))
        return u"the path is the home folder"_s;
    if (!VKAppTracker::appIDsForPath(bundlePath).contains(appID))
        return u"the registry does not record this bundle for the app"_s;
    return std::nullopt;
}

namespace {

// A running app is not removed: its browser would write its profile again where the bundle
// was, a folder that nothing shows and that a later app of the name would meet.
bool mayRemove(const QString& appID, const QString& appName, const QString& bundlePath, Error* error)
{
    if (const std::optional<QString> reason = AppBundleRemoval::refusal(appID, appName, bundlePath)) {
        setError(error, {u"com.vesk"_s, 0, u"\"%1\" was not deleted: %2."_s.arg(bundlePath, *reason)});
        return false;
    }
    if (const std::optional<QString> running = RunningApp::refusal(bundlePath, RunningApp::Change::Delete)) {
        setError(error, {u"com.vesk"_s, 0, *running});
        return false;
    }
    return true;
}

} // namespace

bool AppBundleRemoval::removeBundle(const QString& appID, const QString& appName, const QString& bundlePath,
                                    Error* error)
{
    if (!mayRemove(appID, appName, bundlePath, error))
        return false;
    if (!FileUtils::removeItem(bundlePath, error))
        return false;
    GeneratedAppDesktopEntry::withdraw(appID);
    return true;
}

namespace {

Error listNotChanged(const QString& bundlePath, const Error& recordError)
{
    return {u"com.vesk"_s, 0,
            u"\"%1\" was not deleted: the list of apps could not be changed (%2)."_s.arg(
                bundlePath, recordError.localizedDescription)};
}

bool removeInPlace(const QString& appID, const QString& bundlePath, Error* error)
{
    Error recordError;
    if (!VKAppTracker::removeRecord(appID, &recordError)) {
        setError(error, listNotChanged(bundlePath, recordError));
        return false;
    }
    GeneratedAppDesktopEntry::withdraw(appID);
    AppIconPicture::forget(appID);
    return FileUtils::removeItem(bundlePath, error);
}

} // namespace

bool AppBundleRemoval::removeApp(const QString& appID, const QString& appName, const QString& bundlePath,
                                 Error* error)
{
    if (!mayRemove(appID, appName, bundlePath, error))
        return false;
    const QString removing = BuiltBeside::placeFor(bundlePath, BuiltBeside::Purpose::Removing);
    // An app an older version let be renamed past today's limit leaves no room for the hidden
    // name beside it: it goes from its place, after its record.
    if (QFileInfo(removing).fileName().toUtf8().size() > PathComponent::MaxBytes)
        return removeInPlace(appID, bundlePath, error);
    if (!FileUtils::moveItem(bundlePath, removing, error))
        return false;
    Error recordError;
    if (!VKAppTracker::removeRecord(appID, &recordError)) {
        // A listed app without its bundle, or an app gone from the list whose record stays:
        // neither is a deletion. It is put back as it was.
        FileUtils::moveItem(removing, bundlePath);
        setError(error, listNotChanged(bundlePath, recordError));
        return false;
    }
    GeneratedAppDesktopEntry::withdraw(appID);
    // The configuration stays, as it always has; the picture served only the app's edits.
    AppIconPicture::forget(appID);
    return FileUtils::removeItem(removing, error);
}

void AppBundleRemoval::finishAbandonedRemovals(const QString& folder)
{
    for (const BuiltBeside::Leftover& leftover : BuiltBeside::abandonedIn(folder)) {
        if (leftover.purpose != BuiltBeside::Purpose::Removing)
            continue;
        const QString appID = LauncherReader::appID(leftover.path);
        if (!appID.isEmpty() && !FileUtils::itemExists(leftover.finalPath)) {
            if (VKAppTracker::appIDsForPath(leftover.finalPath).contains(appID) &&
                !VKAppTracker::removeRecord(appID))
                continue;
            // Also when the deletion was killed after the record went and before the entry did:
            // the entry would name the program of a bundle that is about to go.
            if (!VKAppTracker::getTracker().contains(appID)) {
                GeneratedAppDesktopEntry::withdraw(appID);
                AppIconPicture::forget(appID);
            }
        }
        FileUtils::removeItem(leftover.path);
    }
}
