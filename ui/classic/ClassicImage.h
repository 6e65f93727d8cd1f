#pragma once

#include "platform/gui/Image.h"

#include <QSizeF>

/// Image helpers of the classic windows.
class ClassicImage final
{
public:
    /// A new image of the size, its pixels the size in points truncated to whole numbers,
    /// holding the source drawn to fill it. Null for a null or empty source and for a size
    /// below one pixel.
    static Image resizeImage(const Image& image, const QSizeF& size);

    ClassicImage() = delete;
};
