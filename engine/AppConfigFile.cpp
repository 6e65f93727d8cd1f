#include "AppConfigFile.h"

#include "VKAppTracker.h"
#include "VeskError.h"

#include "platform/core/Log.h"
#include "platform/core/Plist.h"

#include <QFileInfo>

const QString AppConfigFile::NeedTab = QStringLiteral("needTab");
const QString AppConfigFile::IsWhitelistingEnabled = QStringLiteral("isWhitelistingEnabled");
const QString AppConfigFile::RegisterAsBrowser = QStringLiteral("registerAsBrowser");
const QString AppConfigFile::UseIncognito = QStringLiteral("useIncognito");
const QString AppConfigFile::ApplicationType = QStringLiteral("applicationType");
const QString AppConfigFile::TabList = QStringLiteral("tabList");
const QString AppConfigFile::CurrentProfileKey = QStringLiteral("currentProfileKey");
const QString AppConfigFile::AppName = QStringLiteral("appName");
const QString AppConfigFile::AppURL = QStringLiteral("appURL");
const QString AppConfigFile::SelectedExtensions = QStringLiteral("selectedExtensions");
const QString AppConfigFile::AppIcon = QStringLiteral("appIcon");
const QString AppConfigFile::BrowserType = QStringLiteral("browserType");

namespace {

/// Sets keys of an existing configuration under the file lock, so that two writers never
/// lose each other's keys. A missing file stays missing.
bool updateExisting(const QString& appID, const std::function<bool(QVariantMap&)>& change)
{
    const QString path = AppConfigFile::configPath(appID);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return Plist::updateDictionaryFile(path, change, Plist::Missing::Skip);
}

} // namespace

QString AppConfigFile::configPath(const QString& appID)
{
    if (!VKAppTracker::isValidAppID(appID))
        return {};
    return VKAppTracker::getAppBundle() + QLatin1Char('/') + appID + QStringLiteral(".config");
}

QVariantMap AppConfigFile::read(const QString& appID, bool* ok)
{
    const QString path = configPath(appID);
    if (path.isEmpty()) {
        if (ok)
            *ok = false;
        return {};
    }
    return Plist::readDictionary(path, ok, MaxBytes);
}

bool AppConfigFile::write(const QString& appID, const QVariantMap& config, Error* error)
{
    const QString path = configPath(appID);
    if (path.isEmpty()) {
        setError(error,
                 VeskError::veskErrorWithCode(0, QStringLiteral("Not an app identifier: %1").arg(appID)));
        return false;
    }
    VKAppTracker::setupConfig();
    return Plist::writeXml(path, config, error);
}

bool AppConfigFile::saveEditedApp(const QString& appID, const Edit& edit)
{
    return updateExisting(appID, [&edit](QVariantMap& config) {
        config.insert(NeedTab, edit.tabbedApp);
        config.insert(IsWhitelistingEnabled, edit.whitelistingEnabled);
        config.insert(RegisterAsBrowser, edit.registerAsBrowser);
        config.insert(UseIncognito, edit.incognito);
        config.insert(AppName, edit.appName);
        if (!edit.browserToken.isEmpty())
            config.insert(BrowserType, edit.browserToken);
        QVariantList tabs;
        if ((edit.incognito || edit.tabbedApp) && !edit.tabAddresses.isEmpty()) {
            for (const QString& address : edit.tabAddresses)
                tabs << address;
        }
        config.insert(TabList, tabs);
        return true;
    });
}

bool AppConfigFile::preserveBrowserTypeForApp(const QString& bundlePath, const QVariantMap& info)
{
    const QString appID = VKAppTracker::appIDsForPath(bundlePath).value(0);
    if (appID.isEmpty()) {
        Log::nslog(QStringLiteral("Could not find app ID for path: %1").arg(bundlePath));
        return false;
    }
    const QVariant token = info.value(BrowserType);
    if (token.metaType().id() != QMetaType::QString)
        return false;
    const bool written = updateExisting(appID, [&token](QVariantMap& config) {
        config.insert(BrowserType, token.toString());
        return true;
    });
    if (written)
        Log::nslog(QStringLiteral("Preserved browser type '%1' for app: %2")
                       .arg(token.toString(), QFileInfo(bundlePath).fileName()));
    return written;
}
