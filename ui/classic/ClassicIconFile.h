#pragma once

#include "platform/gui/Image.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

/// The picture a person picks from a file to be an app's icon: a jpg, gif, icns, png or
/// tiff file that holds a square picture.
class ClassicIconFile final
{
    Q_DECLARE_TR_FUNCTIONS(ClassicIconFile)

public:
    /// Asks for the file with a panel titled `panelTitle` (the dialog's own title when
    /// empty). Nothing when the panel was cancelled or the file could not be read (an alert
    /// says so): the icon stays as it is. A null Image when the picture is not square (an
    /// alert says so): the icon is emptied. Otherwise the picture as it was read.
    static std::optional<Image> choose(const QString& panelTitle = QString());
};
