#pragma once

#include "platform/core/Error.h"
#include "platform/gui/Image.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

/// The pieces of a generated app that the creation, the rebuild and the in-place edit write
/// alike: the icon file, the localized names, the fixed Info.plist keys, the launcher
/// resources, the inner app, the extension and the native-messaging files. Stateless: every
/// piece is written from its arguments alone.
class GeneratedAppParts final
{
public:
    // Icon and names.
    /// The bitmaps of icon.icns made from the image's representations, largest first: 512,
    /// 256 and 128 pixels as far as the representations allow.
    static QList<QImage> iconBitmaps(const Image& image);
    /// Writes <destinationDirectory>/icon.icns from the bitmaps of iconBitmaps, with the
    /// generator's log lines; the error (code 2, "Error creating icon.") on failure.
    static bool writeIconFile(const Image& image, const QString& destinationDirectory, Error* error);
    /// writeIconFile from bitmaps that iconBitmaps made already.
    static bool writeIconFile(const QList<QImage>& bitmaps, const QString& destinationDirectory,
                              Error* error);
    /// In the InfoPlist.strings of every *.lproj folder in resourcesFolder, replaces the
    /// value displayName of "CFBundleDisplayName" and the value shortName of "CFBundleName"
    /// by newName, keeping each file's encoding; the first read or write error, or nothing.
    static std::optional<Error> replaceNamesInStringsFiles(const QString& resourcesFolder,
                                                           const QString& displayName,
                                                           const QString& shortName, const QString& newName);
    /// The Info.plist keys every generated app carries with the same value.
    static QVariantMap fixedInfoPlistKeys();

    // Launcher resources and the inner app.
    /// Copies the launcher executable to executablePath and the launcher resources
    /// (AppSettings.plist, MainMenu.nib, TessavineHelper.app, createEngine.sh) into the
    /// Resources folder, each only where nothing is in the way. Every piece is tried; false
    /// when one that was not there could not be copied whole, with the first such failure.
    static bool copyWrapperFiles(const QString& executablePath, const QString& resourceDirectory,
                                 Error* error = nullptr);
    /// Where our resources hold the launcher resource of that name (one of
    /// AppResourceNames::wrapperFiles()), links resolved; empty when it is missing.
    static QString wrapperFileSource(const QString& name);
    /// Where our resources hold the launcher program, links resolved; empty when it is missing.
    static QString launcherProgramSource();
    /// Gives a copy of the inner app its own identifier and its ad-hoc signature; failures
    /// are only logged.
    static void brandNestlet(const QString& nestlet);
    /// Puts a fresh, branded copy of the inner app into the Resources folder. The copy is
    /// made beside an earlier one and swapped in, so a failure leaves the earlier one. False,
    /// with a log line, when our resources or the folder are unknown (no error) or the copy
    /// fails (with its error).
    static bool installNestlet(const QString& resourceDirectory, Error* error = nullptr);
    /// Copies our resource "Tessavine checkIn.app" into the folder, replacing an earlier
    /// copy; nothing happens when the resource is missing, and a failure is ignored.
    static void installCheckIn(const QString& folder);
    /// Removes the quarantine attribute below the path, waiting for it.
    static void clearQuarantine(const QString& path);

    // Extension, allow list and native messaging.
    /// Writes the app's extension into <resources>/Tessavine_Extension with nativeHost.js,
    /// the native-messaging manifest in the profile, the host and data.json holding the
    /// allow-list options. Best effort.
    /// hostPathInManifest: where the manifest says the host is, when the app is built away
    /// from its final place; else where it is put.
    static void writeExtensionFiles(const QString& resourceDirectory, const QString& profileDirectory,
                                    const QVariantMap& whiteListOptions,
                                    const QString& hostPathInManifest = QString());
    /// Writes the app's extension folder (its files and nativeHost.js) at extensionFolder,
    /// which must not exist yet. False, with the error, when a file is missing or cannot be
    /// written.
    static bool writeExtensionFolder(const QString& extensionFolder, Error* error);
    /// The native-messaging manifest that lets the engine start the host at hostPath; nothing
    /// when our template is missing or unreadable.
    static std::optional<QByteArray> nativeMessagingManifest(const QString& hostPath);
    /// The manifest's file name in <profile>/NativeMessagingHosts.
    static QString nativeMessagingManifestName();
    /// Writes the native-messaging manifest into <profile>/NativeMessagingHosts and puts the
    /// host into the Resources folder: only when missing, or anew with replaceHost. The
    /// manifest names hostPathInManifest when given (an app built away from its final place).
    static void installNativeMessaging(const QString& profileDirectory, const QString& resourceDirectory,
                                       bool replaceHost, const QString& hostPathInManifest = QString());
    /// Where installNativeMessaging puts the host.
    static QString nativeMessagingHostPath(const QString& resourceDirectory);
    /// The allow-list options of data.json for these addresses.
    static QVariantMap whiteListOptionsForAddresses(const QStringList& addresses, bool allowRules);
    /// Compact UTF-8 JSON text of a dictionary or list; "[]" when it cannot be serialised.
    static QString jsonStringWithData(const QVariant& object);

    GeneratedAppParts() = delete;
};
