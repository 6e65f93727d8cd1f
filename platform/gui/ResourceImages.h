#pragma once

#include "Image.h"

#include <QString>

/// Pictures that ship with the application, found by name: first among the images compiled
/// into the program (":/images/<name>"), then as files of the main bundle's Resources folder,
/// where a name may lead into a subfolder ("iconsDir/slack.png"). A name without an
/// extension also finds "<name>.png".
class ResourceImages final
{
public:
    /// The picture of that name; a null Image when there is none, or when the name is
    /// empty, absolute or climbs out of the folders above with "..".
    static Image named(const QString& name);

    ResourceImages() = delete;
};
