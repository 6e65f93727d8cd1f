#pragma once

#include "platform/core/Error.h"
#include "platform/gui/Image.h"

#include <QColor>
#include <QString>

#include <optional>

/// The picture an app's icon was drawn from, with the style drawn on it, kept beside the app's
/// configuration as "<support folder>/<appID>.picture" (an XML property list: "picture", PNG
/// data; "shape"; "color", "#AARRGGBB"). An edit draws a new style over this picture once,
/// where drawing it over the saved icon could only guess which pixels were the shape's.
///
/// It is ours alone and stays on this computer: an export carries the icon, as it always has.
/// Like the configuration it is keyed by appID, so a rename or a rebuild leaves it; the
/// creation writes it, every icon change writes or drops it, and a deletion drops it.
struct AppIconPicture
{
    /// The widest representation of the picture; the icon is drawn from it alone.
    Image picture;
    /// The outline drawn under the picture ("circle", "roundedSquare", "square"); empty when
    /// the icon is the picture itself.
    QString shape;
    /// The outline's colour.
    QColor color;

    /// Largest file read back: a 4096-pixel picture as PNG, in base64.
    static constexpr qint64 MaxBytes = 96 * 1024 * 1024;

    bool isShaped() const { return !shape.isEmpty(); }
    bool operator==(const AppIconPicture& other) const = default;

    /// The file of an app's picture; empty when the appID is not one of ours.
    static QString path(const QString& appID);
    /// The app's kept picture; none when there is none or it cannot be read.
    static std::optional<AppIconPicture> read(const QString& appID);
    /// Replaces the app's file with this picture, whole and atomically.
    static bool keep(const QString& appID, const AppIconPicture& picture, Error* error = nullptr);
    /// Removes the app's file, when there is one.
    static void forget(const QString& appID);
    /// keep(), or forget() when there is no picture or it cannot be kept: a picture left from
    /// an icon that is no longer the app's would bring that icon back at the next edit.
    static void replace(const QString& appID, const std::optional<AppIconPicture>& picture);
};
