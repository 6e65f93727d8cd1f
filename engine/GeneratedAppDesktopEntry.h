#pragma once

#include <QImage>
#include <QList>
#include <QString>

/// Keeps a generated app's desktop entry and icons in step with its bundle, so that the
/// desktop lists it, shows its icon and can start it. Every call is best effort: a failure is
/// logged and never fails the creation, edit, rebuild or import that made it.
class GeneratedAppDesktopEntry final
{
public:
    /// The setting that turns desktop entries off ("createDesktopEntries", YES when unset).
    static const QString SettingKey;
    static bool isEnabled();

    /// Writes (or rewrites) the entry of the registered app from what its bundle says: the
    /// folder's name, the executable of its Info.plist, its icon file, whether it registers as a
    /// browser. Nothing when the setting is off or the bundle has no usable Info.plist.
    /// iconBitmaps, when given, are the bitmaps the icon file was just written from
    /// (GeneratedAppParts::iconBitmaps): sizes the file lacks are scaled from them instead of
    /// from the file decoded again.
    static bool publish(const QString& appID, const QString& bundlePath,
                        const QList<QImage>& iconBitmaps = {});
    /// publish() for every appID the registry holds for the bundle.
    static void publishForBundle(const QString& bundlePath, const QList<QImage>& iconBitmaps = {});
    /// Removes the app's entry and icons (whatever the setting, so a removed app never
    /// stays in the desktop's menus).
    static void withdraw(const QString& appID);

    GeneratedAppDesktopEntry() = delete;
};
