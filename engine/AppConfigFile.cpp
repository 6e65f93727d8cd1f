/*
 * Maps an app's identifier to a property-list dictionary on disk and reads, replaces or edits it.
 * All access by identifier goes through configPath, whose empty result for an invalid identifier
 * stops the call before any file is touched. Creation-style writes replace the whole dictionary,
 * while the edit and rebuild writers share updateExisting, which changes single keys and leaves
 * the rest.
 */
#include "AppConfigFile.h"

#include "VKAppTracker.h"
#include "VeskError.h"

#include "platform/core/Log.h"
#include "platform/core/Plist.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

const QString AppConfigFile::NeedTab = u"needTab"_s;
const QString AppConfigFile::IsWhitelistingEnabled = u"isWhitelistingEnabled"_s;
const QString AppConfigFile::RegisterAsBrowser = u"registerAsBrowser"_s;
const QString AppConfigFile::UseIncognito = u"useIncognito"_s;
const QString AppConfigFile::ApplicationType = u"applicationType"_s;
const QString AppConfigFile::TabList = u"tabList"_s;
const QString AppConfigFile::CurrentProfileKey = u"currentProfileKey"_s;
const QString AppConfigFile::AppName = u"appName"_s;
const QString AppConfigFile::AppURL = u"appURL"_s;
const QString AppConfigFile::SelectedExtensions = u"selectedExtensions"_s;
const QString AppConfigFile::AppIcon = u"appIcon"_s;
const QString AppConfigFile::BrowserType = u"browserType"_s;

namespace {

/// Sets keys of an existing configuration under the file lock, so that two writers never
/// lose each other's keys. A missing file stays missing.
bool updateExisting(const QString& appID, const std::function<bool(QVariantMap&)>& change)
{
    const QString path = AppConfigFile::configPath(appID);
    // The file can still vanish after this check, so the update itself is also told to skip a
    // missing one.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return Plist::updateDictionaryFile(path, change, Plist::Missing::Skip);
}

} // namespace

QString AppConfigFile::configPath(const QString& appID)
{
    if (!VKAppTracker::isValidAppID(appID))
        return {};
    return VKAppTracker::getAppBundle() + QLatin1Char('/') + appID + u".config"_s;
}

QVariantMap AppConfigFile::read(const QString& appID, bool* ok)
{
    const QString path = configPath(appID);
    // The reader that normally sets ok is not reached on this path, so it is set here.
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
        setError(error, VeskError::veskErrorWithCode(0, u"Not an app identifier: %1"_s.arg(appID)));
        return false;
    }
    VKAppTracker::setupConfig();
    return Plist::writeXml(path, config, error);
}

// Must stay below the key constants: statics of one file are initialised from top to bottom, and
// this list copies their values. Keep it in step with the inserts in saveEditedApp, since a key
// set there but absent here would not be put back.
const QStringList AppConfigFile::EditedKeys{
    NeedTab, IsWhitelistingEnabled, RegisterAsBrowser, UseIncognito, AppName, AppURL, BrowserType, TabList};

bool AppConfigFile::saveEditedApp(const QString& appID, const Edit& edit)
{
    return updateExisting(appID, [&edit](QVariantMap& config) {
        config.insert(NeedTab, edit.tabbedApp);
        config.insert(IsWhitelistingEnabled, edit.whitelistingEnabled);
        config.insert(RegisterAsBrowser, edit.registerAsBrowser);
        config.insert(UseIncognito, edit.incognito);
        config.insert(AppName, edit.appName);
        // The address the app now opens: the export window lists it, and an export made
        // from it recreates the app with it.
        if (!edit.appURL.isEmpty())
            config.insert(AppURL, edit.appURL);
        // An empty token leaves the stored browser type as it was.
        if (!edit.browserToken.isEmpty())
            config.insert(BrowserType, edit.browserToken);
        // The list is written even when empty, so switching off both tabs and incognito clears
        // stored addresses: two tabs passed with both flags false still save an empty list.
        QVariantList tabs;
        if ((edit.incognito || edit.tabbedApp) && !edit.tabAddresses.isEmpty()) {
            for (const QString& address : edit.tabAddresses)
                tabs << address;
        }
        config.insert(TabList, tabs);
        return true;
    });
}

bool AppConfigFile::saveEditedAddress(const QString& appID, const QString& address)
{
    if (address.isEmpty())
        return false;
    return updateExisting(appID, [&address](QVariantMap& config) {
        config.insert(AppURL, address);
        return true;
    });
}

bool AppConfigFile::preserveBrowserTypeForApp(const QString& bundlePath, const QVariantMap& info)
{
    // value(0) gives an empty string when no app is registered at the path; when several are, only
    // the first one's configuration is updated.
    const QString appID = VKAppTracker::appIDsForPath(bundlePath).value(0);
    if (appID.isEmpty()) {
        Log::nslog(u"Could not find app ID for path: %1"_s.arg(bundlePath));
        return false;
    }
    // A missing key gives an invalid QVariant and fails this test too. Testing the type also keeps
    // toString() from turning a number into a token.
    const QVariant token = info.value(BrowserType);
    if (token.metaType().id() != QMetaType::QString)
        return false;
    const bool written = updateExisting(appID, [&token](QVariantMap& config) {
        config.insert(BrowserType, token.toString());
        return true;
    });
    if (written)
        Log::nslog(u"Preserved browser type '%1' for app: %2"_s.arg(token.toString(),
                                                                    QFileInfo(bundlePath).fileName()));
    return written;
}
