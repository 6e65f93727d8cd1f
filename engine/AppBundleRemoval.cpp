#include "AppBundleRemoval.h"

#include "GeneratedAppDesktopEntry.h"
#include "VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"

#include <QDir>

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

bool AppBundleRemoval::removeBundle(const QString& appID, const QString& appName, const QString& bundlePath,
                                    Error* error)
{
    if (const std::optional<QString> reason = refusal(appID, appName, bundlePath)) {
        setError(error, {u"com.vesk"_s, 0, u"\"%1\" was not deleted: %2."_s.arg(bundlePath, *reason)});
        return false;
    }
    if (!FileUtils::removeItem(bundlePath, error))
        return false;
    GeneratedAppDesktopEntry::withdraw(appID);
    return true;
}
