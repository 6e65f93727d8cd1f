#pragma once

#include "VKEditorItem.h"

#include "platform/core/Error.h"
#include "platform/gui/Image.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

/// Changes an existing generated app in place after an edit: its per-app configuration,
/// its launcher, its icon and its name (executable, engine copy and bundle folder, renamed
/// last), keeping its profile and browsing data. The record's appItem carries the edited
/// values and its path the bundle's current location.
///
/// Every operation tells whether it succeeded (with the reason in error); a whole edit stops at
/// the first step that fails, and each step replaces whole files, so that a failure or a kill
/// between two steps leaves an app that is whole and starts. A new name that cannot be
/// a bundle name, or whose bundle already exists beside this one, is refused before anything
/// is written. All operations run on the caller's thread and keep no state.
class VKAppEditHelper final
{
public:
    /// Largest launcher read back.
    static constexpr qint64 MaxScriptBytes = 4 * 1024 * 1024;

    /// The whole edit: configuration, launcher, icon (a null icon leaves it), then the rename.
    static bool saveApp(VKEditorItem& item, const QString& newName, const Image& newIcon,
                        Error* error = nullptr);
    /// Updates <support folder>/<appId>.config from the record; a missing file stays missing.
    static bool saveAppConfig(const VKEditorItem& item, Error* error = nullptr);
    /// Writes a new launcher for the edited values into Contents/Resources/script. It loads
    /// the app's extension when the old one did and the extension folder is there.
    static bool updateNewAppData(const VKEditorItem& item, const QString& newName, Error* error = nullptr);
    /// Patches the single-site launcher that is the bundle's executable (older apps).
    static bool updateAppData(const VKEditorItem& item, const QString& newName, Error* error = nullptr);
    /// Patches the tabbed launcher that is the bundle's executable (older apps).
    static bool updateTabbedAppData(const VKEditorItem& item, const QString& newName, Error* error = nullptr);
    /// How an old-style launcher is patched. The defaults are the editor's own steps; the
    /// classic edit-app page patches every old-style app as single-site, decides the Brave
    /// step by the app's browser and logs nothing for a launcher without an engine line.
    struct OldStylePatch
    {
        /// Tabbed: the tabs line takes the record's tabs and the engine line keeps its tabs.
        /// Otherwise the engine line becomes the single-site one with the record's address.
        bool tabbed = false;
        /// Log a warning when the launcher has no engine line.
        bool logMissingEngineLine = true;
        /// The browser (token or display name) the Brave step decides by; null: the
        /// launcher's own text decides.
        QString braveStepBrowser;
    };
    /// Patches the launcher that is the bundle's executable as the patch says.
    static bool patchOldStyleLauncher(const VKEditorItem& item, const QString& newName,
                                      const OldStylePatch& patch, Error* error = nullptr);
    /// Writes the bundle's icon.icns from the image; a null image changes nothing. The
    /// record's icon becomes the image even when writing fails. The app keeps the record's
    /// picture of the new icon (AppIconPicture); without one, the old picture goes.
    static bool changeAppIcon(VKEditorItem& item, const Image& newIcon, Error* error = nullptr);
    /// Renames the executable, the engine copy and the bundle folder, points Info.plist and
    /// the registry at them and updates the record's path and name.
    static bool changeAppName(VKEditorItem& item, const QString& newName, Error* error = nullptr);

    /// Puts newName in place of appItem's name in the display names of an engine copy's
    /// localized InfoPlist.strings (folder: the copy's Contents/Resources); the first error.
    static std::optional<Error> replaceChromeWithAppName(const QString& folder, const VKBulkApp& appItem,
                                                         const QString& newName);
    /// Writes <destinationDirectory>/icon.icns as the generator does; false at once, without
    /// an error, when the folder is not writable.
    static bool convertImagesWithSourceImage(const Image& image, const QString& destinationDirectory,
                                             Error* error = nullptr);
    /// The icon bitmaps, as the generator makes them.
    static QList<QImage> refsFromImage(const Image& image);
    /// A square image with one bitmap made from the widest representation: 512 pixels when it
    /// is wider than 128 and narrower than 512, else 128. Null without representations.
    static Image imageWithRepICNSCompatFromImage(const Image& image);

    /// Whether the record's bundle can take the name: a usable bundle name whose bundle is this
    /// one or does not exist yet in the same folder, and, for a new name, an app that is not
    /// running (RunningApp).
    static bool canRenameTo(const VKEditorItem& item, const QString& newName, Error* error = nullptr);
    /// canRenameTo's refusal of a new name for a running app, in its words; nothing when the
    /// name is the bundle's own or the app does not run.
    static std::optional<QString> renameRefusalWhileRunning(const QString& bundlePath,
                                                            const QString& newName);
    /// Whether every folder that an edit to newName writes into can be written (the bundle's
    /// own, the configurations' and, for a new name, the one holding the bundle): an edit
    /// that cannot finish is better not started.
    static bool canWriteEverything(const VKEditorItem& item, const QString& newName, Error* error = nullptr);

    /// What an edit rewrites in place before its rename, as it was: the configuration, the
    /// launcher and the icon file, with the names the bundle and its executable had.
    struct Backup
    {
        QString appId;
        QString path;
        QString executable;
        /// The configuration as it was; none when there was none or it could not be read.
        std::optional<QVariantMap> config;
        /// Each file with its bytes and permission bits; no bytes when it did not exist.
        struct File
        {
            QString path;
            std::optional<QByteArray> bytes;
            QFile::Permissions permissions;
        };
        QList<File> files;
    };
    /// Takes the backup of the record's app before an edit.
    static Backup backUp(const VKEditorItem& item);
    /// After an edit that failed: puts the configuration's edited keys, the launcher and the
    /// icon back as the backup has them, so that the app is again as it was. Nothing is put
    /// back once the rename has moved the bundle or its executable: the files written before
    /// it name the new name, and stay. False when something could not be put back.
    static bool putBack(const Backup& backup, Error* error = nullptr);

    VKAppEditHelper() = delete;

private:
    /// The record has settings and its bundle can take the name. The steps below assume it.
    static bool canEdit(const VKEditorItem& item, const QString& newName, Error* error);
    static bool writeConfig(const VKEditorItem& item, const QString& appName, Error* error);
    static bool updateLauncher(const VKEditorItem& item, const QString& newName, Error* error);
    static bool rewriteLauncher(const VKEditorItem& item, const QString& newName, Error* error);
    static bool updateOldStyleLauncher(const VKEditorItem& item, const QString& newName,
                                       const OldStylePatch& patch, Error* error);
    static bool renameBundle(VKEditorItem& item, const QString& newName, Error* error);
    /// After a new icon file: keeps the record's picture of it, or forgets the old one.
    static void keepIconPicture(const VKEditorItem& item);
};
