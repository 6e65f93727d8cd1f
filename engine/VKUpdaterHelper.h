#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

/// Reads generated apps back from their bundles and rebuilds outdated ones in place.
///
/// All operations are static and work on one bundle at a time.
class VKUpdaterHelper final
{
public:
    /// The app record of a bundle, read from its launcher text: "appName" (text), "isTabs"
    /// (bool), "appURL" (text), "incognito" (bool), "tabs" (list of text),
    /// "shouldIncludeWLExt" (bool), "browserType" (token) and "appID" (text). A key is absent
    /// when the launcher does not say. Nothing when no launcher text can be read. Changes
    /// nothing on disk.
    static std::optional<QVariantMap> appInfo(const QString& bundlePath);

    /// Rebuilds a generated app in place from what its launcher says: a new launcher,
    /// launcher executable and resources, Nestlet, native-messaging files and (when used)
    /// extension with its allow-list choice kept, the registry record, "browserType" in its
    /// configuration, and a new signature; Contents/Profile stays. Every new part is written
    /// beside the old ones and all are swapped in together, Info.plist with the new version
    /// last (BundlePartsSwap): on any failure the app stays as it was, still outdated, and the
    /// answer is false. A bundle without a launcher, without our identifier, without an
    /// executable, or whose launcher names neither an address nor tabs, is left untouched.
    /// A failure leaves its reason, in words for the user, in error.
    /// Rebuilds of one bundle never overlap: a second one waits.
    static bool updateApp(const QString& bundlePath, Error* error = nullptr);
    /// Writes the native-messaging manifest and puts a fresh host into the Resources folder.
    static void configureNativeMessaging(const QString& profileDirectory, const QString& resourceDirectory);
    /// data.json's options for the addresses (each entry may hold several, blank-separated):
    /// every site allowed.
    static QVariantMap getWhiteListOptions(const QStringList& tabs);
    /// The same, keeping the visitor to the allow list when allowRules is true.
    static QVariantMap getWhiteListOptions(const QStringList& tabs, bool allowRules);
    /// Records the record's "browserType" in the configuration of the app at the bundle path.
    static bool preserveBrowserTypeForApp(const QString& bundlePath, const QVariantMap& appData);
    /// The bundle signing of the generator.
    static void signApp(const QString& bundlePath);
    /// Removes the quarantine attribute below the path, waiting for it.
    static void clearAttr(const QString& path);
    /// The launcher's running-instance checks for the app and browser token.
    static QString preLaunchValidatorScript(const QString& appName, const QString& browser);
    /// The launcher's start-page rule for the addresses (the Brave form for "brave").
    static QString tabScript(const QStringList& addresses, const QString& browser);
    /// Renames "<app name>.app" in the Resources folder to the engine's display name unless
    /// that name is taken; a failed move is ignored, and an unsafe app name changes nothing.
    static void updateNestlet(const QString& resourceDirectory, const QString& appName,
                              const QString& browser);
    /// Launcher lines that hand the app to "Tessavine checkIn.app" once 30 days have passed
    /// since Tessavine was last opened.
    static QString checkInScript();
    /// Copies "Tessavine checkIn.app" into the folder, replacing an earlier copy; failures
    /// are ignored.
    static void configureCheckIn(const QString& folder);

    VKUpdaterHelper() = delete;
};
