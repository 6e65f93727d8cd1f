/*
 * Cuts the size to whole pixels, so 32.9 becomes 32, and leaves the scaling to VKExporter.
 */
#include "ClassicImage.h"

#include "engine/VKExporter.h"

Image ClassicImage::resizeImage(const Image& image, const QSizeF& size)
{
    const QSize pixels(static_cast<int>(size.width()), static_cast<int>(size.height()));
    if (image.isNull() || image.isEmpty() || pixels.isEmpty())
        return {};
    return VKExporter::imageResize(image, pixels);
}
