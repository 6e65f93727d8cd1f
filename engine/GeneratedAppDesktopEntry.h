#pragma once

#include "platform/core/DesktopEntries.h"

#include <QImage>
#include <QList>
#include <QString>

#include <future>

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
    /// browser (as its configuration says, else its Info.plist), and the window class its
    /// launcher program gives its windows. Nothing when the setting is off or the bundle has no usable
    /// Info.plist. iconBitmaps, when given, are the bitmaps the icon file was just written from
    /// (GeneratedAppParts::iconBitmaps): sizes the file lacks are scaled from them instead of
    /// from the file decoded again.
    static bool publish(const QString& appID, const QString& bundlePath,
                        const QList<QImage>& iconBitmaps = {});
    /// publish() for every appID the registry holds for the bundle.
    static void publishForBundle(const QString& bundlePath, const QList<QImage>& iconBitmaps = {});

    /// The icons of the sizes that an icon file written from these bitmaps lacks, being made.
    using PendingIcons = std::shared_future<DesktopEntries::IconPngs>;
    /// Starts scaling and encoding, on workers, the sizes that an icon file written from the
    /// bitmaps lacks, as publish would make them: a creation starts them with its bundle and
    /// hands them to publishForBundle, so that the entry waits for them only at its end.
    static PendingIcons makeMissingIcons(const QList<QImage>& iconBitmaps);
    /// publishForBundle with the icons makeMissingIcons started from the same bitmaps; a size
    /// the icon file holds is still copied from the file, and one made neither way is made then.
    static void publishForBundle(const QString& bundlePath, const QList<QImage>& iconBitmaps,
                                 const PendingIcons& missingIcons);
    /// Whether the app's entry is there and says what publish() would write now: its name,
    /// program and window class, and its icon when the bundle has one (the entry written no
    /// earlier than the bundle's icon file). Either browser registration is taken. True for a
    /// bundle that has no entry to publish (no usable Info.plist).
    static bool isPublished(const QString& appID, const QString& bundlePath);
    /// Removes the app's entry and icons (whatever the setting, so a removed app never
    /// stays in the desktop's menus).
    static void withdraw(const QString& appID);

    GeneratedAppDesktopEntry() = delete;
};
