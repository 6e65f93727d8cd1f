#pragma once

#include "engine/AppIconPicture.h"

#include "platform/gui/Image.h"

#include <QColor>

#include <optional>

/// The icon of an app made in the classic windows: the source picture centred on a shape in
/// a colour, 512 × 512. Shape 0 keeps the picture as it is; 1 is a circle, 2 a rounded
/// square, any other value a square.
class IconComposition final
{
public:
    static const QString ShapeKey; // "SELECTED_ICON_TYPE"
    static const QString ColorKey; // "SELECTED_ICON_COLOR"

    /// The composed icon; for shape 0 the source itself (null when there is none). An
    /// absent colour fills the shape white.
    static Image compose(const Image& source, qint64 shape, const std::optional<QColor>& color);
    /// What compose draws from, for the app to keep; none without a source.
    static std::optional<AppIconPicture> pictureOf(const Image& source, qint64 shape,
                                                   const std::optional<QColor>& color);
    /// The picture an app's saved icon was composed from, for an app that kept none
    /// (AppIconPicture): taken back out of a shaped icon; any other icon is its own picture.
    /// A new style is composed over this, never over the shaped icon, which would shrink
    /// inside a second shape.
    static Image sourceOf(const Image& savedIcon);
    /// The composition with the shape and colour stored in the user defaults now.
    static Image getIcon(const Image& appIconImage);
    /// pictureOf with the shape and colour stored in the user defaults now.
    static std::optional<AppIconPicture> getIconPicture(const Image& appIconImage);

    IconComposition() = delete;
};
