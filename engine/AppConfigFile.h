#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

/// The per-app configuration file "<support folder>/<appID>.config": an XML property list
/// holding the options an app was created with, so that lists, editors, the exporter and
/// the rebuild can show and reproduce them without parsing the bundle.
///
/// Only an appID that this system makes (an upper-case UUID) names a file: anything else
/// could leave the support folder. Every write replaces the file whole and atomically.
class AppConfigFile final
{
public:
    // Keys and their types.
    static const QString NeedTab;               ///< "needTab", Boolean
    static const QString IsWhitelistingEnabled; ///< "isWhitelistingEnabled", Boolean
    static const QString RegisterAsBrowser;     ///< "registerAsBrowser", Boolean
    static const QString UseIncognito;          ///< "useIncognito", Boolean
    static const QString ApplicationType;       ///< "applicationType", integer 0 to 5
    static const QString TabList;               ///< "tabList", array of strings
    static const QString CurrentProfileKey;     ///< "currentProfileKey", string
    static const QString AppName;               ///< "appName", string
    static const QString AppURL;                ///< "appURL", string
    static const QString SelectedExtensions;    ///< "selectedExtensions", array of strings
    static const QString AppIcon;               ///< "appIcon", Base64 TIFF string
    static const QString BrowserType;           ///< "browserType", browser token

    /// The largest configuration read back; an icon of 1024 pixels makes a few MiB.
    static constexpr qint64 MaxBytes = 32 * 1024 * 1024;

    /// The file of an app; empty when the appID is not one of ours.
    static QString configPath(const QString& appID);
    /// The app's configuration; empty (ok false) when missing, unreadable or not a dictionary.
    static QVariantMap read(const QString& appID, bool* ok = nullptr);
    /// Replaces the app's file with the dictionary.
    static bool write(const QString& appID, const QVariantMap& config, Error* error = nullptr);

    /// What an in-place edit changes in an existing configuration.
    struct Edit
    {
        bool tabbedApp = false;
        bool whitelistingEnabled = false;
        bool registerAsBrowser = false;
        bool incognito = false;
        QString appName;
        /// The address the edited launcher opens, as the generator writes it ("http://" in
        /// front when it has no scheme); written only when not empty.
        QString appURL;
        QString browserToken; ///< written only when not empty
        QStringList tabAddresses;
    };
    /// The keys saveEditedApp sets, which a failed edit puts back.
    static const QStringList EditedKeys;
    /// The in-place edit's writer: sets its keys in the existing file and keeps every
    /// other key. A missing file is not created. Returns whether the file was written.
    static bool saveEditedApp(const QString& appID, const Edit& edit);
    /// The edit-app page's writer: the address its launcher now opens, as saveEditedApp
    /// writes it. A missing file is not created. Returns whether the file was written.
    static bool saveEditedAddress(const QString& appID, const QString& address);

    /// The rebuild's writer: records the browser token of the read-back app information
    /// ("browserType") in the configuration of the app registered at the bundle path.
    /// A missing file is not created. Returns whether the file was written.
    static bool preserveBrowserTypeForApp(const QString& bundlePath, const QVariantMap& info);

    AppConfigFile() = delete;
};
